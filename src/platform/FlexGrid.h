#pragma once

#include "CellTextStore.h"
#include "LargeArray.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QRect>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <vector>

/// One row of a FlexGrid: where its texts are and its own layout.
struct FlexGridRow
{
    CellTextStore::Slot slot = CellTextStore::BlankSlot; ///< its texts; blank until written
    int height = -1; ///< -1: the default height
    bool merge = false;
};

/// The appearance values of a FlexGrid, with the values of a new grid.
struct FlexGridLook
{
    bool AllowBigSelection = true;
    int AllowUserResizing = 0;
    int Appearance = 1;
    quint32 BackColor = 0x80000005u;
    quint32 BackColorBkg = 0x808080u;
    quint32 BackColorFixed = 0x8000000Fu;
    quint32 BackColorSel = 0x8000000Du;
    int BorderStyle = 1;
    quint32 CellBackColor = 0u;
    bool CellFontBold = false;
    bool CellFontItalic = false;
    float CellFontSize = 8.25f;
    quint32 CellForeColor = 0u;
    QVariant CellPicture = QVariant();
    short CellPictureAlignment = 0;
    int FocusRect = 1;
    quint32 ForeColor = 0x80000008u;
    quint32 ForeColorFixed = 0x80000012u;
    quint32 ForeColorSel = 0x8000000Eu;
    quint32 GridColor = 0xC0C0C0u;
    quint32 GridColorFixed = 0u;
    int GridLines = 1;
    int GridLinesFixed = 2;
    short GridLineWidth = 1;
    int MergeCells = 0;
    int PictureType = 0;
    int TextStyle = 0;
    int TextStyleFixed = 0;
};

/// The flex grid component: a table of cell texts with fixed (title) rows and columns, a
/// current cell and the layout values a grid view needs. It is a QAbstractTableModel, so the
/// QTableView that shows it reads the same object that the controls write.
///
/// Every row and column counts, the fixed ones included: row 0 is the first fixed row. An
/// impossible cell (negative, or beyond the counts) is never undefined behaviour: reads give
/// "" with *ok false, writes return false and change nothing.
///
/// Storage: the texts are packed column by column in a CellTextStore; a row holds only the
/// number of its slot there (none until it gets a non-empty text) and its layout, so rows
/// are inserted, removed and sorted by moving 12 bytes each, blank rows cost no texts, and a
/// million filled rows cost about the bytes of the texts they show.
class FlexGrid : public QAbstractTableModel
{
    Q_OBJECT

public:
    using Look = FlexGridLook;
    /// MSFlexGrid's alignment codes (ColAlignment, FixedAlignment).
    enum Alignment : short {
        AlignLeftTop = 0,
        AlignLeftCenter = 1,
        AlignLeftBottom = 2,
        AlignCenterTop = 3,
        AlignCenterCenter = 4,
        AlignCenterBottom = 5,
        AlignRightTop = 6,
        AlignRightCenter = 7,
        AlignRightBottom = 8,
        AlignGeneral = 9, ///< text left, numbers right, centred vertically
    };
    /// Values of Sort. Generic: cells that read as numbers in the Brazilian convention
    /// ("1.234,5") compare as numbers and come before every other text; other texts compare
    /// case-insensitively, then case-sensitively. Numeric: a text that is not a number
    /// counts as 0. Every sort is stable: equal keys keep their order.
    enum SortOrder : int {
        SortNone = 0,
        SortGenericAscending = 1,
        SortGenericDescending = 2,
        SortNumericAscending = 3,
        SortNumericDescending = 4,
        SortStringNoCaseAscending = 5,
        SortStringNoCaseDescending = 6,
        SortStringAscending = 7,
        SortStringDescending = 8,
    };
    static constexpr int DefaultColWidth = 960; ///< twips, a new column
    static constexpr int DefaultRowHeight = 240; ///< twips, a row without its own height
    /// Nominal width of one title character (twips) used by FormatString to fit a column to
    /// its title, plus the margin of the cell, when no title width measure is installed
    /// (headless: there are no fonts to measure with).
    static constexpr int TitleCharWidth = 90;
    static constexpr int TitleMargin = 120;
    /// The width in twips that a column needs to show a title in a font, its cell's margins
    /// included.
    using TitleWidthMeasure = std::function<int(const QString &title, const QFont &font)>;

    explicit FlexGrid(QObject *parent = nullptr);

