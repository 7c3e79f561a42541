/*
 * Implements a table model of cell texts with fixed title rows and columns, a current cell and
 * layout values in twips; a table view reads it while the controls write through the same object.
 * Texts live in a CellTextStore under each row's slot number, so inserting, removing, sorting and
 * swapping out rows moves only small row records, and a row gets a slot on its first non-empty
 * text. Every text write ends in cellWritten or notifyCells, which either emit dataChanged at once
 * or, while Redraw is off, widen one dirty rectangle that setRedraw later flushes as a single
 * dataChanged. Count changes always go through the begin/end insert and remove calls and then
 * re-clamp the current cell; moveCurrentCell announces each real move with RowColChange followed
 * by EnterCell.
 */
#include "FlexGrid.h"

#include "ColourNumber.h"
#include "NumberText.h"

#include <QColor>

#include <algorithm>
#include <numeric>
#include <optional>
#include <utility>

namespace {

bool isZero(const DecimalText &d)
{
    // Zero when there are no integer digits and every fraction digit is '0'; an empty fraction
    // passes all_of, so "0", "0,00" and "-0" all count as zero.
    return d.integerDigits.isEmpty()
        && std::all_of(
            d.fractionDigits.cbegin(), d.fractionDigits.cend(), [](QChar c) { return c == u'0'; });
}

/// Compares two numbers by their decimal digits: no binary rounding, no range limit.
int compareDecimal(const DecimalText &a, const DecimalText &b)
{
    // A negative zero is treated as positive so that "-0" and "0" compare equal instead of
    // ordering by sign.
    const bool aNeg = a.negative && !isZero(a);
    const bool bNeg = b.negative && !isZero(b);
    if (aNeg != bNeg)
        return aNeg ? -1 : 1;
    // Magnitude is compared on the digit strings alone: first by integer digit count, then digit
    // by digit, then fraction digits. Example: 12.5 against 9.75 has 2 integer digits against 1,
    // so the result is 1 without looking further.
    int magnitude = 0;
    if (a.integerDigits.size() != b.integerDigits.size()) {
        magnitude = a.integerDigits.size() < b.integerDigits.size() ? -1 : 1;
    } else if (const int c = a.integerDigits.compare(b.integerDigits); c != 0) {
        magnitude = c < 0 ? -1 : 1;
    } else {
        // The shorter fraction is padded with '0', so 2.5 and 2.50 compare equal; the loop stops
        // at the first differing digit.
        const qsizetype n = std::max(a.fractionDigits.size(), b.fractionDigits.size());
        for (qsizetype i = 0; i < n && magnitude == 0; ++i) {
            const QChar ca = i < a.fractionDigits.size() ? a.fractionDigits.at(i) : QChar(u'0');
            const QChar cb = i < b.fractionDigits.size() ? b.fractionDigits.at(i) : QChar(u'0');
            if (ca != cb)
                magnitude = ca < cb ? -1 : 1;
        }
    }
    // Both signs are equal here; for two negatives the larger magnitude is the smaller number.
    // Example: -3.1 against -3.05 gives magnitude 1 at the first fraction digit ('1' > '0'),
    // returned as -1.
    return aNeg ? -magnitude : magnitude;
}

// With caseSensitive false, case only breaks ties: "abc" and "ABC" are equal ignoring case, so the
// case-sensitive comparison decides their order and the result is never 0 for different texts.
int compareText(const QString &a, const QString &b, bool caseSensitive)
{
    if (!caseSensitive) {
        if (const int c = a.compare(b, Qt::CaseInsensitive); c != 0)
            return c;
    }
    return a.compare(b, Qt::CaseSensitive);
}

// The sort key of one row: its text in the sorted column and, for the generic and numeric orders,
// the number read from it, if any.
struct SortKey
{
    std::optional<DecimalText> number;
    QString text;
};

// Returns a three-way result for ascending order; sortRows flips it for the descending orders, so
// each pair of enum values shares one case here.
int compareKeys(const SortKey &a, const SortKey &b, int order)
{
    switch (order) {
    case FlexGrid::SortGenericAscending:
    case FlexGrid::SortGenericDescending:
        if (a.number && b.number)
            return compareDecimal(*a.number, *b.number);
        // Exactly one side is a number here; it sorts first in ascending order.
        if (a.number != std::nullopt || b.number != std::nullopt)
            return a.number ? -1 : 1; // numbers before texts
        return compareText(a.text, b.text, false);
    case FlexGrid::SortNumericAscending:
    case FlexGrid::SortNumericDescending:
        // A text that does not read as a number compares as an empty DecimalText, which isZero
        // treats as 0.
        return compareDecimal(a.number.value_or(DecimalText {}), b.number.value_or(DecimalText {}));
    case FlexGrid::SortStringNoCaseAscending:
    case FlexGrid::SortStringNoCaseDescending:
        return a.text.compare(b.text, Qt::CaseInsensitive);
    default:
        return a.text.compare(b.text, Qt::CaseSensitive);
    }
}

// Splits a tab-separated AddItem text into at most `cols` cells and drops trailing empty cells, so
// an item that is empty or only tabs yields no cells and the row needs no slot. Example:
// "a\tb\t\t" with 5 columns gives ["a", "b"]; with 1 column, ["a"].
QVector<QString> splitItem(const QString &item, int cols)
{
    QVector<QString> cells;
    if (item.isEmpty())
        return cells;
    const QStringList parts = item.split(u'\t');
    for (int i = 0; i < parts.size() && i < cols; ++i)
        cells.append(parts.at(i));
    while (!cells.isEmpty() && cells.constLast().isEmpty())
        cells.removeLast();
    return cells;
}

// The column titles of a format string, each with its alignment mark if it has one. A ";"
// starts the row titles of MSFlexGrid's format; the controls use column titles only.
QStringList formatTitles(const QString &format)
{
    if (format.isEmpty())
        return {};
    // Example: "<Name|>Qty;R1" keeps "<Name|>Qty" and gives ["<Name", ">Qty"].
    return format.section(u';', 0, 0).split(u'|');
}

// Removes the alignment mark that starts a title and returns its alignment, -1 for none.
short takeAlignmentMark(QString &title)
{
    if (title.isEmpty())
        return -1;
    // Only '<', '^' and '>' are marks; any other first character stays part of the title and gives
    // -1.
    short alignment = -1;
    const QChar mark = title.at(0);
    if (mark == u'<')
        alignment = FlexGrid::AlignLeftCenter;
    else if (mark == u'^')
        alignment = FlexGrid::AlignCenterCenter;
    else if (mark == u'>')
        alignment = FlexGrid::AlignRightCenter;
    if (alignment >= 0)
        title.remove(0, 1);
    return alignment;
}

} // namespace

