/*
 * Lays out the stock summary on A4 pages and paints it, in layout points scaled by ten. The
 * constructor first runs drawSummary with no painter to find where the item table starts on page
 * 1. From that position and the summed item count it fixes the number of rows on each page and the
 * page count, before any drawing happens. paint draws the summary section, then pulls the items
 * through the feed and starts a new page whenever the current one is full. At the end it checks
 * that the number of rows drawn equals the count summed before. writePdf runs paint into a
 * QSaveFile, so the target file is only replaced when the whole summary was painted.
 */
#include "SummaryReport.h"

#include "FileErrorText.h"
#include "StockColumnFormat.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// Layout in points (1/72 inch) inside the page's margins; the painter works in tenths of a
// point so that fonts can be sized in fractions of a point.
constexpr double Scale = 10.0;
constexpr double Margin = 36.0;
constexpr double FooterHeight = 22.0;
constexpr double TableHeaderHeight = 13.0;
constexpr double ItemRowHeight = 10.0;
constexpr double LineHeight = 12.5;
// The rate table shows at most this many rows; when there are more, the last row adds up all the
// rates that do not fit.
constexpr int MaxRateRows = 24;

const QColor Ink(0x20, 0x20, 0x20);
const QColor Rule(0x90, 0x90, 0x90);
const QColor Shade(0xE8, 0xE8, 0xE8);
const QColor Bar(0x3C, 0x6E, 0xB4);

/// The page: A4, portrait, with its margins; the one place its size is given.
QPageLayout pageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(Margin, Margin, Margin, Margin), QPageLayout::Point);
}

/// What the layout fills: the page inside its margins, in points (523 by 770 on A4).
QSizeF bodySize()
{
    // Computed once, on first use. For A4 in points less the 36-point margins this gives 523 by
    // 770.
    static const QSizeF size = pageLayout().paintRect(QPageLayout::Point).size();
    return size;
}

// Turns layout points into painter units. For example, box(10, 20, 5, 5) becomes (100, 200, 50,
// 50).
QRectF box(double x, double y, double w, double h)
{
    return QRectF(x * Scale, y * Scale, w * Scale, h * Scale);
}

