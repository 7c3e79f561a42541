#pragma once

#include "FlexGrid.h"
#include "FocusExcursion.h"
#include "OrvGrade1Model.h"

#include <QFont>
#include <QPalette>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <vector>

class GridTitleHeader;
class HostServices;
class PropertyBag;
class QKeyEvent;
class QLineEdit;
class QPlainTextEdit;
class QTableView;

/// The editable grid control: a QTableView over the model's FlexGrid, one QLineEdit per
/// column (`Text1(i)`) and one multi-line editor (`txtMulti`) laid over the current cell.
///
/// All decisions are the model's (model()): this widget forwards the real key, mouse and
/// focus events of its children to it, and shows what it says (editor texts, visibility,
/// geometry, focus, the current cell). It adds the settings kept in a property bag
/// (InitProperties / ReadProperties / WriteProperties), the column numbering of design mode
/// and keeps the view sized to the control.
///
/// Events (AfterEdit, BeforeInsert, KeyDown...) and the column model are the model's signals
/// and members; property changes the designer must save come through
/// OrvGrade1Model::propertyChanged.
class OrvGrade1 : public QWidget
{
    Q_OBJECT
    // The settings a form designer shows and saves (Qt Designer, .ui files).
    Q_PROPERTY(QString FormatString READ FormatString WRITE setFormatString)
    Q_PROPERTY(int Cols READ Cols WRITE setCols)
    Q_PROPERTY(int Rows READ Rows WRITE setRows)
    Q_PROPERTY(int FixedCols READ FixedCols WRITE setFixedCols)
    Q_PROPERTY(int FixedRows READ FixedRows WRITE setFixedRows)

public:
    /// A grid on its own (a form made in a designer): the desktop's message boxes.
    explicit OrvGrade1(QWidget *parent = nullptr);
    explicit OrvGrade1(HostServices &host, QWidget *parent = nullptr);
    /// Shows a grid model that another object owns (a window model holding its item grid);
    /// the model must outlive the widget and keeps its settings and its host.
    explicit OrvGrade1(OrvGrade1Model &model, QWidget *parent = nullptr);
    ~OrvGrade1() override;

    OrvGrade1Model &model() { return *m_model; }
    const OrvGrade1Model &model() const { return *m_model; }
    FlexGrid &grid() { return m_model->grid(); }
    const FlexGrid &grid() const { return m_model->grid(); }
    QTableView *view() const { return m_view; }
    /// The single-line editor of column index (nullptr beyond the columns).
    QLineEdit *Text1(int index);
    QPlainTextEdit *txtMulti() const { return m_multi; }

    // ---- persistence ----
    /// A new instance placed in the designer: the editing switches on, ColData 0,
    /// HideSelection off, then the column numbering.
    void InitProperties();
    /// Restores the settings in the order they are kept; a missing key gives its default.
    void ReadProperties(const PropertyBag &bag);
    /// Stores every setting that differs from its default (RowPosition0 is never written).
    void WriteProperties(PropertyBag &bag) const;
    void readProperties(const PropertyBag &bag) { ReadProperties(bag); }
    void writeProperties(PropertyBag &bag) const { WriteProperties(bag); }

    /// The container's design mode: the column numbering happens only there.
    bool designMode() const { return m_designMode; }
    void setDesignMode(bool design) { m_designMode = design; }
    /// Design mode only: row 1 of every column shows the column's index.
    void NumeraColunas();

    // ---- the model's shape, for a form designer ----
    QString FormatString() const { return m_model->FormatString(); }
    void setFormatString(const QString &NewValue) { m_model->setFormatString(NewValue); }
    int Cols() const { return m_model->Cols(); }
    void setCols(int NewValue) { m_model->setCols(NewValue); }
    int Rows() const { return m_model->Rows(); }
    void setRows(int NewValue) { m_model->setRows(NewValue); }
    int FixedCols() const { return m_model->FixedCols(); }
    void setFixedCols(int NewValue) { m_model->setFixedCols(NewValue); }
    int FixedRows() const { return m_model->FixedRows(); }
    void setFixedRows(int NewValue) { m_model->setFixedRows(NewValue); }