// Shape set here must match the member defaults of fixed counts and current cell (all 1), so that
// cell (1, 1) exists from the start.
FlexGrid::FlexGrid(QObject *parent)
    : QAbstractTableModel(parent)
{
    // MSFlexGrid's initial shape: 2 x 2 with one fixed row and column, current cell (1, 1).
    m_rows.resize(2);
    m_cols = 2;
    m_columns.resize(2);
    m_texts.setColumnCount(2);
}

// ---- QAbstractItemModel ----

int FlexGrid::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has children.
    return parent.isValid() ? 0 : Rows();
}

int FlexGrid::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant FlexGrid::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !isValidCell(index.row(), index.column()))
        return {};
    // A cell counts as fixed for colours if it lies in a fixed row or a fixed column; alignment
    // below looks only at the row.
    const bool fixed = index.row() < m_fixedRows || index.column() < m_fixedCols;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return TextMatrix(index.row(), index.column());
    case Qt::TextAlignmentRole: {
        // Fixed rows use the column's fixed alignment, the other rows its ordinary alignment.
        const short code = index.row() < m_fixedRows ? m_columns.at(index.column()).fixedAlignment
                                                     : m_columns.at(index.column()).alignment;
        Qt::Alignment vertical = Qt::AlignVCenter;
        Qt::Alignment horizontal = Qt::AlignLeft;
        // Codes 0..8 go by thirds: code / 3 picks left, centre or right, code % 3 picks top,
        // centre or bottom. Example: 7 is right (7 >= 6) and vertically centred (7 % 3 == 1).
        if (code >= 0 && code <= AlignRightBottom) {
            horizontal = code < 3 ? Qt::AlignLeft : code < 6 ? Qt::AlignHCenter : Qt::AlignRight;
            vertical = code % 3 == 0 ? Qt::AlignTop
                : code % 3 == 1      ? Qt::AlignVCenter
                                     : Qt::AlignBottom;
        } else if (NumberText::read(TextMatrix(index.row(), index.column()))) {
            // Any other code, such as AlignGeneral, leaves text left-aligned and right-aligns a
            // cell whose text reads as a number.
            horizontal = Qt::AlignRight;
        }
        return QVariant::fromValue(horizontal | vertical);
    }
    case Qt::BackgroundRole:
        return colorFromNumber(fixed ? m_look.BackColorFixed : m_look.BackColor);
    case Qt::ForegroundRole:
        return colorFromNumber(fixed ? m_look.ForeColorFixed : m_look.ForeColor);
    case Qt::FontRole:
        return m_Font;
    default:
        return {};
    }
}

// Invalid cells are refused by setTextMatrix, so a false return covers both a wrong role and an
// impossible cell.
bool FlexGrid::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    return setTextMatrix(index.row(), index.column(), value.toString());
}

