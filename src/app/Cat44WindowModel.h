#pragma once

#include "RowTaxCache.h"
#include "StockDeclaration.h"
#include "StockField.h"
#include "StockFileParser.h"
#include "StockGridColumns.h"

#include "Money.h"
#include "OrvGrade1Model.h"
#include "OrvTextModel.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class HostServices;
class StockItemSource;

/// The main window without its widgets: the ten fields and the item grid as their models,
/// the load sequence, the valuation of items and totals, the file name kept in step with the
/// folder, and the write and reopen commands.
///
/// frmCat44 wraps it and only forwards notifications (a field's loss of focus, the folder
/// chosen, a button click); the command line drives the same object, so the window and the
/// headless program cannot disagree. Every message goes through HostServices.
class Cat44WindowModel : public QObject
{
    Q_OBJECT

public:
    /// Name of the stock file composed with the chosen folder.
    static inline const QString DefaultFileName = QStringLiteral("Cat44.txt");

    /// Creates the controls with their stored settings and runs the load sequence with
    /// `folder` as the chosen folder (empty: the folder of the running program).
    explicit Cat44WindowModel(
        HostServices &host, const QString &folder = QString(), QObject *parent = nullptr);
    /// For a window that restores its controls' stored settings before the load sequence:
    /// creates the controls and leaves the load sequence to Load().
    struct DeferLoad
    {
    };
    Cat44WindowModel(HostServices &host, DeferLoad, QObject *parent = nullptr);
    /// The load sequence: the folder (empty: the folder of the running program) and the file
    /// name, the grid's column set-up and its first row of defaults.
    void Load(const QString &folder = QString());
    ~Cat44WindowModel() override;

    // ---- controls ----
    OrvTextModel &txtCNPJ() { return m_txtCNPJ; }
    OrvTextModel &txtInscricao() { return m_txtInscricao; }
    OrvTextModel &txtNome() { return m_txtNome; }
    OrvTextModel &txtFinalidade() { return m_txtFinalidade; }
    OrvTextModel &txtData() { return m_txtData; }
    OrvTextModel &txtSaldoCredor() { return m_txtSaldoCredor; }
    OrvTextModel &txtICMSDevido() { return m_txtICMSDevido; }
    OrvTextModel &txtICMSRecolher() { return m_txtICMSRecolher; }
    OrvTextModel &txtQtdParcelas() { return m_txtQtdParcelas; }
    OrvTextModel &txtNomeArquivo() { return m_txtNomeArquivo; }
    OrvGrade1Model &Grade() { return m_grade; }
    const OrvGrade1Model &Grade() const { return m_grade; }

    /// The field that holds a header or totals value of the declaration.
    OrvTextModel &field(StockField which);
    const OrvTextModel &field(StockField which) const;
    /// The field's first text, as the window's stored settings give it (empty when they give
    /// none): what a new declaration starts from.
    const QString &firstText(StockField which) const
    {
        return m_firstTexts[static_cast<std::size_t>(which)];
    }

    // ---- tab control and folder ----
    /// 0: "Dados do estabelecimento", 1: "Geração/Recuperação do arquivo".
    int Tab() const { return m_tab; }
    void setTab(int tab);
    QString folder() const { return m_folder; }
    /// The folder list's folder changed: the file name becomes the folder and "Cat44.txt"
    /// (a typed name stands only until the next change of folder).
    void setFolder(const QString &path);
    /// The folder followed by "Cat44.txt", with one separator between them.
    static QString composeFileName(const QString &folder);

    // ---- valuation ----
    /// Fills the row's blank numeric cells with "0" and sets its Total and Imposto. False, with
    /// a message and the row's Total and Imposto left as they were, when a value does not fit
    /// the money range.
    bool CalculaLinha(int Linha) { return CalculaLinha(Linha, GivenRowValues {}); }
    /// Fills every data row's blank numeric cells, sets the ICMS due to the sum of the taxes
    /// shown and then the ICMS to pay. False, with a message and both fields left as they
    /// were, when a tax or the sum does not fit the money range.
    bool CalculaTotais() { return CalculaTotais(GivenTotals {}); }

    /// What a declaration gave of a row's computed values (the command line's write), which
    /// its valuation leaves as they are.
    struct GivenRowValues
    {
        /// The Total's text as given: the tax is computed from it, read in four decimals
        /// (the cell shows two).
        std::optional<QString> total;
        bool imposto = false;
    };
    /// CalculaLinha that keeps what was given: a given Total stands and is the base of the
    /// tax; a given Imposto stands.
    bool CalculaLinha(int Linha, const GivenRowValues &given);
    /// What a declaration gave of the computed totals.
    struct GivenTotals
    {
        bool icmsRecolher = false;
    };
    /// CalculaTotais that keeps a given ICMS to pay.
    bool CalculaTotais(const GivenTotals &given);
    /// Sets the ICMS to pay to the ICMS due less the credit balance (not limited at zero).
    bool CalculaICMSRecolher();

