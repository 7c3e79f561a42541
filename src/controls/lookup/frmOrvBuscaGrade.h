#pragma once

#include "FlexGrid.h"

#include <QDialog>
#include <QFont>
#include <QPoint>
#include <QStringList>

#include <functional>

class GridTitleHeader;
class QTableView;
class Recordset;

/// The lookup field's result list: a modal window with one grid row per record found, from
/// which the user takes one with Enter or a double-click, or which Esc (or the close box)
/// leaves. A press on a column title sorts by that column (left button ascending, right
/// button descending); a typed letter jumps to the next row of the current column that
/// begins with it (the previous one when the letter comes before the current row's).
///
/// The window's measures are those of its frame, in twips: its height is the grid's height
/// plus 400, its width the one set or else the columns'; the grid fills the inside. The grid
/// is as tall as its rows (the titles' included), at most the rows set, beyond which it
/// scrolls.
class frmOrvBuscaGrade : public QDialog
{
    Q_OBJECT

public:
    /// What the field hands the list besides its records.
    struct Setup
    {
        int rows = 10; ///< Qor_LinhasLista: the most rows shown at once, the titles included
        QString formatString; ///< Qor_Lista_Formatstring
        int nameColumn = 0; ///< Qor_Lista_ColCampo: the current column at the start
        /// The display pattern of each column ("" or missing: the value as it comes).
        QStringList columnPatterns;
        int widthTwips = 0; ///< the window's width; 0: the columns' width

        quint32 backColor = 0; ///< BackColorList
        quint32 backColorBkg = 0; ///< BackColorBkg
        quint32 backColorFixed = 0; ///< BackColorFixed
        quint32 foreColorFixed = 0; ///< ForeColorFixed
        quint32 foreColor = 0; ///< ForeColorList
        int borderStyle = 0; ///< BorderStyleList
        QString fontName; ///< FontList's name
        /// Where the window's frame goes on the screen (pixels), given its size in twips.
        std::function<QPoint(int width, int height)> place;
    };

    static constexpr int RowHeightMin = 250; ///< twips
    static constexpr int FrameHeight = 400; ///< twips the frame adds to the grid's height

    explicit frmOrvBuscaGrade(QWidget *parent = nullptr);
    ~frmOrvBuscaGrade() override;

    /// Fills the grid from the records (closing them), shows the window modally and gives the
    /// chosen row (1 the first), or 0 when the user left it.
    int showRecords(Recordset &records, const Setup &setup);

    FlexGrid &grid() { return m_grid; }
    const FlexGrid &grid() const { return m_grid; }
    QTableView *Grade() const { return m_view; }
    /// The result: the chosen row as text, "0" or empty for none.
    QString Tag() const { return m_tag; }
    /// A cell's text; an empty text for a cell outside the grid.
    QString cellText(int row, int column) const;

    /// A value as a column of that display pattern shows it: a number, or a text in the
    /// database's plain form ("10.90"), under "###,##0.00" gives "10,90".
    static QString formattedValue(const QVariant &value, const QString &pattern);
    /// The row to jump to for a typed character from the current cell, or -1 for none.
    static int letterJumpRow(const FlexGrid &grid, int row, int column, QChar typed);
    /// The colour pair a grid draws: an unreadable pair (text and background equal) gives the
    /// palette's own colours instead.
    static void readablePair(quint32 &fore, quint32 &back, quint32 systemFore, quint32 systemBack);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fill(Recordset &records, const QStringList &patterns);
    /// The width the columns take (and the scroll bar when the rows do not all show), pixels.
    int columnsWidth() const;
    void applyAppearance(const Setup &setup);
    void applyColumnWidths();
    void choose();
    void leave();
    void sortBy(int column, int button);
    void jumpTo(QChar typed);
    void setCurrent(int row, int column, bool toTop);
    int twipsToPixelsX(int twips) const;
    int twipsToPixelsY(int twips) const;
    /// A row's height on screen, the titles' too.
    int rowPixels() const;

    FlexGrid m_grid;
    QTableView *m_view = nullptr;
    GridTitleHeader *m_titles = nullptr;
    QString m_tag;
    int m_gridHeightTwips = 0;
    int m_visibleRows = 2; ///< the rows the grid shows at once, the titles' included
    bool m_shownOnce = false;
};
