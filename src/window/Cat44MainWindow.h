#pragma once

#include "DeskDialogs.h"

#include <QMainWindow>

#include <memory>

class Cat44CatalogLink;
class frmCat44;
class HostServices;
class QAction;

/// The program's top window: frmCat44 below a menu bar ("Arquivo", "Itens", "Ajuda") whose
/// commands are the buttons' commands and the clerk's desk work: items from and to CSV, the
/// inventory of an EFD file and the printed summary. frmCat44's controls keep their places and tab
/// order inside it.
///
/// A command run from the menu first lets the control being edited finish, as a click on a
/// button would (the grid commits its editor, a field formats its text), then gives the
/// focus back.
///
/// Closing the window (Sair, Ctrl+Q, the window's own close) with a declaration changed
/// since it was last written or reopened asks first: write it, discard it, or stay.
class Cat44MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    /// The desktop window: messages, questions and dialogs on screen.
    Cat44MainWindow();
    /// host: where frmCat44's messages go; dialogs: the menu's dialogs; folder as frmCat44's.
    Cat44MainWindow(HostServices &host, std::unique_ptr<DeskDialogs> dialogs,
        const QString &folder = QString());
    ~Cat44MainWindow() override;

    frmCat44 &form() { return *m_form; }
    /// The product lookup, the firms and the catalogue's commands.
    Cat44CatalogLink &catalog() { return *m_catalogLink; }

    QAction *actionReabrir() const { return m_reabrir; }
    QAction *actionGravar() const { return m_gravar; }
    QAction *actionImprimir() const { return m_imprimir; }
    QAction *actionExportarPdf() const { return m_exportarPdf; }
    QAction *actionSair() const { return m_sair; }
    QAction *actionImportarCsv() const { return m_importarCsv; }
    QAction *actionImportarEfd() const { return m_importarEfd; }
    QAction *actionExportarCsv() const { return m_exportarCsv; }
    QAction *actionSobre() const { return m_sobre; }

    // ---- the menu's commands (true when done) ----
    bool importItemsCsv();
    /// The whole declaration from the inventory (Bloco H) of an EFD ICMS/IPI file.
    bool importEfd();
    bool exportItemsCsv();
    bool printSummary();
    bool exportSummaryPdf();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void build(std::unique_ptr<DeskDialogs> dialogs);
    /// True when nothing typed would be lost: no change since the last write or reopen, or
    /// the clerk has had it written or chosen to discard it.
    bool mayClose();
    void createMenus();
    /// Runs a command once the control being edited has let go of the focus.
    bool afterEdits(const std::function<bool()> &command);
    void showAbout();
    /// A message through frmCat44's host (the recording one in tests).
    void message(const QString &text);
    void done(const QString &text);

    std::unique_ptr<HostServices> m_ownHost;
    HostServices *m_host = nullptr;
    std::unique_ptr<DeskDialogs> m_dialogs;
    frmCat44 *m_form = nullptr;
    Cat44CatalogLink *m_catalogLink = nullptr;

    QAction *m_reabrir = nullptr;
    QAction *m_gravar = nullptr;
    QAction *m_imprimir = nullptr;
    QAction *m_exportarPdf = nullptr;
    QAction *m_sair = nullptr;
    QAction *m_importarCsv = nullptr;
    QAction *m_importarEfd = nullptr;
    QAction *m_exportarCsv = nullptr;
    QAction *m_sobre = nullptr;
};
