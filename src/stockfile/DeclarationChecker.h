#pragma once

#include "StockDeclaration.h"
#include "StockFinding.h"
#include "StockRecordChecker.h"

#include <QByteArray>
#include <QDate>
#include <QList>

#include <array>

/// Checks a declaration as its stock file would hold it: each value is taken in the form the
/// writer gives it (registry numbers without punctuation, accents replaced, numbers without
/// group points) and put to the same rules as a file's records. Findings name the header or
/// totals field, or the item row (the grid's row, from 1) and column, so that the window can
/// take the clerk there.
///
/// The parts may be handed over one at a time (header, each item in order, totals), so that a
/// declaration read from a large file is checked as it streams by; check() does it at once.
class DeclarationChecker
{
public:
    using Sink = StockRecordChecker::Sink;

    explicit DeclarationChecker(Sink sink, QDate today = QDate::currentDate());

    /// How many items are to come, when known: room is made for their codes at once.
    void expectItems(qint64 count) { m_records.expectItems(count); }
    void checkHeader(const StockHeader &header);
    /// The next item row (the first call is row 1).
    void checkItem(const StockItem &item);
    void checkTotals(const StockTotals &totals);

    /// The whole declaration at once, each finding handed to `sink` as it is found.
    static void check(
        const StockDeclaration &declaration, const Sink &sink, QDate today = QDate::currentDate());
    static QList<StockFinding> check(
        const StockDeclaration &declaration, QDate today = QDate::currentDate());

    /// What the check command and the window say when nothing was found.
    static QString noProblemMessage();

private:
    StockRecordChecker m_records;
    qint64 m_row = 0;
    std::array<QByteArray, StockColumnCount> m_bytes; ///< an item's values, kept between rows
};
