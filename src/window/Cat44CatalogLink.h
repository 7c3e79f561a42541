#pragma once

#include "CatalogDatabase.h"

#include <QObject>
#include <QSqlDatabase>

#include <functional>
#include <memory>
#include <optional>

class FirmRegistry;
class HostServices;
class OrvBusca1;
class ProductCatalog;
class QAction;
class QMainWindow;
class QMenu;
class QThread;
class frmCat44;

/// The main window's ties to the catalogue: the "Produto" lookup above the grid (F4 or
/// Ctrl+L) that puts a product into the current empty row or a new one and the edit on its
/// Quantidade; a known code typed into an otherwise empty row's Código filling the row; a
/// known CNPJ typed into an empty header filling Inscrição and Nome; the firm remembered on
/// each written file; "Itens > Gravar no catálogo", "Arquivo > Estabelecimentos…" and
/// "Arquivo > Catálogo…" (the connection, remembered without any password).
///
/// Without a catalogue the window works as it always did: the status bar says so once, and
/// the lookup and the catalogue's commands say it again when used. The window never waits
/// for a catalogue: a server that does not answer is waited for on a thread of its own.
class Cat44CatalogLink : public QObject
{
    Q_OBJECT

public:
    Cat44CatalogLink(QMainWindow &window, frmCat44 &form, HostServices &host);
    ~Cat44CatalogLink() override;

    /// Adds the lookup bar and the commands to the menus.
    void addTo(QMenu *arquivo, QMenu *itens);

    /// Opens the catalogue of the command line (`given`, the --db text), or else the one
    /// remembered, or else the default file, in the background (openInBackground).
    void connectAtStart(const std::optional<QString> &given);
    /// Opens the catalogue without blocking the window: a worker thread first opens it (and
    /// creates or upgrades its tables) on a connection of its own, which is where a server
    /// that does not answer keeps it waiting up to the target's timeout; once that succeeds
    /// the window opens its own connection, which is then quick. `settled` follows either way,
    /// and then `then` (when given) with the outcome.
    void openInBackground(
        const CatalogDatabase::Target &target, std::function<void(bool)> then = {});
    /// Whether a background opening is still under way.
    bool isConnecting() const { return bool(m_trial); }
    /// Opens the catalogue here and now; false (with the status bar note) when it cannot be
    /// reached.
    bool open(const CatalogDatabase::Target &target);
    /// Uses a connection already open (tests).
    void use(const QSqlDatabase &db);
    bool isOpen() const { return bool(m_catalog); }
    /// The connection text remembered by "Arquivo > Catálogo…" (empty: the default file).
    static QString rememberedConnection();

    OrvBusca1 *produto() const { return m_produto; }
    QAction *actionProcurar() const { return m_procurar; }
    QAction *actionGravarNoCatalogo() const { return m_gravarNoCatalogo; }
    QAction *actionEstabelecimentos() const { return m_estabelecimentos; }
    QAction *actionCatalogo() const { return m_conexao; }

    // ---- commands (true when done) ----
    /// Puts the product of that code into the grid as the lookup does.
    bool takeProduct(const QString &codigo);
    bool storeGridProducts();
    bool chooseFirm();
    bool chooseConnection();
    /// Remembers the header's firm with the file just written.
    void rememberFirm(const QString &path);
    /// Fills Inscrição and Nome from a known CNPJ when both are empty.
    void fillKnownFirm();

Q_SIGNALS:
    /// A background opening has ended: the catalogue is open, or the status bar says why not.
    void settled(bool opened);

private:
    void trialEnded();
    /// After a lost connection: the fills made as the clerk types stop trying (each try could
    /// wait for the server) until a command of the clerk's reaches the catalogue again.
    void pauseFills(const Failure &failure);
    /// Whether a command's outcome resumes the fills: a success does.
    template <typename R> const R &resumeOn(const R &outcome)
    {
        if (outcome)
            m_fillsPaused = false;
        return outcome;
    }
    void noCatalogue(const QString &why);
    void codeTyped(int row, int column);
    bool unavailable();
    void close();

    QMainWindow &m_window;
    frmCat44 &m_form;
    HostServices &m_host;
    QString m_connectionName;
    std::unique_ptr<ProductCatalog> m_catalog;
    std::unique_ptr<FirmRegistry> m_firms;
    QString m_failure;
    bool m_fillsPaused = false;
    /// The background opening under way: its thread, what it opens, its failure's text (empty
    /// when it opened), and what follows it.
    std::unique_ptr<QThread> m_trial;
    CatalogDatabase::Target m_trialTarget;
    std::shared_ptr<QString> m_trialFailure;
    std::function<void(bool)> m_afterTrial;
    OrvBusca1 *m_produto = nullptr;
    QAction *m_procurar = nullptr;
    QAction *m_gravarNoCatalogo = nullptr;
    QAction *m_estabelecimentos = nullptr;
    QAction *m_conexao = nullptr;
};