    // ---- pass-through properties of the component that the designer saves ----
    bool AllowBigSelection() const { return grid().AllowBigSelection(); }
    void setAllowBigSelection(bool NewValue)
    {
        setOnGrid<&FlexGrid::AllowBigSelection, &FlexGrid::setAllowBigSelection>(NewValue);
    }
    int AllowUserResizing() const { return grid().AllowUserResizing(); }
    void setAllowUserResizing(int NewValue)
    {
        setOnGrid<&FlexGrid::AllowUserResizing, &FlexGrid::setAllowUserResizing>(NewValue);
    }
    int Appearance() const { return grid().Appearance(); }
    void setAppearance(int NewValue)
    {
        setOnGrid<&FlexGrid::Appearance, &FlexGrid::setAppearance>(NewValue);
    }
    quint32 BackColor() const { return grid().BackColor(); }
    void setBackColor(quint32 NewValue)
    {
        setOnGrid<&FlexGrid::BackColor, &FlexGrid::setBackColor>(NewValue);
    }
    quint32 BackColorBkg() const { return grid().BackColorBkg(); }
    void setBackColorBkg(quint32 NewValue)
    {
        setOnGrid<&FlexGrid::BackColorBkg, &FlexGrid::setBackColorBkg>(NewValue);
    }
    quint32 BackColorFixed() const { return grid().BackColorFixed(); }
    void setBackColorFixed(quint32 NewValue)
    {
        setOnGrid<&FlexGrid::BackColorFixed, &FlexGrid::setBackColorFixed>(NewValue);
    }
    quint32 BackColorSel() const { return grid().BackColorSel(); }
    void setBackColorSel(quint32 NewValue)
    {
        setOnGrid<&FlexGrid::BackColorSel, &FlexGrid::setBackColorSel>(NewValue);
    }
    int BorderStyle() const { return grid().BorderStyle(); }
    void setBorderStyle(int NewValue)
    {
        setOnGrid<&FlexGrid::BorderStyle, &FlexGrid::setBorderStyle>(NewValue);
    }
    QVariant CellPicture() const { return grid().CellPicture(); }
    void setCellPicture(const QVariant &NewValue)
    {
        setOnGrid<&FlexGrid::CellPicture, &FlexGrid::setCellPicture>(NewValue);
    }
    int FocusRect() const { return grid().FocusRect(); }
    void setFocusRect(int NewValue)
    {
        setOnGrid<&FlexGrid::FocusRect, &FlexGrid::setFocusRect>(NewValue);
    }
    QFont Font() const { return grid().Font(); }
    void setFont(const QFont &NewValue)
    {
        setOnGrid<&FlexGrid::Font, &FlexGrid::setFont>(NewValue);
    }
    quint32 ForeColor() const { return grid().ForeColor(); }
    void setForeColor(quint32 NewValue)
    {
        setOnGrid<&FlexGrid::ForeColor, &FlexGrid::setForeColor>(NewValue);
    }
    quint32 ForeColorFixed() const { return grid().ForeColorFixed(); }
    void setForeColorFixed(quint32 NewValue)
    {
        setOnGrid<&FlexGrid::ForeColorFixed, &FlexGrid::setForeColorFixed>(NewValue);
    }
    quint32 ForeColorSel() const { return grid().ForeColorSel(); }
    void setForeColorSel(quint32 NewValue)
    {
        setOnGrid<&FlexGrid::ForeColorSel, &FlexGrid::setForeColorSel>(NewValue);
    }
    quint32 GridColor() const { return grid().GridColor(); }
    void setGridColor(quint32 NewValue)
    {
        setOnGrid<&FlexGrid::GridColor, &FlexGrid::setGridColor>(NewValue);
    }
    quint32 GridColorFixed() const { return grid().GridColorFixed(); }
    void setGridColorFixed(quint32 NewValue)
    {
        setOnGrid<&FlexGrid::GridColorFixed, &FlexGrid::setGridColorFixed>(NewValue);
    }
    int GridLines() const { return grid().GridLines(); }
    void setGridLines(int NewValue)
    {
        setOnGrid<&FlexGrid::GridLines, &FlexGrid::setGridLines>(NewValue);
    }
    int GridLinesFixed() const { return grid().GridLinesFixed(); }
    void setGridLinesFixed(int NewValue)
    {
        setOnGrid<&FlexGrid::GridLinesFixed, &FlexGrid::setGridLinesFixed>(NewValue);
    }
    short GridLineWidth() const { return grid().GridLineWidth(); }
    void setGridLineWidth(short NewValue)
    {
        setOnGrid<&FlexGrid::GridLineWidth, &FlexGrid::setGridLineWidth>(NewValue);
    }
    int MergeCells() const { return grid().MergeCells(); }
    void setMergeCells(int NewValue)
    {
        setOnGrid<&FlexGrid::MergeCells, &FlexGrid::setMergeCells>(NewValue);
    }
    int PictureType() const { return grid().PictureType(); }
    void setPictureType(int NewValue)
    {
        setOnGrid<&FlexGrid::PictureType, &FlexGrid::setPictureType>(NewValue);
    }
    int RowHeightMin() const { return grid().RowHeightMin(); }
    void setRowHeightMin(int NewValue)
    {
        setOnGrid<&FlexGrid::RowHeightMin, &FlexGrid::setRowHeightMin>(NewValue);
    }
    int TextStyle() const { return grid().TextStyle(); }
    void setTextStyle(int NewValue)
    {
        setOnGrid<&FlexGrid::TextStyle, &FlexGrid::setTextStyle>(NewValue);
    }
    int TextStyleFixed() const { return grid().TextStyleFixed(); }
    void setTextStyleFixed(int NewValue)
    {
        setOnGrid<&FlexGrid::TextStyleFixed, &FlexGrid::setTextStyleFixed>(NewValue);
    }
    bool MergeCol(int Index) const { return grid().MergeCol(Index); }
    void setMergeCol(int Index, bool NewValue);
    bool MergeRow(int Index) const { return grid().MergeRow(Index); }
    void setMergeRow(int Index, bool NewValue);
    int RowHeight(int Index) const { return grid().RowHeight(Index); }
    void setRowHeight(int Index, int NewValue);
    short FixedAlignment(int Index) const { return grid().FixedAlignment(Index); }
    void setFixedAlignment(int Index, short NewValue);
    /// The current cell's picture alignment.
    void AlinhaPicture(short Al) { grid().setCellPictureAlignment(Al); }

