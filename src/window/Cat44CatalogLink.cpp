/*
 * Connects the catalogue's models to the main window's controls, menus and status bar. The
 * constructor builds one CatalogSession and hands it to the connector and to both fill models. It
 * then forwards the session's notes to the status bar, the connector's outcome to settled, and
 * grid edits and CNPJ focus loss to the fill models. It also passes each written file to the firm
 * memory. addTo must run before the product bar, produto() or the actions exist. Focus moves go
 * through zero-delay timers so that they land after the grid or the lookup has finished its own
 * moves.
 */
#include "Cat44CatalogLink.h"

#include "Cat44WindowModel.h"
#include "OrvBusca1.h"
#include "OrvGrade1.h"
#include "OrvText.h"
#include "ProductBar.h"
#include "StockColumn.h"
#include "frmCat44.h"

#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>

// The member initialisers run in the header's declaration order, where m_session comes before the
// connector and both fills that take it by reference. Moving it below them would hand them an
// unbuilt session. The QObject parent is the window, which deletes this object.
Cat44CatalogLink::Cat44CatalogLink(
    QMainWindow &window, frmCat44 &form, HostServices &host, DeskDialogs &dialogs)
    : QObject(&window)
    , m_window(window)
    , m_form(form)
    , m_host(host)
    , m_session(host)
    , m_connector(m_session, host, dialogs)
    , m_firmFill(m_session, form.model(), host, dialogs)
    , m_productFill(m_session, form.model(), host)
{
    connect(&m_session, &CatalogSession::note, this, [this](const QString &text, int timeout) {
        m_window.statusBar()->showMessage(text, timeout);
    });
    connect(&m_connector, &CatalogConnector::settled, this, &Cat44CatalogLink::settled);
    // A direct connection, so that codeTyped runs inside the AfterEdit emission, before the grid
    // leaves the cell. Only row and column are used; the text and the flag are ignored.
    connect(
        &m_form.Grade()->model(), &OrvGrade1Model::AfterEdit, this,
        [this](int row, int column, const QString &, bool &) { codeTyped(row, column); },
        Qt::DirectConnection);
    connect(m_form.field(StockField::CNPJ), &OrvText::LostFocus, this, [this] { fillKnownFirm(); });
    connect(
        &m_form, &frmCat44::fileWritten, this, [this](const QString &path) { rememberFirm(path); });
}

Cat44CatalogLink::~Cat44CatalogLink() = default;

void Cat44CatalogLink::addTo(QMenu *arquivo, QMenu *itens, const RunCommand &run)
{
    // The bar's callback is takeProduct, so a lookup chosen in the bar fills the grid just as the
    // command does.
    m_productBar = new ProductBar(
        m_session, m_host, [this](const QString &code) { takeProduct(code); }, &m_window);
    m_window.addToolBar(Qt::TopToolBarArea, m_productBar);

    // Each action calls run with its command, so the edited control lets go first. The connect
    // lambda holds copies of run and command, so they stay usable after addTo returns.
    const auto add = [this, &run](QMenu *menu, const QString &text, const QList<QKeySequence> &keys,
                         std::function<bool()> command) {
        QAction *action = menu->addAction(text);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [run, command] { run(command); });
        return action;
    };
    itens->addSeparator();
    m_procurar = add(itens, QStringLiteral("&Procurar produto no catálogo"),
        { QKeySequence(Qt::Key_F4), QKeySequence(Qt::CTRL | Qt::Key_L) }, [this] {
            // With no catalogue to search, the command reports not done and moves no focus.
            if (m_session.unavailable())
                return false;
            // Once the menu has given the focus back to the control it was run from.
            QTimer::singleShot(0, produto(), [this] { produto()->Focar(QStringLiteral("Text")); });
            return true;
        });
    m_gravarNoCatalogo = add(
        itens, QStringLiteral("&Gravar no catálogo"), {}, [this] { return storeGridProducts(); });
    arquivo->addSeparator();
    m_estabelecimentos
        = add(arquivo, QStringLiteral("Es&tabelecimentos…"), {}, [this] { return chooseFirm(); });
    m_catalogo
        = add(arquivo, QStringLiteral("&Catálogo…"), {}, [this] { return chooseConnection(); });
}

OrvBusca1 *Cat44CatalogLink::produto() const
{
    // Null until addTo has created the product bar.
    return m_productBar ? m_productBar->produto() : nullptr;
}

void Cat44CatalogLink::connectAtStart(const std::optional<QString> &given)
{
    m_connector.connectAtStart(given);
}

void Cat44CatalogLink::openInBackground(
    const CatalogDatabase::Target &target, std::function<void(bool)> then)
{
    m_connector.openInBackground(target, std::move(then));
}

bool Cat44CatalogLink::open(const CatalogDatabase::Target &target)
{
    return m_connector.open(target);
}

void Cat44CatalogLink::use(const QSqlDatabase &db)
{
    m_connector.use(db);
}

bool Cat44CatalogLink::takeProduct(const QString &codigo)
{
    // An empty optional means the code filled no row, and the focus stays where it is.
    const std::optional<int> row = m_productFill.takeProduct(codigo);
    if (!row)
        return false;
    goToQuantity(*row, true); // after the lookup has finished with its own focus moves
    return true;
}

void Cat44CatalogLink::codeTyped(int row, int column)
{
    // The grid moves on to the next cell once this edit ends; the quantity is next after it.
    if (m_productFill.codeTyped(row, column))
        goToQuantity(row, false);
}

void Cat44CatalogLink::goToQuantity(int row, bool focusGrid)
{
    // Queued with zero delay, so it runs after the current edit or lookup has ended. By then rows
    // may be gone; for example, row 5 in a grid of 5 rows is skipped.
    QTimer::singleShot(0, this, [this, row, focusGrid] {
        OrvGrade1Model &grid = m_form.Grade()->model();
        if (row >= grid.Rows())
            return;
        // The Quantidade column is found by its name, so it follows the grid's column order.
        grid.grid().setCurrentCell(row, grid.BuscaColuna(stockColumnName(StockColumn::Quantidade)));
        if (focusGrid)
            m_form.Grade()->setFocus(Qt::OtherFocusReason);
    });
}