Qt::ItemFlags FlexGrid::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Cells are edited by the control's own editors laid over the view, never by a delegate.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QVariant FlexGrid::colorFromNumber(quint32 number)
{
    // When ColourNumber gives no colour, the role returns an empty QVariant and the view falls
    // back to its own palette.
    const std::optional<QColor> colour = ColourNumber::rgb(number);
    return colour ? QVariant(*colour) : QVariant();
}

// ---- cell store ----

bool FlexGrid::setRows(int rows)
{
    // Growing appends blank rows without slots; shrinking first hands the dropped rows' slots back
    // to the store.
    if (rows < 0)
        return false;
    const int old = Rows();
    if (rows > old) {
        beginInsertRows(QModelIndex(), old, rows - 1);
        m_rows.resize(std::size_t(rows));
        endInsertRows();
    } else if (rows < old) {
        beginRemoveRows(QModelIndex(), rows, old - 1);
        releaseRows(rows, old - 1);
        m_rows.resize(std::size_t(rows));
        endRemoveRows();
    }
    // The fixed count, dirty box and current cell are re-bounded after every count change so they
    // never point past the last row.
    if (m_fixedRows > rows)
        m_fixedRows = rows;
    // Example: dirty rows 3..9 and Rows lowered to 5 leaves the box at rows 3..4.
    if (m_dirtyBottom >= rows)
        m_dirtyBottom = rows - 1;
    clampCurrentCell();
    return true;
}

void FlexGrid::reserve(int rows, const QList<qint64> &textBytes)
{
    if (rows <= 0)
        return;
    m_rows.reserve(std::size_t(rows));
    // Capacity only: no row, slot or text is created, so counts and signals are unchanged.
    m_texts.reserveSlots(CellTextStore::Slot(rows));
    // Extra byte counts beyond the current column count are ignored.
    for (int col = 0; col < textBytes.size() && col < m_cols; ++col)
        m_texts.reserveText(col, textBytes.at(col));
}

bool FlexGrid::setCols(int cols)
{
    if (cols < 0)
        return false;
    const int old = m_cols;
    if (cols > old) {
        // Column data and the text store are resized inside the begin/end pair, so views see the
        // new count together with its data.
        beginInsertColumns(QModelIndex(), old, cols - 1);
        m_cols = cols;
        m_columns.resize(cols);
        m_texts.setColumnCount(cols);
        endInsertColumns();
    } else if (cols < old) {
        beginRemoveColumns(QModelIndex(), cols, old - 1);
        m_cols = cols;
        m_columns.resize(cols);
        // Dropped columns lose their texts: raising Cols again brings blank columns.
        m_texts.setColumnCount(cols);
        endRemoveColumns();
    }
    // Same re-bounding as setRows, for the column side.
    if (m_fixedCols > cols)
        m_fixedCols = cols;
    if (m_dirtyRight >= cols)
        m_dirtyRight = cols - 1;
    clampCurrentCell();
    return true;
}

bool FlexGrid::setFixedRows(int fixedRows)
{
    // At least one scrollable row must remain: with 3 rows, fixed counts 0..2 are accepted.
    if (fixedRows < 0 || fixedRows >= Rows())
        return false;
    if (fixedRows == m_fixedRows)
        return true;
    m_fixedRows = fixedRows;
    // Every cell may change from fixed to scrollable colours, so the whole grid is announced.
    notifyCells(0, 0, Rows() - 1, m_cols - 1);
    // As in MSFlexGrid, the current cell goes to the first scrollable cell.
    m_topRow = fixedRows;
    // The column stays where it is if already scrollable, else moves to the first scrollable
    // column (clamped to the last column).
    moveCurrentCell(fixedRows, std::max(m_col, std::min(m_fixedCols, m_cols - 1)));
    return true;
}

bool FlexGrid::setFixedCols(int fixedCols)
{
    if (fixedCols < 0 || fixedCols >= m_cols)
        return false;
    if (fixedCols == m_fixedCols)
        return true;
    m_fixedCols = fixedCols;
    // As for fixed rows: the whole grid changes colours, the left column goes to the first
    // scrollable column and the row stays if already scrollable.
    notifyCells(0, 0, Rows() - 1, m_cols - 1);
    m_leftCol = fixedCols;
    moveCurrentCell(std::max(m_row, std::min(m_fixedRows, Rows() - 1)), fixedCols);
    return true;
}

QString FlexGrid::TextMatrix(int row, int col, bool *ok) const
{
    const bool valid = isValidCell(row, col);
    if (ok)
        *ok = valid;
    if (!valid)
        return QString();
    // Rows without a slot hold BlankSlot, which the store reads as empty texts.
    return m_texts.text(m_rows[std::size_t(row)].slot, col);
}

