#pragma once

#include "ColumnRef.h"
#include "ControlProperty.h"
#include "GridEditor.h"

#include "DisplayPattern.h"
#include "FlexGrid.h"
#include "Keys.h"
#include "Money.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

class QSqlDatabase;

#include <memory>
#include <optional>
#include <vector>

class HostServices;
class PropertyBag;
class QFont;

/// The editable grid without its widget: named columns with their input and display rules,
/// cell access by name or index with its checks and messages, typed reads, default rows,
/// in-place editing (which editor opens on which key, what a key becomes, the commit and
/// where the current cell goes) and the row operations with their events.
///
/// The cells live in a FlexGrid (grid()), which the widget shows in a QTableView. The
/// editors are GridEditor records; the widget lays real editors over them and reports its
/// keys and focus changes through the methods below. Messages go through HostServices.
///
/// Impossible cells (a negative row or column, a row beyond the last where the control does
/// not check it) never reach undefined behaviour: reads give the zero value of their type
/// and writes change nothing, without a message.
class OrvGrade1Model : public QObject
{
    Q_OBJECT

public:
    /// Where the keyboard focus is, as far as the grid knows.
    enum class Focus { Outside, Grid, Editor, MultiEditor };
    /// editorChanged() argument for the multi-line editor.
    static constexpr int MultiLineEditor = -1;
    /// Key codes and Shift values used by the grid (those of the KeyDown notification).
    enum KeyCode : int {
        KeyCodeLeft = Keys::Left,
        KeyCodeUp = Keys::Up,
        KeyCodeRight = Keys::Right,
        KeyCodeDown = Keys::Down,
        KeyCodeInsert = Keys::Insert,
        KeyCodeDelete = Keys::Delete,
        KeyCodeF12 = Keys::F12,
    };
    enum ShiftState : int {
        ShiftNone = 0,
        ShiftShift = Keys::ShiftMask,
        ShiftCtrl = Keys::CtrlMask,
        ShiftAlt = Keys::AltMask
    };

    explicit OrvGrade1Model(HostServices &host, QObject *parent = nullptr);
    ~OrvGrade1Model() override;

    FlexGrid &grid() { return *m_grid; }
    const FlexGrid &grid() const { return *m_grid; }

    // ---- saved settings ----
    /// Restores the settings in the order they are kept; a missing key gives its default (the
    /// font: containerFont, the font of the window that holds the grid). Ends with
    /// PreparaColunas.
    void ReadProperties(const PropertyBag &bag, const QFont &containerFont);
    /// Stores every setting that differs from its default (RowPosition0 is never written).
    void WriteProperties(PropertyBag &bag, const QFont &containerFont) const;
    /// Every saved setting, with its name and default, in the order they are kept.
    static PropertyTable<OrvGrade1Model> properties();
    /// Reports the setting of Getter (the model's or the component's) under its table name.
    template <auto Getter> void reportSetting()
    {
        report(ControlProperties::nameOf<Getter>(properties()));
    }

    // ---- column table ----
    /// Resizes the column table to Cols (keeping surviving columns), prepares and hides
    /// every column's editor.
    void PreparaColunas();
    /// Index of the column whose trimmed FieldName equals Col, letter case ignored; -1 when
    /// none. Col itself is not trimmed. Constant time after the first lookup.
    int BuscaColuna(const QString &Col) const;

    QString FieldName(int Coluna) const;
    void setFieldName(int Coluna, const QString &NewValue);