    // ---- QAbstractItemModel ----
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // ---- cell store ----
    int Rows() const { return static_cast<int>(m_rows.size()); }
    /// Raising appends blank rows, lowering drops the last ones; false for a negative count.
    bool setRows(int rows);
    /// Room for `rows` rows, and for `textBytes[c]` more bytes of text in column c, so that
    /// a fill of that many rows grows nothing on the way; only the capacity changes.
    void reserve(int rows, const QList<qint64> &textBytes);
    int Cols() const { return m_cols; }
    bool setCols(int cols);
    int FixedRows() const { return m_fixedRows; }
    /// Refused (false) when negative or not below Rows.
    bool setFixedRows(int fixedRows);
    int FixedCols() const { return m_fixedCols; }
    bool setFixedCols(int fixedCols);

    bool isValidCell(int row, int col) const
    {
        return row >= 0 && col >= 0 && row < Rows() && col < m_cols;
    }
    /// The text of a cell; "" and *ok false for an impossible cell.
    QString TextMatrix(int row, int col, bool *ok = nullptr) const;
    /// False, and nothing written, for an impossible cell.
    bool setTextMatrix(int row, int col, const QString &text);
    bool setTextMatrix(int row, int col, QStringView text);
    /// TextMatrix as a view, without a string made per cell ("" for an impossible cell);
    /// see CellTextStore::view for how long it stays valid.
    QStringView viewTextMatrix(int row, int col, std::u16string &scratch) const;
    /// The current cell's text.
    QString Text() const { return TextMatrix(m_row, m_col); }
    bool setText(const QString &text) { return setTextMatrix(m_row, m_col, text); }

    // ---- current cell ----
    int Row() const { return m_row; }
    int Col() const { return m_col; }
    /// False for a row outside 0..Rows-1. A change raises RowColChange and EnterCell.
    bool setRow(int row);
    bool setCol(int col);
    /// Both at once (a click): one RowColChange and one EnterCell when the cell changes.
    bool setCurrentCell(int row, int col);
    int TopRow() const { return m_topRow; }
    void setTopRow(int row);
    int LeftCol() const { return m_leftCol; }
    void setLeftCol(int col);
    int MouseRow() const { return m_mouseRow; }
    int MouseCol() const { return m_mouseCol; }
    /// Set by the view as the mouse moves.
    void setMouseCell(int row, int col);

    // ---- titles and rows ----
    QString FormatString() const { return m_formatString; }
    /// "|" between columns; "<" left, "^" centred, ">" right before a title. Raises Cols to
    /// the number of titles (never lowers it) and sets the texts of row 0, the alignments
    /// and the widths that fit the titles (their blanks included) in Font, through the
    /// title width measure or, without one, by the nominal estimate. An empty text changes
    /// nothing but the stored value.
    void setFormatString(const QString &format);
    /// Installs the measure FormatString fits its titles with; installing one refits the
    /// widths the format string set. Removing it (an empty function) keeps the widths.
    void setTitleWidthMeasure(TitleWidthMeasure measure);
    /// The width FormatString gives a title in the current font.
    int titleWidth(const QString &title) const;
    /// True while the column's width is the one the format string fitted: a later change of
    /// Font or of the measure refits it. An explicit ColWidth that changes the width ends it.
    bool isWidthFromFormat(int col) const;
    /// Inserts a row at index (-1 or Rows: at the end); item holds the cells' texts
    /// separated by tabs. False, nothing inserted, for an index outside -1..Rows.
    bool AddItem(const QString &item = QString(), int index = -1);
    /// False for a fixed row or a row beyond the last.
    bool RemoveItem(int index);
    /// Empties every cell, fixed ones too; keeps the counts and the layout.
    void Clear();
    int Sort() const { return m_sort; }
    /// Sorts the non-fixed rows by the current column (see SortOrder); other values are
    /// stored and do nothing.
    void setSort(int order);

    /// Every cell's text and every row's layout, taken out of the grid whole so that an
    /// operation that replaces them (the reopen of a file) can put them back when it is
    /// cancelled. Moving them costs nothing whatever the number of rows.
    class Contents
    {
    public:
        bool isEmpty() const { return m_rows.empty(); }

    private:
        friend class FlexGrid;
        LargeArray<FlexGridRow> m_rows;
        CellTextStore m_texts;
        int m_row = 0, m_col = 0, m_topRow = 0;
    };
    /// Takes the texts and row layout out, leaving as many rows, blank and with their
    /// heights, and the current cell where it was.
    Contents takeContents();
    /// Puts back what takeContents took, rows, texts, current cell and top row, in place of
    /// whatever the grid holds now (announced as a reset of the model). Columns beyond the
    /// current count are dropped, missing ones come back blank.
    void restoreContents(Contents &&contents);