QStringView FlexGrid::viewTextMatrix(int row, int col, std::u16string &scratch) const
{
    if (!isValidCell(row, col))
        return {};
    // The returned view may point into `scratch`, so the caller keeps `scratch` alive while using
    // it.
    return m_texts.view(m_rows[std::size_t(row)].slot, col, scratch);
}

bool FlexGrid::setTextMatrix(int row, int col, const QString &text)
{
    return setTextMatrix(row, col, QStringView(text));
}

bool FlexGrid::setTextMatrix(int row, int col, QStringView text)
{
    if (!isValidCell(row, col))
        return false;
    RowData &r = m_rows[std::size_t(row)];
    // Writing the text a cell already has neither allocates a slot nor emits dataChanged; writing
    // "" into a blank row stops here.
    if (m_texts.equals(r.slot, col, text))
        return true; // unchanged; a blank row stays without storage
    if (r.slot == CellTextStore::BlankSlot)
        r.slot = m_texts.allocate();
    m_texts.setText(r.slot, col, text);
    // Announces the write now, or records it in the dirty box while Redraw is off.
    cellWritten(row, col);
    return true;
}

void FlexGrid::cellWritten(int row, int col)
{
    if (m_redraw) {
        const QModelIndex i = index(row, col);
        Q_EMIT dataChanged(i, i, { Qt::DisplayRole, Qt::EditRole });
        return;
    }
    // top > bottom marks an empty box; the first write sets it to that single cell.
    if (m_dirtyTop > m_dirtyBottom) {
        m_dirtyTop = m_dirtyBottom = row;
        m_dirtyLeft = m_dirtyRight = col;
        return;
    }
    // Later writes grow the box to the smallest rectangle holding all of them, so one dataChanged
    // at setRedraw covers every write.
    m_dirtyTop = std::min(m_dirtyTop, row);
    m_dirtyBottom = std::max(m_dirtyBottom, row);
    m_dirtyLeft = std::min(m_dirtyLeft, col);
    m_dirtyRight = std::max(m_dirtyRight, col);
}

void FlexGrid::notifyCells(int top, int left, int bottom, int right, const QList<int> &roles)
{
    // Empty or negative ranges are dropped; this covers ranges built from a zero count, such as a
    // bottom of -1 when there are no fixed rows.
    if (top > bottom || left > right || top < 0 || left < 0)
        return;
    if (!m_redraw) {
        if (m_dirtyTop > m_dirtyBottom) {
            m_dirtyTop = top, m_dirtyLeft = left, m_dirtyBottom = bottom, m_dirtyRight = right;
        } else {
            m_dirtyTop = std::min(m_dirtyTop, top);
            m_dirtyLeft = std::min(m_dirtyLeft, left);
            m_dirtyBottom = std::max(m_dirtyBottom, bottom);
            m_dirtyRight = std::max(m_dirtyRight, right);
        }
        return;
    }
    // An empty roles list means all roles to the view.
    Q_EMIT dataChanged(index(top, left), index(bottom, right), roles);
}

void FlexGrid::releaseRows(int first, int last)
{
    for (int r = first; r <= last; ++r) {
        // Each slot goes back to the store, and the row is marked blank so it is never read
        // through a slot it no longer owns.
        m_texts.release(m_rows[std::size_t(r)].slot);
        m_rows[std::size_t(r)].slot = CellTextStore::BlankSlot;
    }
}

// ---- current cell ----

bool FlexGrid::moveCurrentCell(int row, int col)
{
    // Setting the current cell to itself emits nothing; every real change emits RowColChange then
    // EnterCell, in that order.
    if (row == m_row && col == m_col)
        return true;
    m_row = row;
    m_col = col;
    Q_EMIT RowColChange();
    Q_EMIT EnterCell();
    return true;
}

void FlexGrid::clampCurrentCell()
{
    // The upper bound uses max(0, count - 1) so std::clamp always gets lo <= hi; with no rows or
    // columns the current cell becomes 0.
    const int row = std::clamp(m_row, 0, std::max(0, Rows() - 1));
    const int col = std::clamp(m_col, 0, std::max(0, m_cols - 1));
    m_topRow = std::clamp(m_topRow, 0, std::max(0, Rows() - 1));
    m_leftCol = std::clamp(m_leftCol, 0, std::max(0, m_cols - 1));
    // Signals fire only when clamping actually moved the cell.
    moveCurrentCell(row, col);
}

bool FlexGrid::setRow(int row)
{
    // Range checks here and in setCol and setCurrentCell keep moveCurrentCell from ever seeing an
    // impossible cell except after clamping an empty grid.
    if (row < 0 || row >= Rows())
        return false;
    return moveCurrentCell(row, m_col);
}