    QString Formatacao(const ColumnRef &Coluna) const;
    bool setFormatacao(const ColumnRef &Coluna, const QString &NewValue);
    bool Numerico(const ColumnRef &Coluna) const;
    bool setNumerico(const ColumnRef &Coluna, bool NewValue);
    bool AutoSelecao(const ColumnRef &Coluna) const;
    bool setAutoSelecao(const ColumnRef &Coluna, bool NewValue);
    bool MultiLine(const ColumnRef &Coluna) const;
    bool setMultiLine(const ColumnRef &Coluna, bool NewValue);
    qint32 TamanhoMaximo(const ColumnRef &Coluna) const;
    bool setTamanhoMaximo(const ColumnRef &Coluna, qint32 NewValue);
    bool Maiusculo(const ColumnRef &Coluna) const;
    bool setMaiusculo(const ColumnRef &Coluna, bool NewValue);
    bool Minusculo(const ColumnRef &Coluna) const;
    bool setMinusculo(const ColumnRef &Coluna, bool NewValue);
    QVariant DefaultValue(const ColumnRef &Coluna) const;
    bool setDefaultValue(const ColumnRef &Coluna, const QVariant &NewValue);
    bool ColDisabled(const ColumnRef &Coluna) const;
    bool setColDisabled(const ColumnRef &Coluna, bool NewValue);
    bool NoAdvance(const ColumnRef &Coluna) const;
    bool setNoAdvance(const ColumnRef &Coluna, bool NewValue);

    qint32 ColWidth(const ColumnRef &Index) const;
    void setColWidth(const ColumnRef &Index, qint32 NewValue);
    qint16 ColAlignment(const ColumnRef &Index) const;
    void setColAlignment(const ColumnRef &Index, qint16 NewValue);

    // ---- cells ----
    QString TextMatrix(int Row, const ColumnRef &Col) const;
    /// Writes and formats by the column's mask (boolean masks too); false when refused.
    bool setTextMatrix(int Row, const ColumnRef &Col, const QString &NewValue);
    /// The text a cell of column Coluna shows when NewValue is assigned to it or loaded into
    /// it: boolean masks translate, other masks strip and lay the text into the column's
    /// compiled pattern. No check and no message: an index outside the column table gives
    /// NewValue unchanged. Cheap enough to call once per cell.
    QString cellText(int Coluna, const QString &NewValue) const
    {
        return formatCell(Coluna, NewValue, true);
    }
    /// cellText for a reader of many cells: the text shown, as a view of NewValue itself when
    /// the column shows it as it is, else of `scratch`, whose capacity is reused from one call
    /// to the next. NewValue must not point into `scratch`; the view is valid until either
    /// changes.
    QStringView cellText(int Coluna, QStringView NewValue, QString &scratch) const;
    /// setTextMatrix of a column given by its index, for a fill of many cells: formats
    /// through cellText into `scratch` instead of a new string per cell.
    bool setTextMatrix(int Row, int Col, QStringView NewValue, QString &scratch);

    /// *ok false when the number does not fit the money range (the result is then 0).
    Money CurValue(int Linha, const ColumnRef &Coluna, bool *ok = nullptr) const;
    /// *ok false when the number does not fit 32 bits (the result is then 0).
    qint32 LongValue(int Linha, const ColumnRef &Coluna, bool *ok = nullptr) const;
    QString TextValue(int Linha, const ColumnRef &Coluna) const;
    double DoubleValue(int Linha, const ColumnRef &Coluna) const;
    /// *ok false when the number does not fit 16 bits (the result is then 0).
    qint16 IntValue(int Linha, const ColumnRef &Coluna, bool *ok = nullptr) const;
    bool VerifDate(int Linha, const ColumnRef &Coluna);
    QString DataSQL(int Linha, const ColumnRef &Coluna, const QString &Delimitador);
    void InitRow(int Linha);
    /// The text InitRow puts in a column: its DefaultValue as the column formats it.
    QString InitialText(int Coluna) const;

    // ---- counts and current cell ----
    int Rows() const { return m_grid->Rows(); }
    void setRows(int NewValue);
    int Cols() const { return m_grid->Cols(); }
    /// Also runs PreparaColunas.
    void setCols(int NewValue);
    int FixedRows() const { return m_grid->FixedRows(); }
    /// A value the component refuses leaves FixedRows at Rows - 1.
    void setFixedRows(int NewValue);
    int FixedCols() const { return m_grid->FixedCols(); }
    /// A value not below Cols is ignored.
    void setFixedCols(int NewValue);
    QString FormatString() const { return m_grid->FormatString(); }
    void setFormatString(const QString &NewValue);
    bool Redraw() const { return m_grid->Redraw(); }
    void setRedraw(bool NewValue);
    int Row() const { return m_grid->Row(); }
    /// Refused with a message beyond the last row; false when refused.
    bool setRow(int NewValue);
    int Col() const { return m_grid->Col(); }
    bool setCol(int NewValue);