    /// LostFocus of txtSaldoCredor and txtICMSDevido: the widget calls these after the field
    /// has handled its own loss of focus (which formats its text).
    void saldoCredorLostFocus() { CalculaICMSRecolher(); }
    void icmsDevidoLostFocus() { CalculaICMSRecolher(); }

    // ---- commands ----
    /// The declaration as the controls show it: every field's Text and every data row's cells.
    StockDeclaration declaration() const;
    /// "&Gravar o arquivo": writes the declaration to the file named in txtNomeArquivo. True
    /// when the file was written ("Fim de processamento!"). A value the file cannot hold is
    /// named in the message; then the first tab is shown and the value's field or cell
    /// offered for correction (fieldToCorrect, cellToCorrect).
    bool cmdGravarClick();
    /// "&Reabrir o arquivo": reads the file named in txtNomeArquivo and, once the user has
    /// confirmed, puts its texts into the controls, each as the window's input check takes it
    /// (ReopenedValueCheck: a refused value is named in the closing message with its line and
    /// column, and its field or cell shows what typing it would have left). True when the
    /// file was put in.
    bool cmdReabrirClick();
    /// The reopen command's part for the fields: the file's header texts and, when it has
    /// them, its totals texts into their fields (`cat44 read` streams the items itself).
    void putFileFields(const StockFileSummary &summary);
    /// Called while the reopen command fills the grid: rows done so far and rows in all
    /// (first with 0, last with done == total). Only for files of more than one row. False
    /// cancels the reopen: the window is left exactly as it was before the command.
    using ReopenProgress = std::function<bool(qint64 done, qint64 total)>;
    void setReopenProgress(ReopenProgress progress) { m_reopenProgress = std::move(progress); }

    // ---- changes ----
    /// Whether the declaration changed after the load sequence, the last write or the last
    /// reopen: what closing the window would lose. A field counts by its text (typed and
    /// typed back, it is no change); the items count by any change of a data row's text or of
    /// the rows, as the grid reports it (the grid reports only texts that differ).
    bool isModified() const;

    // ---- messages ----
    static QString reopenQuestion();
    static QString writtenMessage();
    /// "Arquivo reaberto!", then a line for each way in which the file is not whole: an item
    /// count in the header that differs from the items read, no totals record, lines skipped;
    /// then `refusedValues`, the values the window did not take (ReopenedValueCheck).
    static QString reopenedMessage(
        const StockFileSummary &summary, const QString &refusedValues = QString());
    /// A computed or read value that the money type cannot hold; `what` names it.
    static QString outOfRangeMessage(const QString &what);

Q_SIGNALS:
    void tabChanged(int tab);
    void folderChanged(const QString &path);
    /// A write was refused for this field's value: the window puts the focus on it.
    void fieldToCorrect(StockField which);
    /// A write was refused for this cell's value, now the grid's current cell: the window puts
    /// the focus on the grid.
    void cellToCorrect(int row, int col);

private:
    /// A fill of many rows (reopen, import) puts back the mark of changed items on a cancel.
    friend class GridBulkFill;

    /// The grid's named columns, looked up once per operation.
    StockGridColumns columns() const { return StockGridColumns(m_grade); }

    void createControls();
    void loadSequence(const QString &folder);
    void onGradeAfterEdit(int Linha, int Coluna, const QString &OldValue, bool &Cancel);
    void onGradeAfterInsert(int &Linha);
    /// After a refused write: the first tab, the value's cell made current, and the signal
    /// that has the window focus the value.
    void showRefusedValue(const StockDeclaration &fields, StockItemSource &items);
    /// What the window shows is what was last loaded, written or reopened.
    void markSaved();

    void fillBlankNumericCells(int row, const StockGridColumns &cols);
    /// The cell's text as money (0 for a text that is not a number); nullopt, with a message,
    /// for a number beyond the money range.
    std::optional<Money> cellValue(int row, int col);
    /// A text as money, as cellValue reads the cell (row, col) holding it.
    std::optional<Money> textValue(const QString &text, int row, int col);
    /// A money field's value: its text when that reads as a number, else its Value; nullopt,
    /// with a message, for a number beyond the money range.
    std::optional<Money> fieldValue(const OrvTextModel &field, const QString &label);

    HostServices &m_host;
    OrvTextModel m_txtCNPJ;
    OrvTextModel m_txtInscricao;
    OrvTextModel m_txtNome;
    OrvTextModel m_txtFinalidade;
    OrvTextModel m_txtData;
    OrvTextModel m_txtSaldoCredor;
    OrvTextModel m_txtICMSDevido;
    OrvTextModel m_txtICMSRecolher;
    OrvTextModel m_txtQtdParcelas;
    OrvTextModel m_txtNomeArquivo;
    OrvGrade1Model m_grade;
    RowTaxCache m_taxCache { m_grade.grid() };
    std::optional<StockGridColumns> m_taxCacheColumns;
    int m_tab = 0;
    QString m_folder;
    ReopenProgress m_reopenProgress;
    std::array<QString, StockFieldCount> m_savedFields; ///< the fields' texts at markSaved
    std::array<QString, StockFieldCount> m_firstTexts;
    bool m_itemsChanged = false; ///< a data row's text or the rows changed since markSaved
};