    /// False while filling in bulk: cell writes send no dataChanged; true again sends one
    /// dataChanged over everything written meanwhile. Row and column insertions and
    /// removals are always announced, as the model rules require.
    bool Redraw() const { return m_redraw; }
    void setRedraw(bool redraw);

    // ---- layout (twips) ----
    int ColWidth(int col) const;
    /// False for a column out of range. Writing the width a column already has changes
    /// nothing (a fitted width stays fitted).
    bool setColWidth(int col, int width);
    int RowHeight(int row) const;
    bool setRowHeight(int row, int height);
    int RowHeightMin() const { return m_rowHeightMin; }
    void setRowHeightMin(int height);
    short ColAlignment(int col) const;
    bool setColAlignment(int col, short alignment);
    short FixedAlignment(int col) const;
    bool setFixedAlignment(int col, short alignment);
    bool MergeCol(int col) const;
    bool setMergeCol(int col, bool merge);
    bool MergeRow(int row) const;
    bool setMergeRow(int row, bool merge);
    /// MSFlexGrid's RowPosition moves a row; the controls only read it back as stored.
    int RowPosition(int row) const { return row >= 0 && row < Rows() ? row : 0; }
    int RowPos(int row) const;
    int ColPos(int col) const;
    bool RowIsVisible(int row) const;
    bool ColIsVisible(int col) const;

    /// The current cell's rectangle in twips within the grid. The view installs a provider
    /// with its real geometry; without one, the rectangle follows the stored widths and
    /// heights from TopRow and LeftCol.
    int CellLeft() const { return cellRect().left(); }
    int CellTop() const { return cellRect().top(); }
    int CellWidth() const { return cellRect().width(); }
    int CellHeight() const { return cellRect().height(); }
    QRect cellRect() const;
    void setCellRectProvider(std::function<QRect(int row, int col)> provider);

    // ---- as a placed control ----
    int Top() const { return m_geometry.top(); }
    int Left() const { return m_geometry.left(); }
    int Width() const { return m_geometry.width(); }
    int Height() const { return m_geometry.height(); }
    /// Position and size within the owning control, twips.
    void setGeometry(const QRect &twips);
    int TabIndex() const { return m_tabIndex; }
    void setTabIndex(int index) { m_tabIndex = index; }
    /// Asks the view to take the focus (focusRequested).
    void SetFocus();

    // ---- appearance: values kept with the owning control and read by the view ----
    bool AllowBigSelection() const { return m_look.AllowBigSelection; }
    void setAllowBigSelection(bool value) { setLook(&Look::AllowBigSelection, value); }
    int AllowUserResizing() const { return m_look.AllowUserResizing; }
    void setAllowUserResizing(int value) { setLook(&Look::AllowUserResizing, value); }
    int Appearance() const { return m_look.Appearance; }
    void setAppearance(int value) { setLook(&Look::Appearance, value); }
    quint32 BackColor() const { return m_look.BackColor; }
    void setBackColor(quint32 value) { setLook(&Look::BackColor, value); }
    quint32 BackColorBkg() const { return m_look.BackColorBkg; }
    void setBackColorBkg(quint32 value) { setLook(&Look::BackColorBkg, value); }
    quint32 BackColorFixed() const { return m_look.BackColorFixed; }
    void setBackColorFixed(quint32 value) { setLook(&Look::BackColorFixed, value); }
    quint32 BackColorSel() const { return m_look.BackColorSel; }
    void setBackColorSel(quint32 value) { setLook(&Look::BackColorSel, value); }
    int BorderStyle() const { return m_look.BorderStyle; }
    void setBorderStyle(int value) { setLook(&Look::BorderStyle, value); }
    quint32 CellBackColor() const { return m_look.CellBackColor; }
    void setCellBackColor(quint32 value) { setLook(&Look::CellBackColor, value); }
    bool CellFontBold() const { return m_look.CellFontBold; }
    void setCellFontBold(bool value) { setLook(&Look::CellFontBold, value); }
    bool CellFontItalic() const { return m_look.CellFontItalic; }
    void setCellFontItalic(bool value) { setLook(&Look::CellFontItalic, value); }
    float CellFontSize() const { return m_look.CellFontSize; }
    void setCellFontSize(float value) { setLook(&Look::CellFontSize, value); }
    quint32 CellForeColor() const { return m_look.CellForeColor; }
    void setCellForeColor(quint32 value) { setLook(&Look::CellForeColor, value); }
    QVariant CellPicture() const { return m_look.CellPicture; }
    void setCellPicture(const QVariant &value) { setLook(&Look::CellPicture, value); }
    short CellPictureAlignment() const { return m_look.CellPictureAlignment; }
    void setCellPictureAlignment(short value) { setLook(&Look::CellPictureAlignment, value); }
    int FocusRect() const { return m_look.FocusRect; }
    void setFocusRect(int value) { setLook(&Look::FocusRect, value); }
    quint32 ForeColor() const { return m_look.ForeColor; }
    void setForeColor(quint32 value) { setLook(&Look::ForeColor, value); }
    quint32 ForeColorFixed() const { return m_look.ForeColorFixed; }
    void setForeColorFixed(quint32 value) { setLook(&Look::ForeColorFixed, value); }
    quint32 ForeColorSel() const { return m_look.ForeColorSel; }
    void setForeColorSel(quint32 value) { setLook(&Look::ForeColorSel, value); }
    quint32 GridColor() const { return m_look.GridColor; }
    void setGridColor(quint32 value) { setLook(&Look::GridColor, value); }
    quint32 GridColorFixed() const { return m_look.GridColorFixed; }
    void setGridColorFixed(quint32 value) { setLook(&Look::GridColorFixed, value); }
    int GridLines() const { return m_look.GridLines; }
    void setGridLines(int value) { setLook(&Look::GridLines, value); }
    int GridLinesFixed() const { return m_look.GridLinesFixed; }
    void setGridLinesFixed(int value) { setLook(&Look::GridLinesFixed, value); }
    short GridLineWidth() const { return m_look.GridLineWidth; }
    void setGridLineWidth(short value) { setLook(&Look::GridLineWidth, value); }
    int MergeCells() const { return m_look.MergeCells; }
    void setMergeCells(int value) { setLook(&Look::MergeCells, value); }
    int PictureType() const { return m_look.PictureType; }
    void setPictureType(int value) { setLook(&Look::PictureType, value); }
    int TextStyle() const { return m_look.TextStyle; }
    void setTextStyle(int value) { setLook(&Look::TextStyle, value); }
    int TextStyleFixed() const { return m_look.TextStyleFixed; }
    void setTextStyleFixed(int value) { setLook(&Look::TextStyleFixed, value); }

public:
public:
    QFont Font() const { return m_Font; }
    /// Also refits the widths the format string set to the new font.
    void setFont(const QFont &font);