    // ---- switches and stored settings ----
    bool AllowEdit() const { return m_allowEdit; }
    void setAllowEdit(bool NewValue);
    bool AllowAddNew() const { return m_allowAddNew; }
    void setAllowAddNew(bool NewValue);
    bool AllowDelete() const { return m_allowDelete; }
    void setAllowDelete(bool NewValue);
    void Habilita_Edicao();
    void Desabilita_Edicao();
    qint32 ColData() const { return m_colData; }
    void setColData(qint32 NewValue);
    bool HideSelection() const { return m_hideSelection; }
    void setHideSelection(bool NewValue);
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool NewValue);

    // ---- row operations ----
    /// Appends one data row filled with the defaults (BeforeInsert may cancel).
    void AddItem();
    /// Inserts a data row at Linha (BeforeInsert may change or cancel it); gives the row
    /// used, or -1 when nothing was inserted.
    int Insert(int Linha);
    /// Removes data row Linha (BeforeDelete may change or cancel it); the only data row is
    /// reset to the defaults instead. True when a row was removed or reset.
    bool RemoveItem(int Linha);
    /// Empties every cell; keeps the titles, the widths and the row count.
    void Clear();
    /// Fills the grid from a query on the host's connection (see RecordsetLoader).
    bool LoadRecordset(const QString &ComandoSQL, const QSqlDatabase &Conexao);
    /// Sorts the data rows by column Coluna; Ordem as FlexGrid::SortOrder, negative gives 1.
    void Sort(int Coluna, qint16 Ordem);

    // ---- editors ----
    /// The single-line editor of a column; an index with no editor gives a detached one
    /// that is never shown.
    GridEditor &editor(int column);
    const GridEditor &editor(int column) const;
    int editorCount() const { return int(m_editors.size()); }
    GridEditor &multiEditor() { return m_multi; }
    const GridEditor &multiEditor() const { return m_multi; }
    int editRow() const { return m_editRow; }
    int editCol() const { return m_editCol; }
    bool isEditing() const;

    /// Entering a cell: commits an open edit, then places the current column's editor
    /// (hidden) over the current cell with the cell's text.
    void PosicionaEditor();

    // ---- focus: the widget reports real focus changes here; the model's own moves come
    // back through focusRequested ----
    Focus focus() const { return m_focus; }
    int focusedEditor() const { return m_focusEditor; }
    void focusGrid() { moveFocus(Focus::Grid, -1); }
    void focusEditor(int column) { moveFocus(Focus::Editor, column); }
    void focusMultiEditor() { moveFocus(Focus::MultiEditor, -1); }
    void focusOutside() { moveFocus(Focus::Outside, -1); }

    // ---- keys, as the widget reports them ----
    void gridKeyDown(int &KeyCode, int &Shift);
    /// KeyAscii comes back 0 when the grid took or discarded the character.
    void gridKeyPress(int &KeyAscii);
    void editorKeyDown(int &KeyCode, int &Shift);
    void editorKeyUp(int &KeyCode, int &Shift);
    /// The focused editor's filter: KeyAscii comes back as the character the editor should
    /// take, or 0.
    void editorKeyPress(int &KeyAscii);
    void gridClick();
    void gridDblClick();
    void gridMouseDown(int Button, int Shift, float x, float Y);
    void gridMouseUp(int Button, int Shift, float x, float Y);
    void gridMouseMove(int Button, int Shift, float x, float Y);

    /// Ctrl+F12: the column list to the clipboard and to the export file (by default
    /// "CabecGrade.txt" in the user's home folder), then a message naming the file, or
    /// saying that it could not be written.
    void exportHeader();
    QString headerExportPath() const { return m_headerExportPath; }
    void setHeaderExportPath(const QString &path) { m_headerExportPath = path; }

