#pragma once

#include "StockDeclaration.h"
#include "StockSummary.h"

#include "Result.h"

#include <QString>
#include <QStringList>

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
/// QPrinter): nothing of a page is kept once the next begins.
class SummaryReport
{
public:
    /// `declaration` must outlive the report. `findings`: the checker's findings, one text
    /// each; nullopt when the declaration was not checked (the section is left out).
    SummaryReport(const StockDeclaration &declaration, QString sha256,
        std::optional<QStringList> findings = std::nullopt);

    int pageCount() const { return m_pageCount; }
    const StockSummary &summary() const { return m_summary; }

    /// Paints every page on the device, after setting its page layout to A4.
    Result<void> paint(QPagedPaintDevice &device) const;
    /// Writes the summary as a PDF file in one piece (nothing is left behind on failure).
    Result<void> writePdf(const QString &path) const;

private:
    double drawSummary(QPainter *painter) const;
    void drawItemsHeader(QPainter &painter, double top) const;
    void drawItem(QPainter &painter, const StockItem &item, double top) const;
    void drawFooter(QPainter &painter, int page) const;

    const StockDeclaration &m_declaration;
    StockSummary m_summary;
    QString m_sha256;
    std::optional<QStringList> m_findings;
    double m_itemsTopOnFirstPage = 0; ///< where the items' header stands on page 1
    qsizetype m_firstPageRows = 0;
    qsizetype m_rowsPerPage = 0;
    int m_pageCount = 1;
};