    /// A colour number as stored (red in the low byte); system colours (0x80000000 + index)
    /// give an invalid QColor, left to the view's palette.
    static QVariant colorFromNumber(quint32 number);

Q_SIGNALS:
    /// The current cell changed (by code or by the user).
    void RowColChange();
    /// A cell was entered; follows RowColChange.
    void EnterCell();
    void focusRequested();
    void topRowChanged(int row);
    void appearanceChanged();
    void layoutValuesChanged();

private:
    using RowData = FlexGridRow;
    struct ColumnData
    {
        int width = DefaultColWidth;
        short alignment = AlignLeftTop;
        short fixedAlignment = AlignLeftTop;
        bool merge = false;
        bool widthFromFormat = false; ///< the width is the one FormatString fitted
    };

    template <typename T> void setLook(T Look::*value, const T &newValue)
    {
        if (m_look.*value == newValue)
            return;
        m_look.*value = newValue;
        Q_EMIT appearanceChanged();
    }
    void refitTitleWidths();
    void cellWritten(int row, int col);
    void notifyCells(int top, int left, int bottom, int right, const QList<int> &roles = {});
    void clampCurrentCell();
    bool moveCurrentCell(int row, int col);
    void sortRows(int order);

    void releaseRows(int first, int last);

    /// On large pages, grown by moving pages: a million rows take a dozen page faults.
    LargeArray<RowData> m_rows;
    CellTextStore m_texts;
    QVector<ColumnData> m_columns;
    int m_cols = 0;
    int m_fixedRows = 1;
    int m_fixedCols = 1;
    int m_row = 1;
    int m_col = 1;
    int m_topRow = 1;
    int m_leftCol = 1;
    int m_mouseRow = 0;
    int m_mouseCol = 0;
    int m_rowHeightMin = 0;
    int m_sort = SortNone;
    QString m_formatString;
    bool m_redraw = true;
    // Bounding box of the cells written while Redraw was off; top > bottom when none.
    int m_dirtyTop = 1, m_dirtyLeft = 1, m_dirtyBottom = 0, m_dirtyRight = 0;
    QRect m_geometry;
    int m_tabIndex = 0;
    std::function<QRect(int, int)> m_cellRectProvider;
    TitleWidthMeasure m_titleWidthMeasure;
    Look m_look;
    QFont m_Font;
};
