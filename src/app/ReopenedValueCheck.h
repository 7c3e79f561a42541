#pragma once

#include "WindowInputCheck.h"

#include "StockFileParser.h"
#include "StockItemSource.h"

#include <QString>
#include <QStringList>

#include <array>

class Cat44WindowModel;

/// The reopen's gate between a stock file and the window: every value the file gives goes
/// through the window's own input check (the one `cat44 write` applies), so that the window
/// never holds a text that a clerk could not have typed. A value the check refuses is told
/// with its line and column in the file and replaced by what the window would show had it
/// been typed: the characters that the field's or cell's keys do not take left out
/// ("<U+FEFF>21,90" becomes "21,90"), or nothing (the default) when what is left is still
/// refused.
///
/// The window and `cat44 read` use it alike, so they take, refuse and show the same values.
class ReopenedValueCheck
{
public:
    /// The window whose controls' settings decide (read once, here).
    explicit ReopenedValueCheck(const Cat44WindowModel &window);

    /// The summary with its header and totals texts as the window takes them; called before
    /// the items are read.
    StockFileSummary fields(const StockFileSummary &summary);
    /// An item's texts as the window takes them, `item` counting from 1; during the parser's
    /// call of its sink (for the places). The views are valid until the next call.
    const StockItemTexts &item(
        qint64 item, const StockItemTexts &texts, const StockFileParser &parser);

    /// How many values were refused.
    qint64 refusedCount() const { return m_refused; }
    /// One line for each refused value (the first MaxListed of them, then how many more),
    /// or empty when there was none.
    QString message() const;

    static constexpr qsizetype MaxListed = 10;

private:
    void refuse(QStringList &lines, StockFilePlace place, const QString &where, QStringView text,
        const QString &reason, const QString &shown);

    WindowInputCheck m_check;
    StockItemTexts m_item;
    std::array<QString, StockColumnCount> m_replaced;
    QStringList m_lines; ///< the header's and the items' refusals, in file order
    QStringList m_totalsLines; ///< the totals' refusals, told after the items'
    qint64 m_refused = 0;
};