QFont font(double points, bool bold = false)
{
    QFont f;
    f.setFamilies({ QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans") });
    // The size is given in painter units, which are tenths of a point, so 8.5 points becomes a
    // pixel size of 85.
    f.setPixelSize(int(std::lround(points * Scale)));
    f.setBold(bold);
    // No ligatures: "fi" drawn as one glyph is copied out of the PDF as "ﬁ", and a search for
    // a description would miss it.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

// One column of the item table. Its widths follow one another from x = 0, in the order of
// ItemColumns.
struct ItemColumn
{
    StockColumn column;
    const char16_t *title;
    double width;
    Qt::Alignment align;
};

// The item table: 523 points, the width of the page inside its margins (bodySize).
constexpr std::array<ItemColumn, StockColumnCount> ItemColumns = { {
    { StockColumn::Codigo, u"Código", 54, Qt::AlignLeft },
    { StockColumn::Descricao, u"Descrição da mercadoria", 133, Qt::AlignLeft },
    { StockColumn::Unidade, u"Und.", 22, Qt::AlignHCenter },
    { StockColumn::Tipo, u"Tipo", 20, Qt::AlignHCenter },
    { StockColumn::Quantidade, u"Quantidade", 52, Qt::AlignRight },
    { StockColumn::Unitario, u"Vlr.Unitário", 46, Qt::AlignRight },
    { StockColumn::Total, u"Vlr.Total", 50, Qt::AlignRight },
    { StockColumn::PerICMS, u"%ICMS", 28, Qt::AlignRight },
    { StockColumn::PerIVA, u"IVA-ST", 28, Qt::AlignRight },
    { StockColumn::PrecoFinal, u"Preço final", 42, Qt::AlignRight },
    { StockColumn::Imposto, u"Vlr.Imposto", 48, Qt::AlignRight },
} };

// Text is kept this far from both sides of its cell. Callers that want text flush with x pass x -
// CellPadding and w + 2 * CellPadding.
constexpr double CellPadding = 2.0;

/// Draws (when there is a painter) a text in a cell, cut with "…" when it does not fit.
void cell(QPainter *p, const QFont &f, double x, double y, double w, double h, Qt::Alignment align,
    const QString &text)
{
    // With no painter nothing is drawn, which lets drawSummary measure the layout without
    // painting.
    if (!p)
        return;
    const QRectF r = box(x + CellPadding, y, w - 2 * CellPadding, h);
    const QFontMetricsF metrics(f);
    // Text is elided only when it is wider than the padded cell.
    const QString shown = metrics.horizontalAdvance(text) > r.width()
        ? metrics.elidedText(text, Qt::ElideRight, r.width())
        : text;
    p->drawText(r, int(align | Qt::AlignVCenter), shown);
}

} // namespace

SummaryReport::SummaryReport(StockHeader header, StockTotals totals, StockSummary summary,
    QString sha256, std::optional<SummaryFindings> findings, ItemFeed items)
    : m_header(std::move(header))
    , m_totals(std::move(totals))
    , m_summary(std::move(summary))
    , m_sha256(std::move(sha256))
    , m_findings(std::move(findings))
    , m_items(std::move(items))
{
    // Each column's display pattern is compiled here once, so drawItem does not rebuild it for
    // every row.
    for (const ItemColumn &c : ItemColumns)
        m_itemPatterns[static_cast<std::size_t>(c.column)]
            = DisplayPattern(StockColumnFormat::pattern(c.column));
    // Item rows may fill the body down to the footer: on A4 that is 770 - 22 = 748 points.
    const double bodyHeight = bodySize().height() - FooterHeight;
    // Later pages start their table at the top, so (748 - 13) / 10 = 73.5 gives 73 rows.
    m_rowsPerPage = qsizetype((bodyHeight - TableHeaderHeight) / ItemRowHeight);
    // Measures the summary without drawing; the value returned is the y where the items' header
    // goes.
    m_itemsTopOnFirstPage = drawSummary(nullptr);
    const double left = bodyHeight - m_itemsTopOnFirstPage - TableHeaderHeight;
    // Page 1 gets item rows only if at least three fit. For example, 25 points left gives 0 rows,
    // and the table then starts on page 2.
    m_firstPageRows = left >= 3 * ItemRowHeight ? qsizetype(left / ItemRowHeight) : 0;
    const qint64 rest = qMax<qint64>(0, m_summary.itemCount() - m_firstPageRows);
    // This is a ceiling division. For example, 200 items with 40 on page 1 leaves 160, and (160 +
    // 72) / 73 gives 3 later pages.
    const qint64 laterPages = (rest + m_rowsPerPage - 1) / m_rowsPerPage;
    // Clamped so that a huge item count cannot overflow the int page count.
    m_pageCount = int(qMin<qint64>(1 + laterPages, std::numeric_limits<int>::max()));
}

namespace {

// An unchecked declaration stays nullopt, so the findings section is left out. Otherwise only the
// first MaxShown texts are kept, but all of them are counted.
std::optional<SummaryFindings> findingsOf(std::optional<QStringList> texts)
{
    if (!texts)
        return std::nullopt;
    SummaryFindings findings;
    for (const QString &text : *texts)
        findings.add(text);
    return findings;
}

} // namespace

// StockSummary(declaration) sums the same list that itemsOf later feeds, so the two counts agree.
SummaryReport::SummaryReport(
    const StockDeclaration &declaration, QString sha256, std::optional<QStringList> findings)
    : SummaryReport(declaration.header, declaration.totals, StockSummary(declaration),
        std::move(sha256), findingsOf(std::move(findings)), itemsOf(declaration.items))
{
}

SummaryReport::ItemFeed SummaryReport::itemsOf(const QList<StockItem> &items)
{
    // The list is captured by reference, so it must outlive every call of the feed.
    return [&items](const ItemSink &sink) {
        for (const StockItem &item : items) {
            // The sink stopping early is not a failure: the feed still returns success.
            if (!sink(item))
                break;
        }
        return Result<void>();
    };
}

Result<void> SummaryReport::writePdf(const QString &path) const
{
    // QSaveFile writes aside and replaces the target only on commit. Any return before commit
    // leaves the existing file untouched.
    QSaveFile file(path);
    // Failures carry the file's name as their source.
    const auto failed = [&file](const QString &why) {
        return Result<void>::fail(
            QStringLiteral("Falha na gravação do resumo!\r") + why, file.fileName());
    };
    if (!file.open(QIODevice::WriteOnly))
        return failed(FileErrorText::reason(file));
    {
        // The writer lives only inside this block, so it is gone before the file is committed.
        QPdfWriter writer(&file);
        writer.setTitle(QStringLiteral("Resumo do arquivo de estoques - Portaria CAT 44"));
        writer.setCreator(QStringLiteral("cat44"));
        // At 720 dots per inch one device unit is a tenth of a point, which makes paint's scale
        // factor exactly 1.
        writer.setResolution(720);
        // A failed paint returns before commit, so the partial PDF is dropped.
        if (const Result<void> painted = paint(writer); !painted)
            return painted;
    }
    if (!file.commit())
        return failed(FileErrorText::reason(file));
    return {};
}

Result<void> SummaryReport::paint(QPagedPaintDevice &device) const
{
    // The layout is set before begin, so the painter starts on an A4 page.
    device.setPageLayout(pageLayout());
    QPainter painter;
    if (!painter.begin(&device))
        return Result<void>::fail(
            QStringLiteral("Falha na criação do resumo: o destino não pôde ser aberto."));
    // Falls back to 72 when the device reports no resolution.
    const double dpi = device.logicalDpiY() > 0 ? device.logicalDpiY() : 72;
    // Maps tenths of a point onto device units. For example, at 600 dpi the factor is 600 / 720 ≈
    // 0.83.
    painter.scale(dpi / (72.0 * Scale), dpi / (72.0 * Scale));
    painter.setPen(Ink);

    drawSummary(&painter);
    // The rows are drawn as the items come; a page is closed (footer, new page) when the next
    // item finds it full.
    int page = 1;
    double top = m_itemsTopOnFirstPage;
    qsizetype room = m_firstPageRows;
    qsizetype row = 0;
    qint64 drawn = 0;
    bool tooMany = false;
    // When page 1 has no room for rows, no header is drawn here; the first item opens page 2 and
    // draws the header there.
    if (room > 0)
        drawItemsHeader(painter, top);
    const Result<void> fed = m_items([&](const StockItem &item) {
        // The current page is full: either the next page is opened or the feed is stopped.
        if (row == room) {
            // Every page that was counted is full, so the feed holds more items than were summed
            // before.
            if (page == m_pageCount) {
                tooMany = true;
                return false;
            }
            drawFooter(painter, page);
            device.newPage();
            ++page;
            top = 0;
            room = m_rowsPerPage;
            row = 0;
            drawItemsHeader(painter, top);
        }
        // Rows stack below the page's header, ItemRowHeight points each.
        drawItem(painter, item, top + TableHeaderHeight + double(row) * ItemRowHeight);
        ++row;
        ++drawn;
        return true;
    });
    // The last page always gets its footer, even when there were no items.
    drawFooter(painter, page);
    // A read failure from the feed is returned as it is, after the painter is ended.
    if (!fed) {
        painter.end();
        return fed;
    }
    // Catches a feed that gave more items than counted (tooMany) or fewer, because the page count
    // was fixed from the summed count.
    if (tooMany || drawn != m_summary.itemCount()) {
        painter.end();
        return Result<void>::fail(QStringLiteral(
            "Falha na criação do resumo: os itens mudaram durante a leitura (o arquivo foi "
            "alterado?)."));
    }
    if (!painter.end())
        return Result<void>::fail(QStringLiteral("Falha na criação do resumo."));
    return {};
}

// Lays out the summary section from y = 0 and returns the y where the item table begins. With a
// null painter every step still advances y exactly as when drawing, and the constructor relies on
// this. Any change must therefore keep the y steps independent of p.
double SummaryReport::drawSummary(QPainter *p) const
{
    const QFont title = font(14, true);
    const QFont heading = font(10, true);
    const QFont text = font(8.5);
    const QFont strong = font(8.5, true);
    const double width = bodySize().width();
    double y = 0;
    // Draws at the current y without advancing it. A negative w reaches to the right edge, and the
    // padding is undone so text sits flush with x.
    const auto line = [&](const QFont &f, double h, const QString &t,
                          Qt::Alignment a = Qt::AlignLeft, double x = 0, double w = -1) {
        if (w < 0)
            w = width - x;
        if (p)
            p->setFont(f);
        cell(p, f, x - CellPadding, y, w + 2 * CellPadding, h, a, t);
    };
    // Draws a 0.6-point rule across the body at `at`, then restores the ink pen.
    const auto rule = [&](double at) {
        if (p) {
            p->setPen(QPen(Rule, 0.6 * Scale));
            p->drawLine(box(0, at, width, 0).topLeft(), box(0, at, width, 0).topRight());
            p->setPen(Ink);
        }
    };

    line(title, 22, QStringLiteral("Resumo do arquivo de estoques - Portaria CAT 44"));
    y += 22;
    rule(y);
    y += 6;
    const StockHeader &h = m_header;
    line(font(11, true), 16, h.nome.isEmpty() ? QStringLiteral("(sem nome)") : h.nome);
    y += 16;
    // The CNPJ and the state registration share one line; the second starts at x = 250.
    line(text, LineHeight, QStringLiteral("CNPJ: ") + m_summary.cnpj());
    line(text, LineHeight, QStringLiteral("Inscrição estadual: ") + m_summary.inscricao(),
        Qt::AlignLeft, 250, width - 250);
    y += LineHeight;
    line(text, LineHeight, QStringLiteral("Data do levantamento do estoque: ") + h.data);
    line(text, LineHeight, QStringLiteral("Finalidade do arquivo: ") + m_summary.purpose(),
        Qt::AlignLeft, 250, width - 250);
    y += LineHeight + 8;

    line(heading, 15, QStringLiteral("Totais"));
    y += 15;
    const StockTotals &t = m_totals;
    // The declaration's own totals are file texts reformatted for display; a text that is not a
    // number is shown as it is.
    const QList<std::pair<QString, QString>> totals = {
        { QStringLiteral("Itens"), StockSummary::count(m_summary.itemCount()) },
        { QStringLiteral("Valor total dos itens"), StockSummary::money(m_summary.totalValue()) },
        { QStringLiteral("Soma do imposto dos itens"), StockSummary::money(m_summary.totalTax()) },
        { QStringLiteral("Saldo credor aproveitado"),
            StockSummary::displayed(t.saldoCredor, QStringLiteral("###,##0.00")) },
        { QStringLiteral("ICMS Total devido"),
            StockSummary::displayed(t.icmsDevido, QStringLiteral("###,##0.00")) },
        { QStringLiteral("ICMS a recolher"),
            StockSummary::displayed(t.icmsRecolher, QStringLiteral("###,##0.00")) },
        { QStringLiteral("Qtd.Parcelas"), t.qtdParcelas },
    };
    for (const auto &[label, value] : totals) {
        line(text, LineHeight, label);
        // The values are right-aligned in the span from 150 to 260 points.
        line(strong, LineHeight, value, Qt::AlignRight, 150, 110);
        y += LineHeight;
    }
    y += 8;

    // The items by rate, with a bar of the tax of each rate.
    line(heading, 15, QStringLiteral("Por alíquota de ICMS"));
    y += 15;
    const double rateX[] = { 0, 60, 120, 220, 330 };
    // The last column holds the bars and runs from 330 to width - 10; on A4 that is 183 points
    // wide.
    const double rateW[] = { 60, 60, 100, 110, width - 340 };
    if (p)
        p->fillRect(box(0, y, width, LineHeight), Shade);
    line(strong, LineHeight, QStringLiteral("%ICMS"), Qt::AlignRight, rateX[0], rateW[0]);
    line(strong, LineHeight, QStringLiteral("Itens"), Qt::AlignRight, rateX[1], rateW[1]);
    line(strong, LineHeight, QStringLiteral("Vlr.Total"), Qt::AlignRight, rateX[2], rateW[2]);
    line(strong, LineHeight, QStringLiteral("Vlr.Imposto"), Qt::AlignRight, rateX[3], rateW[3]);
    line(strong, LineHeight, QStringLiteral("Imposto por alíquota"), Qt::AlignLeft, rateX[4] + 8,
        rateW[4] - 8);
    y += LineHeight;
    QList<StockSummary::RateRow> rates = m_summary.rates();
    // Too many rates: the first 23 are kept and the rest are merged. For example, 30 rates keep 23
    // and fold the other 7 into "outras 7".
    if (rates.size() > MaxRateRows) {
        StockSummary::RateRow others {
            QStringLiteral("outras %1").arg(rates.size() - MaxRateRows + 1), 0, {}, {}
        };
        for (qsizetype i = MaxRateRows - 1; i < rates.size(); ++i) {
            others.items += rates.at(i).items;
            // When a sum cannot be formed, the previous sum is kept.
            others.total = others.total.plus(rates.at(i).total).value_or(others.total);
            others.tax = others.tax.plus(rates.at(i).tax).value_or(others.tax);
        }
        rates.resize(MaxRateRows - 1);
        rates.append(others);
    }
    // The largest tax sets the full bar length; every other bar is scaled against it.
    double maxTax = 0;
    for (const StockSummary::RateRow &r : rates)
        maxTax = std::max(maxTax, r.tax.toDouble());
    for (const StockSummary::RateRow &r : rates) {
        line(text, LineHeight, r.rate, Qt::AlignRight, rateX[0], rateW[0]);
        line(text, LineHeight, StockSummary::count(r.items), Qt::AlignRight, rateX[1], rateW[1]);
        line(text, LineHeight, StockSummary::money(r.total), Qt::AlignRight, rateX[2], rateW[2]);
        line(text, LineHeight, StockSummary::money(r.tax), Qt::AlignRight, rateX[3], rateW[3]);
        if (p && maxTax > 0 && r.tax.toDouble() > 0) {
            // The bar length is proportional to the tax, but never below 0.8 points. For example,
            // with a largest tax of 1000, a tax of 500 gets 175 × 0.5 = 87.5 points.
            const double barWidth = std::max(0.8, (rateW[4] - 8) * r.tax.toDouble() / maxTax);
            p->fillRect(box(rateX[4] + 8, y + 2.5, barWidth, LineHeight - 5), Bar);
        }
        y += LineHeight;
    }
    // The totals row repeats the overall sums under the rate rows.
    rule(y);
    line(strong, LineHeight, QStringLiteral("Total"), Qt::AlignLeft, rateX[0], rateW[0]);
    line(strong, LineHeight, StockSummary::count(m_summary.itemCount()), Qt::AlignRight, rateX[1],
        rateW[1]);
    line(strong, LineHeight, StockSummary::money(m_summary.totalValue()), Qt::AlignRight, rateX[2],
        rateW[2]);
    line(strong, LineHeight, StockSummary::money(m_summary.totalTax()), Qt::AlignRight, rateX[3],
        rateW[3]);
    y += LineHeight + 8;

    if (m_findings) {
        line(heading, 15, QStringLiteral("Verificação da declaração"));
        y += 15;
        // A checked declaration with no findings still gets one line saying so.
        if (m_findings->count() == 0) {
            line(text, LineHeight, QStringLiteral("Nenhum problema encontrado."));
            y += LineHeight;
        }
        for (const QString &finding : m_findings->shown()) {
            line(text, LineHeight, finding);
            y += LineHeight;
        }
        // Findings beyond the shown ones are only counted. For example, 25 findings show 20 and
        // end with "e mais 5".
        if (m_findings->shown().size() < m_findings->count()) {
            line(text, LineHeight,
                QStringLiteral("... e mais %1 (cat44 check lista todos).")
                    .arg(m_findings->count() - m_findings->shown().size()));
            y += LineHeight;
        }
        y += 8;
    }

    // The returned y is just below this heading; the item table's header goes there.
    line(heading, 15, QStringLiteral("Itens"));
    y += 15;
    return y;
}

void SummaryReport::drawItemsHeader(QPainter &p, double top) const
{
    const QFont f = font(6, true);
    p.setFont(f);
    // A shaded band with the column titles, laid out left to right by the widths in ItemColumns.
    p.fillRect(box(0, top, bodySize().width(), TableHeaderHeight), Shade);
    double x = 0;
    for (const ItemColumn &c : ItemColumns) {
        cell(&p, f, x, top, c.width, TableHeaderHeight, c.align, QString::fromUtf16(c.title));
        x += c.width;
    }
    // An empty declaration gets a note under the header instead of rows.
    if (m_summary.itemCount() == 0) {
        const QFont note = font(8);
        p.setFont(note);
        cell(&p, note, 0, top + TableHeaderHeight, 300, LineHeight, Qt::AlignLeft,
            QStringLiteral("Nenhum item."));
    }
}

void SummaryReport::drawItem(QPainter &p, const StockItem &item, double top) const
{
    // The font is the same for every row, so it is built only once.
    static const QFont f = font(6.5);
    p.setFont(f);
    double x = 0;
    for (const ItemColumn &c : ItemColumns) {
        const DisplayPattern &pattern = m_itemPatterns[static_cast<std::size_t>(c.column)];
        // Columns with a blank pattern show the item's text unchanged; the others are reformatted
        // with the compiled pattern.
        const QString text = pattern.isBlank()
            ? item.text(c.column)
            : StockSummary::displayed(item.view(c.column), pattern);
        cell(&p, f, x, top, c.width, ItemRowHeight, c.align, text);
        x += c.width;
    }
}

void SummaryReport::drawFooter(QPainter &p, int page) const
{
    const double width = bodySize().width();
    // The footer sits 8 points below the top of the footer band: 770 - 22 + 8 = 756 on A4.
    const double top = bodySize().height() - FooterHeight + 8;
    p.setPen(QPen(Rule, 0.6 * Scale));
    p.drawLine(box(0, top, width, 0).topLeft(), box(0, top, width, 0).topRight());
    p.setPen(Ink);
    const QFont f = font(6.5);
    p.setFont(f);
    // The hash is on the left and the page number on the right, both below the rule.
    cell(&p, f, -CellPadding, top + 2, width - 60, 11, Qt::AlignLeft,
        QStringLiteral("SHA-256 do arquivo: ") + m_sha256);
    cell(&p, f, width - 80, top + 2, 80 + CellPadding, 11, Qt::AlignRight,
        QStringLiteral("Página %1 de %2").arg(page).arg(m_pageCount));
}
