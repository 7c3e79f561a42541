/*
 * Shows lookup results as a modal list and returns the row the user picks. showRecords fills a
 * FlexGrid from a Recordset, giving each field the column's display pattern. It colours and sizes
 * the grid, shows it through a QTableView whose horizontal header draws row 0 as titles, then runs
 * exec(). The event filter turns a title press into a sort, a double-click or Enter into a choice,
 * Esc into leaving, and a typed character into a letter jump. choose, leave and closeEvent put the
 * result in m_tag, which showRecords turns into the returned number.
 */
#include "frmOrvBuscaGrade.h"

#include "DisplayPattern.h"
#include "GridTitleHeader.h"
#include "Keys.h"
#include "Recordset.h"
#include "Twips.h"
#include "WindowsKey.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <string>

namespace {

// Replacement colour numbers that applyAppearance hands to readablePair, one pair for the list
// cells and one for the titles.
constexpr quint32 SystemWindow = 0x80000005u;
constexpr quint32 SystemWindowText = 0x80000008u;
constexpr quint32 SystemButtonFace = 0x8000000Fu;
constexpr quint32 SystemButtonText = 0x80000012u;

/// The list's view: the window's own letter jump answers typed letters, so the view's
/// keyboard search must not move the current row as well.
class ListView : public QTableView
{
public:
    using QTableView::QTableView;
    // Doing nothing here leaves typed characters to the dialog's event filter, which calls jumpTo.
    void keyboardSearch(const QString &) override { }
};

// Resolves a grid colour number to a QColor, falling back to the palette's colour for the given
// role when FlexGrid gives no valid colour.
QColor colourOf(quint32 number, const QPalette &palette, QPalette::ColorRole systemRole)
{
    const QVariant colour = FlexGrid::colorFromNumber(number);
    return colour.isValid() ? colour.value<QColor>() : palette.color(systemRole);
}

} // namespace

frmOrvBuscaGrade::frmOrvBuscaGrade(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmOrvBuscaGrade"));
    setWindowTitle(QStringLiteral("Tecle ESC para retornar"));
    setModal(true);
    m_grid.setObjectName(QStringLiteral("Grade"));
    m_grid.setFixedCols(0);
    m_grid.setRowHeightMin(RowHeightMin);

    m_view = new ListView(this);
    m_view->setObjectName(QStringLiteral("Grade"));
    m_titles = new GridTitleHeader(m_grid, m_view);
    m_view->setHorizontalHeader(m_titles);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_view->setTabKeyNavigation(false);
    m_view->setWordWrap(false);
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    m_titles->viewport()->installEventFilter(this);
    // The grid measures its titles through this callback: text advance plus both header margins
    // plus one pixel, converted to twips at the dialog's horizontal DPI.
    m_grid.setTitleWidthMeasure([this](const QString &title, const QFont &font) {
        const QFontMetrics metrics(font);
        const int margins
            = 2 * m_titles->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, m_titles);
        return Twips::fromPixels(metrics.horizontalAdvance(title) + margins + 1, logicalDpiX());
    });
    resize(twipsToPixelsX(7515), twipsToPixelsY(3480 - FrameHeight));
}

// The callback captures this and m_titles, so it is cleared first. The view is a child and is
// deleted after the member m_grid, so its model is detached while the grid still exists.
frmOrvBuscaGrade::~frmOrvBuscaGrade()
{
    m_grid.setTitleWidthMeasure({});
    m_view->setModel(nullptr);
}

int frmOrvBuscaGrade::twipsToPixelsX(int twips) const
{
    return Twips::toPixels(twips, logicalDpiX());
}

int frmOrvBuscaGrade::twipsToPixelsY(int twips) const
{
    return Twips::toPixels(twips, logicalDpiY());
}

// At least one pixel, so the sizes in whole rows never come to zero.
int frmOrvBuscaGrade::rowPixels() const
{
    return std::max(1, twipsToPixelsY(m_grid.RowHeightMin()));
}