Q_SIGNALS:
    void BeforeDelete(int &Linha, bool &Cancel);
    void AfterDelete();
    void BeforeInsert(int &NovaLinha, bool &Cancel);
    void AfterInsert(int &Linha);
    void AfterEdit(int Linha, int Coluna, QString OldValue, bool &Cancel);
    void RowColChange();
    void Click();
    void DblClick();
    void KeyDown(int &KeyCode, int &Shift);
    void KeyUp(int &KeyCode, int &Shift);
    void KeyPress(int &KeyAscii);
    void MouseDown(int Button, int Shift, float x, float Y);
    void MouseUp(int Button, int Shift, float x, float Y);
    void MouseMove(int Button, int Shift, float x, float Y);

    /// A property the designer must save was assigned.
    void propertyChanged(const QString &name);
    /// An editor's text, visibility, geometry or selection changed (MultiLineEditor: the
    /// multi-line one).
    void editorChanged(int editor);
    /// The model moved the focus; the widget gives the real focus accordingly.
    void focusRequested(OrvGrade1Model::Focus focus, int editor);

protected:
    void connectNotify(const QMetaMethod &signal) override;
    void disconnectNotify(const QMetaMethod &signal) override;

private:
    struct Column
    {
        QString FieldName;
        QString Formatacao;
        DisplayPattern pattern; ///< Formatacao compiled
        bool booleanMask = false;
        bool Numerico = false;
        bool AutoSelecao = false;
        bool MultiLine = false;
        qint32 TamanhoMaximo = 0;
        bool Maiusculo = false;
        bool Minusculo = false;
        QVariant DefaultValue;
        bool ColDisabled = false;
        bool NoAdvance = false;
    };

    /// The index of a reference; a name not found shows "Campo não encontrado!" and gives
    /// nullopt. An index is not checked.
    std::optional<int> resolve(const ColumnRef &ref) const;
    const Column *column(int index) const;
    Column *column(int index);
    template <typename T> T readAttribute(const ColumnRef &ref, T Column::*member) const;
    template <typename T>
    bool writeAttribute(const ColumnRef &ref, T Column::*member, const T &value);
    void invalidateNames();
    void report(const QString &name) { Q_EMIT propertyChanged(name); }
    void textMatrixWritten();

    QString formatCell(int col, const QString &text, bool booleanMasks) const;
    QString stripMask(int col, const QString &text) const;
    /// The cell's text for a typed read, nullopt for a failed lookup (then *lookupFailed, when
    /// given, is set) or an impossible cell.
    std::optional<QString> typedCell(
        int Linha, const ColumnRef &Coluna, bool *lookupFailed = nullptr) const;

    void moveFocus(Focus target, int editor);
    void editorGotFocus(int column);
    void editorLostFocus(int column);
    void multiLostFocus();
    void commitEditor(int column);
    void commitMulti();
    void abandonEdit();
    void openEditor(QChar typed, bool enter);

    HostServices &m_host;
    /// Whether propertyChanged has a listener, kept by (dis)connectNotify: a fill of a million
    /// cells without one (the command line) skips the emission without asking per cell.
    bool m_propertyListened = false;
    bool m_textMatrixPending = false; ///< cells written while the grid did not redraw

    std::unique_ptr<FlexGrid> m_grid;
    QVector<Column> m_columns;
    std::vector<std::unique_ptr<GridEditor>> m_editors;
    GridEditor m_multi { true };
    GridEditor m_detached;

    // Name lookup: trimmed upper-case names, then the arguments already seen.
    mutable QHash<QString, int> m_namesUpper;
    mutable QHash<QString, int> m_lookups;
    mutable bool m_namesValid = false;

    int m_editRow = 0;
    int m_editCol = -1;
    int m_multiRow = -1;
    int m_multiCol = -1;
    Focus m_focus = Focus::Outside;
    int m_focusEditor = -1;

    bool m_allowEdit = true;
    bool m_allowAddNew = true;
    bool m_allowDelete = true;
    qint32 m_colData = 0;
    bool m_hideSelection = false;
    bool m_enabled = true;
    QString m_headerExportPath;
    /// The font of the window around the grid, the saved font's default, during a load or a
    /// save.
    mutable QFont m_containerFont;
};
