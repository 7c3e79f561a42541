#pragma once

#include "CatalogConnector.h"
#include "CatalogSession.h"
#include "FirmFill.h"
#include "ProductFill.h"

#include <QObject>

#include <functional>
#include <optional>

class DeskDialogs;
class HostServices;
class OrvBusca1;
class ProductBar;
class QAction;
class QMainWindow;
class QMenu;
class frmCat44;

/// The main window's ties to the catalogue: the "Produto" bar above the grid (F4 or Ctrl+L);
/// a known code typed into an otherwise empty row's Código filling the row; a known CNPJ
/// typed into an empty header filling Inscrição and Nome; the firm remembered on each written
/// file; "Itens > Gravar no catálogo", "Arquivo > Estabelecimentos…" and "Arquivo >
/// Catálogo…". The rules are the models' (CatalogSession, CatalogConnector, FirmFill,
/// ProductFill); this wires them to the window's controls, menus and status bar.
class Cat44CatalogLink : public QObject
{
    Q_OBJECT

public:
    /// How the menu window runs a command: once the control being edited has let go.
    using RunCommand = std::function<bool(const std::function<bool()> &command)>;

    Cat44CatalogLink(QMainWindow &window, frmCat44 &form, HostServices &host, DeskDialogs &dialogs);
    ~Cat44CatalogLink() override;

    /// Adds the product bar and the commands to the menus; `run` runs each command.
    void addTo(QMenu *arquivo, QMenu *itens, const RunCommand &run);

    /// Opens the catalogue of the command line (`given`, the --db text), or else the one
    /// chosen, or else the default file, in the background.
    void connectAtStart(const std::optional<QString> &given);
    void openInBackground(
        const CatalogDatabase::Target &target, std::function<void(bool)> then = {});
    bool isConnecting() const { return m_connector.isConnecting(); }
    bool open(const CatalogDatabase::Target &target);
    /// Uses a connection already open (tests).
    void use(const QSqlDatabase &db);
    bool isOpen() const { return m_session.isOpen(); }

    OrvBusca1 *produto() const;
    QAction *actionProcurar() const { return m_procurar; }
    QAction *actionGravarNoCatalogo() const { return m_gravarNoCatalogo; }
    QAction *actionEstabelecimentos() const { return m_estabelecimentos; }
    QAction *actionCatalogo() const { return m_catalogo; }

    // ---- commands (true when done) ----
    /// Puts the product of that code into the grid as the lookup does, and the clerk on its
    /// Quantidade.
    bool takeProduct(const QString &codigo);
    bool storeGridProducts() { return m_productFill.storeGridProducts(); }
    bool chooseFirm() { return m_firmFill.chooseFirm(); }
    bool chooseConnection() { return m_connector.chooseConnection(); }
    /// Remembers the header's firm with the file just written.
    void rememberFirm(const QString &path) { m_firmFill.rememberFirm(path); }
    /// Fills Inscrição and Nome from a known CNPJ when both are empty.
    void fillKnownFirm() { m_firmFill.fillKnownFirm(); }

Q_SIGNALS:
    /// A background opening has ended: the catalogue is open, or the status bar says why not.
    void settled(bool opened);

private:
    void codeTyped(int row, int column);
    /// Once the grid has finished with the current edit: the clerk on the row's Quantidade.
    void goToQuantity(int row, bool focusGrid);

    QMainWindow &m_window;
    frmCat44 &m_form;
    HostServices &m_host;
    CatalogSession m_session;
    CatalogConnector m_connector;
    FirmFill m_firmFill;
    ProductFill m_productFill;
    ProductBar *m_productBar = nullptr;
    QAction *m_procurar = nullptr;
    QAction *m_gravarNoCatalogo = nullptr;
    QAction *m_estabelecimentos = nullptr;
    QAction *m_catalogo = nullptr;
};