bool FlexGrid::setCol(int col)
{
    if (col < 0 || col >= m_cols)
        return false;
    return moveCurrentCell(m_row, col);
}

bool FlexGrid::setCurrentCell(int row, int col)
{
    if (!isValidCell(row, col))
        return false;
    return moveCurrentCell(row, col);
}

void FlexGrid::setTopRow(int row)
{
    // Out-of-range and unchanged rows are ignored silently; only a real change emits
    // topRowChanged.
    if (row < 0 || row >= Rows() || row == m_topRow)
        return;
    m_topRow = row;
    Q_EMIT topRowChanged(row);
}

void FlexGrid::setLeftCol(int col)
{
    if (col < 0 || col >= m_cols)
        return;
    // Stored without a signal.
    m_leftCol = col;
}

void FlexGrid::setMouseCell(int row, int col)
{
    // Stored unchecked; the view sets it as the mouse moves.
    m_mouseRow = row;
    m_mouseCol = col;
}

// ---- titles and rows ----

void FlexGrid::setFormatString(const QString &format)
{
    // The format string is stored even when empty, and FormatString returns it as given.
    m_formatString = format;
    if (format.isEmpty())
        return;
    // Example: "<Name|>Qty" on a 1-column grid raises Cols to 2, sets column 0 left, column 1
    // right, and writes "Name" and "Qty" into row 0.
    const QStringList titles = formatTitles(format);
    // More titles than columns add columns; fewer leave the others alone, so that assigning
    // the same format again (as Clear does) never drops a column.
    if (titles.size() > m_cols)
        setCols(int(titles.size()));
    for (int c = 0; c < titles.size(); ++c) {
        QString title = titles.at(c);
        // The mark sets both the ordinary and the fixed alignment; a title without a mark leaves
        // the column's alignments as they were.
        const short alignment = takeAlignmentMark(title);
        if (alignment >= 0) {
            m_columns[c].alignment = alignment;
            m_columns[c].fixedAlignment = alignment;
        }
        // Without a measure, "Name" gets 4 * 90 + 120 = 480 twips; the width is marked fitted so
        // font changes refit it.
        m_columns[c].width = titleWidth(title);
        m_columns[c].widthFromFormat = true;
        // With no rows the titles only set widths and alignments.
        if (Rows() > 0)
            setTextMatrix(0, c, title);
    }
    // Titles can change alignment in any column, so every cell's alignment role is announced, then
    // the widths through layoutValuesChanged.
    notifyCells(0, 0, Rows() - 1, m_cols - 1, { Qt::TextAlignmentRole });
    Q_EMIT layoutValuesChanged();
}

void FlexGrid::setTitleWidthMeasure(TitleWidthMeasure measure)
{
    m_titleWidthMeasure = std::move(measure);
    // An empty function refits nothing, so the widths measured last stay.
    if (m_titleWidthMeasure)
        refitTitleWidths();
}

int FlexGrid::titleWidth(const QString &title) const
{
    // Negative measures are raised to 0.
    if (m_titleWidthMeasure)
        return std::max(0, m_titleWidthMeasure(title, m_Font));
    return int(title.size()) * TitleCharWidth + TitleMargin;
}

bool FlexGrid::isWidthFromFormat(int col) const
{
    return col >= 0 && col < m_cols && m_columns.at(col).widthFromFormat;
}

void FlexGrid::refitTitleWidths()
{
    // The titles as the format string gave them: row 0 may have been written since.
    const QStringList titles = formatTitles(m_formatString);
    bool changed = false;
    // Columns beyond the titles, or without a fitted width, keep their widths.
    for (int c = 0; c < m_cols && c < titles.size(); ++c) {
        ColumnData &column = m_columns[c];
        if (!column.widthFromFormat)
            continue;
        QString title = titles.at(c);
        // The alignment mark is stripped only to measure the title; the columns' alignments are
        // not touched here.
        takeAlignmentMark(title);
        const int width = titleWidth(title);
        if (column.width != width) {
            column.width = width;
            changed = true;
        }
    }
    // Only a real change in some width emits layoutValuesChanged.
    if (changed)
        Q_EMIT layoutValuesChanged();
}