QString frmOrvBuscaGrade::cellText(int row, int column) const
{
    return m_grid.isValidCell(row, column) ? m_grid.TextMatrix(row, column) : QString();
}

int frmOrvBuscaGrade::showRecords(Recordset &records, const Setup &setup)
{
    m_tag.clear();
    m_grid.Clear();
    m_grid.setRedraw(false);
    if (!setup.fontName.isEmpty()) {
        QFont font = m_grid.Font();
        font.setFamily(setup.fontName);
        m_grid.setFont(font);
    }
    // The grid gets a row count before the format string is applied; it is then resized to one
    // title row plus one row per record.
    m_grid.setRows(std::max(1, setup.rows));
    m_grid.setFormatString(setup.formatString);
    m_grid.setRows(records.RecordCount() + 1);
    // As tall as the rows it has, up to the rows set (scrolling beyond): a short list leaves
    // no empty area over the fields below the lookup.
    m_visibleRows = std::max(2, std::min(std::max(1, setup.rows), m_grid.Rows()));
    m_gridHeightTwips = m_visibleRows * m_grid.RowHeightMin();

    fill(records, setup.columnPatterns);
    records.Close();

    applyAppearance(setup);
    m_view->setModel(&m_grid);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex &current) {
            if (current.isValid())
                m_grid.setCurrentCell(current.row(), current.column());
        });
    // Because row 0 is hidden and the header is one row tall, the titles fill the first of the
    // m_visibleRows slots.
    m_view->setRowHidden(0, true); // the title header draws row 0
    applyColumnWidths();
    // Placed once its width is known: the columns' own unless one is set.
    const int widthTwips = setup.widthTwips > 0 ? setup.widthTwips
                                                : Twips::fromPixels(columnsWidth(), logicalDpiX());
    const int heightTwips = m_gridHeightTwips + FrameHeight;
    // In whole rows of the view's own height: a height rounded from twips could leave the
    // last row a pixel short, and a scroll bar for it.
    resize(twipsToPixelsX(widthTwips), m_visibleRows * rowPixels());
    if (setup.place)
        move(setup.place(widthTwips, heightTwips));
    m_grid.setRedraw(true);
    // Starts on the first record in the name column, or on row 0 when there are no records; choose
    // refuses row 0.
    setCurrent(std::min(1, m_grid.Rows() - 1), setup.nameColumn, false);

    exec();
    // Both "0" and an empty tag come out as 0.
    return m_tag.toInt();
}

// Record k goes to grid row k, since row 0 holds the titles.
void frmOrvBuscaGrade::fill(Recordset &records, const QStringList &patterns)
{
    const int fields = records.FieldCount();
    for (int row = 1; !records.Eof(); ++row, records.MoveNext()) {
        for (int field = 0; field < fields; ++field) {
            const QVariant value = records.Value(field);
            // A Null leaves its cell empty; a field beyond the grid's columns is not shown.
            if (!Recordset::IsNull(value))
                m_grid.setTextMatrix(row, field, formattedValue(value, patterns.value(field)));
        }
    }
}

QString frmOrvBuscaGrade::formattedValue(const QVariant &value, const QString &pattern)
{
    QString text = Recordset::ValueText(value);
    if (pattern.trimmed().isEmpty())
        return text;
    // A text such as "10.90" (a decimal kept as text, or NUMERIC as some drivers give it) is
    // a number written with a point: the pattern reads the Brazilian comma.
    if (value.metaType().id() == QMetaType::QString) {
        // Examples: "10.90" becomes "10,90" and "-3.5" becomes "-3,5". ".5" (point first), "1.2.3"
        // (two points) and "1,5" (a comma) stay unchanged.
        const qsizetype point = text.indexOf(u'.');
        const bool plain = point > 0 && text.indexOf(u'.', point + 1) < 0 && !text.contains(u',')
            && std::all_of(text.cbegin(), text.cend(),
                [](QChar c) { return c.isDigit() || c == u'.' || c == u'-'; });
        if (plain)
            text[point] = u',';
    }
    return DisplayPattern::format(text, pattern);
}

