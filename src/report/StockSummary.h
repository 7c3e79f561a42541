#pragma once

#include "StockDeclaration.h"

#include "DisplayPattern.h"
#include "Money.h"

#include <QList>
#include <QString>

#include <map>

/// The figures of a declaration that its printed summary shows: the firm in its usual
/// punctuation, the purpose in words, the item count and value, and the items grouped by
/// ICMS rate. Numbers are texts in Brazilian display form ("1.234,56").
///
/// The items may be added one at a time as they stream by: only the sums are kept.
class StockSummary
{
public:
    struct RateRow
    {
        QString rate; ///< "18,00"; "ilegível" for rates that do not read as a number
        qint64 items = 0;
        Money total;
        Money tax;
    };

    explicit StockSummary(const StockHeader &header);
    explicit StockSummary(const StockDeclaration &declaration);

    /// Counts the item and adds its value and tax to the totals and to its rate's sums.
    void add(const StockItem &item);

    QString cnpj() const { return m_cnpj; }
    QString inscricao() const { return m_inscricao; }
    QString purpose() const { return m_purpose; }
    qint64 itemCount() const { return m_itemCount; }
    Money totalValue() const { return m_totalValue; }
    Money totalTax() const { return m_totalTax; }
    /// By rate, lowest first; the rates that do not read as a number last.
    QList<RateRow> rates() const;

    /// "12.345.678/0001-95" for fourteen digits; other texts as they are.
    static QString punctuatedCnpj(const QString &text);
    /// "110.042.490.114" for the twelve digits of a São Paulo registration; others as they are.
    static QString punctuatedInscricao(const QString &text);
    /// "1.234,56": money in display form.
    static QString money(Money value);
    /// "12.345": a count with group points.
    static QString count(qint64 value);
    /// A number text of the file or the grid ("1234,5" or "1.234,50") in the display form of
    /// `pattern`; a text that is not a number stays as it is.
    static QString displayed(QStringView text, const QString &pattern);
    /// The same with the pattern compiled once for many texts.
    static QString displayed(QStringView text, const DisplayPattern &pattern);

private:
    QString m_cnpj;
    QString m_inscricao;
    QString m_purpose;
    qint64 m_itemCount = 0;
    Money m_totalValue;
    Money m_totalTax;
    std::map<qint64, RateRow> m_byRate; ///< by the rate's raw Money value
    RateRow m_unreadable;
};