bool FlexGrid::AddItem(const QString &item, int index)
{
    const int rows = Rows();
    if (index == -1)
        index = rows;
    // Example: with 4 rows, indexes 0..4 and -1 are accepted; 4 and -1 both append.
    if (index < 0 || index > rows)
        return false;
    RowData row;
    const QVector<QString> cells = splitItem(item, m_cols);
    // The texts are written into the store before the row is announced, so the inserted row is
    // complete when views first read it; a row with no cells gets no slot.
    if (!cells.isEmpty()) {
        row.slot = m_texts.allocate();
        for (int c = 0; c < cells.size(); ++c)
            m_texts.setText(row.slot, c, cells.at(c));
    }
    beginInsertRows(QModelIndex(), index, index);
    m_rows.insert(std::size_t(index), row);
    endInsertRows();
    // An insert at or above the dirty box's bottom row pushes it down by one so the box still
    // reaches the written cells that moved.
    if (m_dirtyTop <= m_dirtyBottom && index <= m_dirtyBottom)
        m_dirtyBottom += 1;
    return true;
}

bool FlexGrid::RemoveItem(int index)
{
    // Fixed rows cannot be removed.
    if (index < m_fixedRows || index >= Rows())
        return false;
    beginRemoveRows(QModelIndex(), index, index);
    releaseRows(index, index);
    m_rows.erase(std::size_t(index));
    endRemoveRows();
    // The dirty box and the current cell are re-bounded as after setRows.
    if (m_dirtyBottom >= Rows())
        m_dirtyBottom = Rows() - 1;
    clampCurrentCell();
    return true;
}

void FlexGrid::Clear()
{
    // Every row forgets its slot before the store is emptied, so no row keeps a slot number of the
    // cleared store; heights and merge flags stay.
    for (RowData &row : m_rows)
        row.slot = CellTextStore::BlankSlot;
    m_texts.clear();
    notifyCells(0, 0, Rows() - 1, m_cols - 1, { Qt::DisplayRole, Qt::EditRole });
}

void FlexGrid::setSort(int order)
{
    m_sort = order;
    // Any value is stored; only 1..8 sort, and they sort once, now, by the current column.
    if (order >= SortGenericAscending && order <= SortStringDescending)
        sortRows(order);
}

void FlexGrid::sortRows(int order)
{
    const int first = m_fixedRows;
    const int count = Rows() - first;
    // Fewer than two scrollable rows, or a current column out of range, leaves the rows as they
    // are.
    if (count < 2 || m_col < 0 || m_col >= m_cols)
        return;
    QVector<SortKey> keys(count);
    // Only the generic and numeric orders (1..4) read numbers, sparing the parse for the string
    // orders.
    const bool needsNumber = order <= SortNumericDescending;
    for (int i = 0; i < count; ++i) {
        keys[i].text = TextMatrix(first + i, m_col);
        if (needsNumber)
            keys[i].number = NumberText::read(keys[i].text);
    }
    // Even orders (2, 4, 6, 8) are descending.
    const bool descending = order % 2 == 0;
    QVector<int> perm(count); // perm[new position] = old position
    std::iota(perm.begin(), perm.end(), 0);
    // Descending uses c > 0 rather than reversing an ascending result, so rows with equal keys
    // keep their order in both directions.
    std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) {
        const int c = compareKeys(keys.at(a), keys.at(b), order);
        return descending ? c > 0 : c < 0;
    });

    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Inverts perm: newPositionOf[old] = new. Example: texts [b, a, c] ascending give perm [1, 0,
    // 2] and newPositionOf [1, 0, 2].
    QVector<int> newPositionOf(count);
    for (int i = 0; i < count; ++i)
        newPositionOf[perm.at(i)] = i;
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (const QModelIndex &p : persistent) {
        const int r = p.row();
        // Persistent indexes in fixed rows stay put; the others follow their row to its new
        // position.
        moved.append(r >= first ? index(first + newPositionOf.at(r - first), p.column()) : p);
    }
    changePersistentIndexList(persistent, moved);
    // The rows are gathered into a copy first because perm reads old positions that the in-place
    // copy would overwrite.
    std::vector<RowData> sorted;
    sorted.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        sorted.push_back(m_rows[std::size_t(first + perm.at(i))]);
    std::copy(sorted.begin(), sorted.end(), m_rows.begin() + first);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

FlexGrid::Contents FlexGrid::takeContents()
{
    Contents taken;
    taken.m_row = m_row;
    taken.m_col = m_col;
    taken.m_topRow = m_topRow;
    // The grid keeps its row count and each row's height and merge flag; only slots and texts
    // leave.
    LargeArray<RowData> blank;
    blank.resize(m_rows.size());
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        blank[r].height = m_rows[r].height;
        blank[r].merge = m_rows[r].merge;
    }
    taken.m_rows = std::exchange(m_rows, std::move(blank));
    // A fresh store replaces the taken one and needs the current column count before any write.
    taken.m_texts = std::exchange(m_texts, CellTextStore());
    m_texts.setColumnCount(m_cols);
    // No rows are added or removed, so a change of display data over every cell is enough.
    notifyCells(0, 0, Rows() - 1, m_cols - 1, { Qt::DisplayRole, Qt::EditRole });
    return taken;
}