    // ---- measures ----
    /// Twips <-> pixels at the screen's logical DPI (15 twips per pixel at 96 DPI).
    int twipsToPixelsX(int twips) const;
    int twipsToPixelsY(int twips) const;
    int pixelsToTwipsX(int pixels) const;
    int pixelsToTwipsY(int pixels) const;
    QRect twipsToPixels(const QRect &twips) const;
    QRect pixelsToTwips(const QRect &pixels) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    OrvGrade1(std::unique_ptr<HostServices> host, QWidget *parent);
    OrvGrade1(std::unique_ptr<OrvGrade1Model> own, OrvGrade1Model *shown, QWidget *parent);
    bool gridKeyEvent(QKeyEvent *event);
    bool editorKeyEvent(QWidget *editor, QKeyEvent *event);
    bool gridMouseEvent(QEvent *event);
    void focusEntered(QWidget *widget);
    void focusLeft(QFocusEvent *event);
    bool isOwnWidget(const QWidget *widget) const;
    int editorIndexOf(const QObject *object) const;

    void ensureEditors(int count);
    void showEditor(int editor);
    void takeEditorText(int editor);
    void giveFocus(OrvGrade1Model::Focus focus, int editor);
    void followScroll();

    void syncCurrentToView();
    void viewCurrentChanged(const QModelIndex &current);
    void applyLayout();
    /// Hides row 0 while the title header shows it; true when it does.
    bool applyTitleRow();
    void applyAppearance();
    void propertyChanged(const QString &name);
    /// Sets a setting of the component and reports it under the name the table gives it.
    template <auto Getter, auto Setter, typename T> void setOnGrid(const T &value)
    {
        (grid().*Setter)(value);
        m_model->reportSetting<Getter>();
    }
    QRect cellRectTwips(int row, int col) const;
    /// The width a column needs to show a title in a font: the text as drawn here, blanks
    /// included, with the title's margins.
    int titleWidthTwips(const QString &title, const QFont &font) const;
    QFont containerFont() const;

    FocusExcursion m_excursion; ///< the focus is away for a while (a menu, another window)
    std::unique_ptr<HostServices> m_ownHost; ///< the grid's own host; outlives the model
    std::unique_ptr<OrvGrade1Model> m_ownModel; ///< empty when the model is shown for another owner
    OrvGrade1Model *m_model = nullptr;
    QTableView *m_view = nullptr;
    GridTitleHeader *m_titles = nullptr;
    std::vector<QLineEdit *> m_editors;
    QPlainTextEdit *m_multi = nullptr;
    QPalette m_basePalette;

    bool m_designMode = false;
    bool m_syncingEditor = false; ///< the model's editor is being copied to the widget
    bool m_syncingCurrent = false; ///< the current cell is being copied between view and grid
    bool m_rowsChanging
        = false; ///< rows are being removed: the view's current cell is not the user's
    bool m_applyingLayout = false;
};