int frmOrvBuscaGrade::columnsWidth() const
{
    int width = 0;
    // Sums the header's section sizes in pixels, which applyColumnWidths set from the grid's twips
    // widths.
    for (int c = 0; c < m_grid.Cols(); ++c)
        width += m_titles->sectionSize(c);
    // Rows beyond the window's: the vertical scroll bar takes its place beside the columns.
    if (m_grid.Rows() > m_visibleRows)
        width += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_view);
    return std::max(width, 1);
}

void frmOrvBuscaGrade::readablePair(
    quint32 &fore, quint32 &back, quint32 systemFore, quint32 systemBack)
{
    // A default QPalette, so the fallback colours come from the application, not from this window.
    const QPalette palette;
    // Only the resolved colours are compared, so two different numbers that give the same colour
    // also count as unreadable.
    if (colourOf(fore, palette, QPalette::Text) == colourOf(back, palette, QPalette::Base)) {
        fore = systemFore;
        back = systemBack;
    }
}

void frmOrvBuscaGrade::applyAppearance(const Setup &setup)
{
    quint32 fore = setup.foreColor;
    quint32 back = setup.backColor;
    readablePair(fore, back, SystemWindowText, SystemWindow);
    quint32 foreFixed = setup.foreColorFixed;
    quint32 backFixed = setup.backColorFixed;
    readablePair(foreFixed, backFixed, SystemButtonText, SystemButtonFace);
    m_grid.setForeColor(fore);
    m_grid.setBackColor(back);
    m_grid.setForeColorFixed(foreFixed);
    m_grid.setBackColorFixed(backFixed);
    m_grid.setBackColorBkg(setup.backColorBkg);
    m_grid.setBorderStyle(setup.borderStyle);

    QPalette palette = m_view->palette();
    // The view's base shows below the last row, so it takes the grid's background colour.
    palette.setColor(QPalette::Base, colourOf(setup.backColorBkg, palette, QPalette::Base));
    m_view->setPalette(palette);
    QPalette titles = m_titles->palette();
    titles.setColor(QPalette::Button, colourOf(backFixed, titles, QPalette::Button));
    titles.setColor(QPalette::ButtonText, colourOf(foreFixed, titles, QPalette::ButtonText));
    m_titles->setPalette(titles);
    QPalette window = this->palette();
    window.setColor(QPalette::Window, colourOf(setup.backColorBkg, window, QPalette::Window));
    setPalette(window);
    m_view->setFont(m_grid.Font());
    m_view->setFrameShape(QFrame::NoFrame); // the resize rule takes the border away
    // The row height set, not the style's least one: the window is sized in those rows.
    m_view->verticalHeader()->setMinimumSectionSize(1);
    m_view->verticalHeader()->setDefaultSectionSize(rowPixels());
    m_titles->setTitleHeight(rowPixels());
}

void frmOrvBuscaGrade::applyColumnWidths()
{
    for (int c = 0; c < m_grid.Cols(); ++c)
        m_titles->resizeSection(c, std::max(0, twipsToPixelsX(m_grid.ColWidth(c))));
}

void frmOrvBuscaGrade::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The view fills the whole client area; the dialog has no layout.
    m_view->setGeometry(rect());
}

void frmOrvBuscaGrade::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_view->setFocus(Qt::OtherFocusReason);
}

void frmOrvBuscaGrade::closeEvent(QCloseEvent *event)
{
    // Closing by the close box returns no row, as Esc does.
    m_tag = QStringLiteral("0");
    QDialog::closeEvent(event);
}

void frmOrvBuscaGrade::choose()
{
    // Row 0 (titles) and rows past the end are never returned.
    if (m_grid.Row() < 1 || m_grid.Row() >= m_grid.Rows())
        return;
    m_tag = QString::number(m_grid.Row());
    accept();
}