void FlexGrid::restoreContents(Contents &&contents)
{
    // The argument is moved from and then reset, so the caller's Contents is left empty.
    Contents restored = std::move(contents);
    contents = Contents();
    // The row count may differ from the current one, so the change is announced as a model reset
    // rather than as inserts and removals.
    beginResetModel();
    m_rows = std::move(restored.m_rows);
    m_texts = std::move(restored.m_texts);
    // Brings the restored texts to the current column count: extra columns are dropped, missing
    // ones come back blank.
    m_texts.setColumnCount(m_cols);
    if (m_fixedRows > Rows())
        m_fixedRows = Rows();
    // A reset already repaints everything, so pending dirty cells are forgotten.
    m_dirtyTop = m_dirtyLeft = 1;
    m_dirtyBottom = m_dirtyRight = 0;
    endResetModel();
    // The saved top row and current cell are clamped into the restored counts, and the move is
    // announced only after the reset ends.
    m_topRow = std::clamp(restored.m_topRow, 0, std::max(0, Rows() - 1));
    const int row = std::clamp(restored.m_row, 0, std::max(0, Rows() - 1));
    const int col = std::clamp(restored.m_col, 0, std::max(0, m_cols - 1));
    moveCurrentCell(row, col);
    Q_EMIT topRowChanged(m_topRow);
}

void FlexGrid::setRedraw(bool redraw)
{
    if (redraw == m_redraw)
        return;
    m_redraw = redraw;
    // Turning Redraw off only sets the flag; writes then gather in the dirty box.
    if (!redraw)
        return;
    // The box is clipped to the current counts, since rows or columns may have been removed while
    // Redraw was off.
    const int bottom = std::min(m_dirtyBottom, Rows() - 1);
    const int right = std::min(m_dirtyRight, m_cols - 1);
    if (m_dirtyTop <= bottom && m_dirtyLeft <= right)
        Q_EMIT dataChanged(index(m_dirtyTop, m_dirtyLeft), index(bottom, right));
    // Back to an empty box (top > bottom).
    m_dirtyTop = m_dirtyLeft = 1;
    m_dirtyBottom = m_dirtyRight = 0;
}

// ---- layout ----

int FlexGrid::ColWidth(int col) const
{
    // Out-of-range columns read as width 0.
    return col >= 0 && col < m_cols ? m_columns.at(col).width : 0;
}

bool FlexGrid::setColWidth(int col, int width)
{
    if (col < 0 || col >= m_cols)
        return false;
    // MSFlexGrid takes -1 for "the default width".
    if (width < 0)
        width = DefaultColWidth;
    // Example: column width 480 fitted from the titles; setColWidth(col, 480) keeps it fitted,
    // setColWidth(col, 500) makes it the caller's.
    ColumnData &column = m_columns[col];
    // The same width again (Clear giving every column its width back) keeps a fitted
    // column fitted; another width is the caller's own and stays through font changes.
    if (column.width == width)
        return true;
    column.width = width;
    column.widthFromFormat = false;
    Q_EMIT layoutValuesChanged();
    return true;
}

void FlexGrid::setFont(const QFont &font)
{
    // An unchanged font emits nothing and refits nothing.
    if (m_Font == font)
        return;
    m_Font = font;
    Q_EMIT appearanceChanged();
    // Refitting after the appearance signal updates only the fitted widths and signals
    // layoutValuesChanged only if one changed.
    refitTitleWidths();
}

int FlexGrid::RowHeight(int row) const
{
    if (row < 0 || row >= Rows())
        return 0;
    const int h = m_rows[std::size_t(row)].height;
    // A row without its own height gets 240 twips; the minimum then raises any smaller height.
    // Example: height 100 with RowHeightMin 200 gives 200.
    return std::max(h < 0 ? DefaultRowHeight : h, m_rowHeightMin);
}

bool FlexGrid::setRowHeight(int row, int height)
{
    if (row < 0 || row >= Rows())
        return false;
    // Any negative height is stored as -1, the default.
    m_rows[std::size_t(row)].height = height < 0 ? -1 : height;
    Q_EMIT layoutValuesChanged();
    return true;
}

void FlexGrid::setRowHeightMin(int height)
{
    // Negative minimums become 0.
    m_rowHeightMin = std::max(0, height);
    Q_EMIT layoutValuesChanged();
}

short FlexGrid::ColAlignment(int col) const
{
    // Out-of-range columns read as alignment 0.
    return col >= 0 && col < m_cols ? m_columns.at(col).alignment : short(0);
}

bool FlexGrid::setColAlignment(int col, short alignment)
{
    if (col < 0 || col >= m_cols)
        return false;
    m_columns[col].alignment = alignment;
    // Only the non-fixed rows of the column use this alignment in data(), so only they are
    // announced.
    notifyCells(m_fixedRows, col, Rows() - 1, col, { Qt::TextAlignmentRole });
    return true;
}

