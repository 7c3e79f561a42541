#pragma once

#include "StockCodeSet.h"
#include "StockFileNumber.h"
#include "StockFinding.h"

#include "Money.h"

#include <QByteArrayView>
#include <QDate>

#include <array>
#include <functional>
#include <optional>

/// The rules a declaration must meet, applied record by record to values in the stock file's
/// form (UTF-8, numbers without group points): the header's registry numbers, name, purpose
/// and date; each item's texts, numbers and valuation; the totals against the items.
///
/// It keeps only what the later records are checked against (the sum of the taxes, the codes
/// seen), so a file of a million items is checked as it streams by. The file checker adds the
/// file's own structure; the declaration checker hands it the window's texts.
class StockRecordChecker
{
public:
    using Sink = std::function<void(StockFinding &&)>;

    /// Header values in the file's order, without the item count.
    using HeaderValues = std::array<QByteArrayView, 5>;
    /// Item values in the file's order (Código, Quantidade, ..., Descrição, Unidade).
    using ItemValues = std::array<QByteArrayView, StockColumnCount>;
    using TotalsValues = std::array<QByteArrayView, 4>;

    /// `today` decides which counting dates lie in the future.
    StockRecordChecker(QDate today, Sink sink);
    ~StockRecordChecker();

    /// Where the findings of the next record are: a line of a file, or an item row of a
    /// declaration (0 when it is not an item).
    void setPlace(qint64 line, qint64 row);
    /// How many items are to come, if known: room is made for their codes at once.
    void expectItems(qint64 count);

    /// A hint: the code of an item that is about to be checked (a file's next line), so that
    /// the memory it will be looked up in is on its way.
    void prefetchCode(QByteArrayView code) const;

    void checkHeader(const HeaderValues &values);
    void checkItem(const ItemValues &values);
    void checkTotals(const TotalsValues &values);

    /// A finding of the caller's own (the file's structure), at the current place.
    void report(StockFinding::Severity severity, std::optional<StockField> field,
        std::optional<StockColumn> column, const QString &message);

    qint64 erros() const { return m_erros; }
    qint64 avisos() const { return m_avisos; }

private:
    void reportField(StockFinding::Severity severity, StockField field, const QString &message)
    {
        report(severity, field, std::nullopt, message);
    }
    void reportColumn(StockFinding::Severity severity, StockColumn column, const QString &message)
    {
        report(severity, std::nullopt, column, message);
    }
    Q_ALWAYS_INLINE std::optional<Money> itemNumber(StockColumn column, QByteArrayView text);
    /// The finding of a number that is no number of its column, or a negative one.
    Q_DECL_COLD_FUNCTION void reportNumber(
        StockColumn column, QByteArrayView text, const StockFileNumber::Reading &reading);
    std::optional<Money> totalsNumber(StockField field, QByteArrayView text);
    void checkText(StockColumn column, QByteArrayView text);
    void checkCnpj(QByteArrayView text);
    void checkInscricao(QByteArrayView text);
    void checkDate(QByteArrayView text);

    QDate m_today;
    Sink m_sink;
    qint64 m_line = 0;
    qint64 m_row = 0;
    qint64 m_erros = 0;
    qint64 m_avisos = 0;
    Money m_taxSum;
    bool m_taxSumKnown = true;
    StockCodeSet m_codes;
};