void frmOrvBuscaGrade::leave()
{
    m_tag = QStringLiteral("0");
    reject();
}

void frmOrvBuscaGrade::setCurrent(int row, int column, bool toTop)
{
    if (!m_grid.isValidCell(row, column))
        return;
    m_grid.setCurrentCell(row, column);
    // The view only moves once showRecords has given it the grid as its model; before that, just
    // the grid's current cell changes.
    const QModelIndex index = m_grid.index(row, column);
    if (m_view->model() == &m_grid) {
        m_view->setCurrentIndex(index);
        m_view->scrollTo(
            index, toTop ? QAbstractItemView::PositionAtTop : QAbstractItemView::EnsureVisible);
    }
}

void frmOrvBuscaGrade::sortBy(int column, int button)
{
    // Needs at least one record, since row 0 holds the titles.
    if (column < 0 || column >= m_grid.Cols() || m_grid.Rows() < 2)
        return;
    // The pressed column becomes current before setSort is called. Afterwards row 1 is scrolled to
    // the top. A button other than 1 or 2 moves the current cell without sorting.
    setCurrent(1, column, false);
    if (button == 1)
        m_grid.setSort(FlexGrid::SortGenericAscending);
    else if (button == 2)
        m_grid.setSort(FlexGrid::SortGenericDescending);
    setCurrent(1, column, true);
    m_view->viewport()->update();
}

int frmOrvBuscaGrade::letterJumpRow(const FlexGrid &grid, int row, int column, QChar typed)
{
    if (!grid.isValidCell(row, column) || row < 1)
        return -1;
    const QChar wanted = typed.toUpper();
    const QString current = grid.TextMatrix(row, column);
    const QChar first = current.isEmpty() ? QChar() : current.at(0).toUpper();
    // Example: on "Maria", typing 'j' searches backward from this row to row 1, and 'p' searches
    // forward to the last row. An empty current cell gives first 0, so the search always goes
    // forward.
    const bool forward = wanted.unicode() >= first.unicode();
    const int step = forward ? 1 : -1;
    const int end = forward ? grid.Rows() : 0;
    std::u16string scratch; // one buffer for the whole scan, not a string per row
    // The scan starts on the current row itself, so typing the letter it already begins with keeps
    // it.
    for (int r = row; r != end; r += step) {
        const QStringView text = grid.viewTextMatrix(r, column, scratch);
        if (!text.isEmpty() && text.at(0).toUpper() == wanted)
            return r;
    }
    return -1;
}

void frmOrvBuscaGrade::jumpTo(QChar typed)
{
    const int row = letterJumpRow(m_grid, m_grid.Row(), m_grid.Col(), typed);
    if (row > 0)
        setCurrent(row, m_grid.Col(), true);
}

bool frmOrvBuscaGrade::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_titles->viewport()
        && (event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::MouseButtonDblClick)) {
        // A press on the title row only sorts: a double-click there chooses nothing.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const int column = m_titles->logicalIndexAt(mouse->position().toPoint());
        // logicalIndexAt gives -1 beside the sections. The mouse cell then takes column 0, and
        // sortBy ignores -1.
        m_grid.setMouseCell(0, std::max(0, column));
        sortBy(column, WindowsKey::mouseButton(mouse->button()));
        return true;
    }
    if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex index = m_view->indexAt(mouse->position().toPoint());
        if (index.isValid())
            setCurrent(index.row(), index.column(), false);
        // A double-click away from any cell still chooses the current row.
        choose();
        return true;
    }
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int typed = WindowsKey::keyAscii(key);
        if (typed == Keys::Enter) {
            choose();
            return true;
        }
        // Checked both ways, so Esc leaves even when keyAscii does not report it.
        if (typed == Keys::Escape || key->key() == Qt::Key_Escape) {
            leave();
            return true;
        }
        // Space, control characters and DEL fall through to the view; other characters are
        // consumed here.
        if (typed > 32 && typed != 127) {
            jumpTo(QChar(char16_t(typed)));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