short FlexGrid::FixedAlignment(int col) const
{
    return col >= 0 && col < m_cols ? m_columns.at(col).fixedAlignment : short(0);
}

bool FlexGrid::setFixedAlignment(int col, short alignment)
{
    if (col < 0 || col >= m_cols)
        return false;
    m_columns[col].fixedAlignment = alignment;
    // With no fixed rows the range is 0..-1 and notifyCells ignores it.
    notifyCells(0, col, m_fixedRows - 1, col, { Qt::TextAlignmentRole });
    return true;
}

bool FlexGrid::MergeCol(int col) const
{
    return col >= 0 && col < m_cols && m_columns.at(col).merge;
}

bool FlexGrid::setMergeCol(int col, bool merge)
{
    if (col < 0 || col >= m_cols)
        return false;
    // Merge flags are stored only; no signal.
    m_columns[col].merge = merge;
    return true;
}

bool FlexGrid::MergeRow(int row) const
{
    return row >= 0 && row < Rows() && m_rows[std::size_t(row)].merge;
}

bool FlexGrid::setMergeRow(int row, bool merge)
{
    if (row < 0 || row >= Rows())
        return false;
    // Row merge flags are stored only, like column merge flags; no signal.
    m_rows[std::size_t(row)].merge = merge;
    return true;
}

namespace {

/// Where row or column `index` starts, from the grid's edge: past the fixed lines before it,
/// then the lines from the first one scrolled into view (a line scrolled out before it lies
/// at a negative position). `size` gives a line's height or width.
template <typename Size> int linePosition(int index, int fixed, int first, Size size)
{
    // Fixed lines before `index` always count. Example: 1 fixed row, top row 3, heights 240: row 5
    // starts at 240 + 240 + 240 = 720, and row 1 at 240 - 240 - 240 = -240.
    int pos = 0;
    for (int i = 0; i < fixed && i < index; ++i)
        pos += size(i);
    if (index < fixed)
        return pos;
    if (index >= first) {
        // Starting at max(first, fixed) keeps a top row inside the fixed area from counting fixed
        // lines twice.
        for (int i = std::max(first, fixed); i < index; ++i)
            pos += size(i);
    } else {
        for (int i = index; i < first; ++i)
            pos -= size(i);
    }
    return pos;
}

} // namespace

int FlexGrid::RowPos(int row) const
{
    if (row < 0 || row >= Rows())
        return 0;
    // Heights come from RowHeight, so defaults and RowHeightMin shape the positions.
    return linePosition(row, m_fixedRows, m_topRow, [this](int r) { return RowHeight(r); });
}

int FlexGrid::ColPos(int col) const
{
    if (col < 0 || col >= m_cols)
        return 0;
    return linePosition(col, m_fixedCols, m_leftCol, [this](int c) { return ColWidth(c); });
}

bool FlexGrid::RowIsVisible(int row) const
{
    if (row < 0 || row >= Rows())
        return false;
    if (row < m_fixedRows)
        return true;
    if (row < m_topRow)
        return false;
    // With no known height (0 or less) every row from TopRow on counts as visible; otherwise a row
    // is visible if it starts above the bottom edge, even partly shown.
    return m_geometry.height() <= 0 || RowPos(row) < m_geometry.height();
}

bool FlexGrid::ColIsVisible(int col) const
{
    if (col < 0 || col >= m_cols)
        return false;
    if (col < m_fixedCols)
        return true;
    if (col < m_leftCol)
        return false;
    // Same rule for columns against the stored width.
    return m_geometry.width() <= 0 || ColPos(col) < m_geometry.width();
}

QRect FlexGrid::cellRect() const
{
    // With no valid current cell the result is an empty rectangle.
    if (!isValidCell(m_row, m_col))
        return {};
    // The view's provider, when installed, replaces the computed rectangle.
    if (m_cellRectProvider)
        return m_cellRectProvider(m_row, m_col);
    // Computed from stored positions, so it follows TopRow and LeftCol scrolling.
    return QRect(ColPos(m_col), RowPos(m_row), ColWidth(m_col), RowHeight(m_row));
}

void FlexGrid::setCellRectProvider(std::function<QRect(int, int)> provider)
{
    m_cellRectProvider = std::move(provider);
}

void FlexGrid::setGeometry(const QRect &twips)
{
    // Stored as given; RowIsVisible and ColIsVisible read its height and width.
    m_geometry = twips;
}

void FlexGrid::SetFocus()
{
    // The model only signals; the view connected to focusRequested takes the focus.
    Q_EMIT focusRequested();
}
