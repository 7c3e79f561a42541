#pragma once

#include "StockDeclaration.h"
#include "StockSummary.h"
#include "SummaryFindings.h"

#include "DisplayPattern.h"
#include "Result.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class QPagedPaintDevice;
class QPainter;

/// The printed summary of a stock declaration, on A4: the firm, the counting date and
/// purpose, the totals, the items by ICMS rate with a small bar chart of the tax per rate,
/// the checker's findings when there are any to show, then every item in a table whose
/// header repeats on each page. Each page's footer carries "Página N de M" and the SHA-256
/// of the stock file's bytes, so the paper names the exact file that was sent.
///
/// Pages are painted one after the other straight onto the device (a QPdfWriter or a
/// QPrinter) as the items are handed over: nothing of a page is kept once the next begins,
/// and the items need not be in memory. The summary part (sums, counts, findings) is worked
/// out before: every page's row count is fixed, so the item count gives the page count.
class SummaryReport
{
public:
    /// Receives each item in order; false stops the feed.
    using ItemSink = std::function<bool(const StockItem &item)>;
    /// Hands every item to the sink, in order, each time it is called; fails only when the
    /// items cannot be read.
    using ItemFeed = std::function<Result<void>(const ItemSink &sink)>;

    /// A summary whose items come from `items`; `summary` must have counted the same items.
    /// `findings`: nullopt when the declaration was not checked (the section is left out).
    SummaryReport(StockHeader header, StockTotals totals, StockSummary summary, QString sha256,
        std::optional<SummaryFindings> findings, ItemFeed items);
    /// A declaration in memory, which must outlive the report.
    SummaryReport(const StockDeclaration &declaration, QString sha256,
        std::optional<QStringList> findings = std::nullopt);

    int pageCount() const { return m_pageCount; }

    /// Paints every page on the device, after setting its page layout to A4. Fails when the
    /// items cannot be read, or do not come to the count summed before (a file changed
    /// in between).
    Result<void> paint(QPagedPaintDevice &device) const;
    /// Writes the summary as a PDF file in one piece (nothing is left behind on failure).
    Result<void> writePdf(const QString &path) const;

    /// A feed over items in memory, which must outlive it.
    static ItemFeed itemsOf(const QList<StockItem> &items);

private:
    double drawSummary(QPainter *painter) const;
    void drawItemsHeader(QPainter &painter, double top) const;
    void drawItem(QPainter &painter, const StockItem &item, double top) const;
    void drawFooter(QPainter &painter, int page) const;

    StockHeader m_header;
    StockTotals m_totals;
    StockSummary m_summary;
    QString m_sha256;
    std::optional<SummaryFindings> m_findings;
    ItemFeed m_items;
    double m_itemsTopOnFirstPage = 0; ///< where the items' header stands on page 1
    qsizetype m_firstPageRows = 0;
    qsizetype m_rowsPerPage = 0;
    int m_pageCount = 1;
    /// The display pattern of each item column, compiled once for every row drawn.
    std::array<DisplayPattern, StockColumnCount> m_itemPatterns;
};
