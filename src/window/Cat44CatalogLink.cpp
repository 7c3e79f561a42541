#include "Cat44CatalogLink.h"

#include "Cat44WindowModel.h"
#include "CatalogConnection.h"
#include "CatalogItemFill.h"
#include "FirmRegistry.h"
#include "HostServices.h"
#include "OrvBusca1.h"
#include "OrvGrade1.h"
#include "OrvText.h"
#include "ProductCatalog.h"
#include "PropertyBag.h"
#include "StockColumn.h"
#include "VariantText.h"
#include "frmCat44.h"
#include "frmCatalogo.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>

namespace {

/// A header field still as the window starts it: empty, or a number field's "0".
bool untouched(const QString &text)
{
    return std::all_of(
        text.cbegin(), text.cend(), [](QChar c) { return !c.isLetterOrNumber() || c == u'0'; });
}

const QString SettingKey = QStringLiteral("catalogo/conexao");

/// The firms' list with a filter by name or CNPJ; the chosen firm, or none.
std::optional<CatalogFirm> pickFirm(QWidget *parent, const QList<CatalogFirm> &firms)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Estabelecimentos"));
    dialog.resize(720, 400);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Procurar por nome ou CNPJ:"), &dialog));
    auto *filter = new QLineEdit(&dialog);
    filter->setObjectName(QStringLiteral("filtro"));
    layout->addWidget(filter);
    auto *table = new QTableWidget(int(firms.size()), 4, &dialog);
    table->setObjectName(QStringLiteral("lista"));
    table->setHorizontalHeaderLabels({ QStringLiteral("CNPJ"), QStringLiteral("Inscrição"),
        QStringLiteral("Nome"), QStringLiteral("Último arquivo") });
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < firms.size(); ++row) {
        const CatalogFirm &f = firms.at(row);
        const QString last = f.lastFile.isEmpty()
            ? QString()
            : f.lastFile + QStringLiteral(" (") + f.writtenAt.left(10) + u')';
        const QString cells[] = { f.cnpj, f.inscricao, f.nome, last };
        for (int c = 0; c < 4; ++c)
            table->setItem(row, c, new QTableWidgetItem(cells[c]));
    }
    table->resizeColumnsToContents();
    layout->addWidget(table);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Escolher"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(table, &QTableWidget::cellDoubleClicked, &dialog, &QDialog::accept);
    const auto selectFirstShown = [table] {
        for (int row = 0; row < table->rowCount(); ++row) {
            if (!table->isRowHidden(row)) {
                table->selectRow(row);
                return;
            }
        }
        table->clearSelection();
    };
    QObject::connect(filter, &QLineEdit::textChanged, &dialog, [&](const QString &text) {
        const QString wanted = text.trimmed().toUpper();
        const QString digits = FirmRegistry::plainCnpj(text);
        for (int row = 0; row < firms.size(); ++row) {
            const CatalogFirm &f = firms.at(row);
            const bool shown = wanted.isEmpty() || f.nome.toUpper().contains(wanted)
                || (!digits.isEmpty() && f.cnpj.startsWith(digits));
            table->setRowHidden(row, !shown);
        }
        selectFirstShown();
    });
    selectFirstShown();
    filter->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QList<QTableWidgetItem *> chosen = table->selectedItems();
    if (chosen.isEmpty() || table->isRowHidden(chosen.front()->row()))
        return std::nullopt;
    return firms.at(chosen.front()->row());
}

} // namespace

Cat44CatalogLink::Cat44CatalogLink(QMainWindow &window, frmCat44 &form, HostServices &host)
    : QObject(&window)
    , m_window(window)
    , m_form(form)
    , m_host(host)
    , m_connectionName(QStringLiteral("cat44_janela_") + QUuid::createUuid().toString(QUuid::Id128))
{
    OrvGrade1Model &grid = m_form.Grade()->model();
    connect(
        &grid, &OrvGrade1Model::AfterEdit, this,
        [this](int row, int column, const QString &, bool &) { codeTyped(row, column); },
        Qt::DirectConnection);
    connect(m_form.field(StockField::CNPJ), &OrvText::LostFocus, this, [this] { fillKnownFirm(); });
    connect(
        &m_form, &frmCat44::fileWritten, this, [this](const QString &path) { rememberFirm(path); });
}

Cat44CatalogLink::~Cat44CatalogLink()
{
    // A connection being tried cannot be called off: it ends within its timeout.
    if (m_trial)
        m_trial->wait();
    close();
}

void Cat44CatalogLink::close()
{
    m_firms.reset();
    m_catalog.reset();
    if (m_produto)
        m_produto->setEnabled(false);
    if (QSqlDatabase::contains(m_connectionName)) {
        QSqlDatabase::database(m_connectionName, false).close();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

void Cat44CatalogLink::addTo(QMenu *arquivo, QMenu *itens)
{
    auto *bar = new QToolBar(QStringLiteral("Produto"), &m_window);
    bar->setObjectName(QStringLiteral("barraProduto"));
    bar->setMovable(false);
    auto *label = new QLabel(QStringLiteral(" Produto (F4): "), bar);
    bar->addWidget(label);
    m_produto = new OrvBusca1(bar, &m_host);
    m_produto->setObjectName(QStringLiteral("Produto"));
    m_produto->ReadProperties(PropertyBag::fromJson(
        frmCatalogo::designSettings().value(QStringLiteral("busca")).toObject()));
    m_produto->setToolTip(m_produto->ToolTipText());
    m_produto->setFixedSize(560, 24);
    bar->addWidget(m_produto);
    label->setBuddy(m_produto->Text1());
    m_window.addToolBar(Qt::TopToolBarArea, bar);
    m_produto->setEnabled(bool(m_catalog));
    connect(
        m_produto, &OrvBusca1::AposLeitura, this,
        [this] {
            const QString code = VariantText::text(m_produto->Fields(QStringLiteral("CODIGO")));
            if (!code.isEmpty())
                takeProduct(code);
        },
        Qt::DirectConnection);

    const auto add
        = [this](QMenu *menu, const QString &text, const QList<QKeySequence> &keys, auto command) {
              QAction *action = menu->addAction(text);
              action->setShortcuts(keys);
              action->setShortcutContext(Qt::WindowShortcut);
              connect(action, &QAction::triggered, this, command);
              return action;
          };
    itens->addSeparator();
    m_procurar = add(itens, QStringLiteral("&Procurar produto no catálogo"),
        { QKeySequence(Qt::Key_F4), QKeySequence(Qt::CTRL | Qt::Key_L) }, [this] {
            if (!unavailable())
                m_produto->Focar(QStringLiteral("Text"));
        });
    m_gravarNoCatalogo = add(itens, QStringLiteral("&Gravar no catálogo"), {}, [this] {
        QWidget *editing = QApplication::focusWidget();
        if (editing && m_form.isAncestorOf(editing))
            editing->clearFocus(); // the grid's open edit is committed first
        storeGridProducts();
    });
    arquivo->addSeparator();
    m_estabelecimentos
        = add(arquivo, QStringLiteral("Es&tabelecimentos…"), {}, [this] { chooseFirm(); });
    m_conexao = add(arquivo, QStringLiteral("&Catálogo…"), {}, [this] { chooseConnection(); });
}

QString Cat44CatalogLink::rememberedConnection()
{
    return QSettings().value(SettingKey).toString();
}

void Cat44CatalogLink::connectAtStart(const std::optional<QString> &given)
{
    const Result<CatalogDatabase::Target> target
        = CatalogDatabase::parse(given ? *given : rememberedConnection());
    if (!target) {
        noCatalogue(target.message());
        return;
    }
    openInBackground(*target);
}

void Cat44CatalogLink::openInBackground(
    const CatalogDatabase::Target &target, std::function<void(bool)> then)
{
    if (m_trial)
        m_trial->wait(); // one opening at a time; callers ask isConnecting() first
    m_trialTarget = target;
    m_afterTrial = std::move(then);
    m_trialFailure = std::make_shared<QString>();
    // The thread's own connection, made, used and removed there: QtSql connections belong
    // to the thread that opens them.
    const QString name = m_connectionName + QStringLiteral("_prova");
    m_trial.reset(QThread::create([target, name, failure = m_trialFailure] {
        {
            const Result<QSqlDatabase> db = CatalogDatabase::open(target, name);
            if (db)
                QSqlDatabase(*db).close();
            else
                *failure = db.message();
        }
        QSqlDatabase::removeDatabase(name);
    }));
    connect(m_trial.get(), &QThread::finished, this, &Cat44CatalogLink::trialEnded);
    m_trial->start();
}

void Cat44CatalogLink::trialEnded()
{
    if (!m_trial || !m_trial->isFinished())
        return;
    m_trial.release()->deleteLater();
    const QString failure = *m_trialFailure;
    bool opened = false;
    if (failure.isEmpty())
        opened = open(m_trialTarget); // reachable a moment ago: quick now
    else if (m_catalog)
        m_failure = failure; // another catalogue chosen, not reachable: the one open stays
    else
        noCatalogue(failure);
    m_trialTarget.password.clear();
    const std::function<void(bool)> then = std::move(m_afterTrial);
    m_afterTrial = {};
    Q_EMIT settled(opened);
    if (then)
        then(opened);
}

void Cat44CatalogLink::pauseFills(const Failure &failure)
{
    if (!CatalogConnection::isLost(failure))
        return;
    m_fillsPaused = true;
    m_window.statusBar()->showMessage(
        QStringLiteral("Sem catálogo de produtos: %1").arg(failure.message));
}

void Cat44CatalogLink::noCatalogue(const QString &why)
{
    m_failure = why;
    m_window.statusBar()->showMessage(QStringLiteral("Sem catálogo de produtos: %1").arg(why));
}

bool Cat44CatalogLink::open(const CatalogDatabase::Target &target)
{
    close();
    const Result<QSqlDatabase> db = CatalogDatabase::open(target, m_connectionName);
    if (!db) {
        QSqlDatabase::removeDatabase(m_connectionName);
        noCatalogue(db.message());
        return false;
    }
    use(*db);
    return true;
}

void Cat44CatalogLink::use(const QSqlDatabase &db)
{
    m_fillsPaused = false;
    m_catalog = std::make_unique<ProductCatalog>(db);
    m_firms = std::make_unique<FirmRegistry>(db);
    m_failure.clear();
    if (m_produto) {
        m_produto->Conectar(db);
        m_produto->setEnabled(true);
    }
}

bool Cat44CatalogLink::unavailable()
{
    if (m_catalog)
        return false;
    if (m_trial) {
        m_host.message(QStringLiteral("O catálogo de produtos ainda está sendo aberto: tente de "
                                      "novo em alguns segundos."));
        return true;
    }
    m_host.message(
        m_failure.isEmpty() ? QStringLiteral("Não há catálogo de produtos aberto.") : m_failure);
    return true;
}

bool Cat44CatalogLink::takeProduct(const QString &codigo)
{
    if (unavailable())
        return false;
    const auto found = resumeOn(m_catalog->find(codigo));
    if (!found) {
        m_host.message(found.message());
        return false;
    }
    if (!found->has_value())
        return false;
    OrvGrade1Model &grid = m_form.Grade()->model();
    const int row = CatalogItemFill::rowFor(grid);
    CatalogItemFill::fill(grid, row, **found);
    m_form.model().setTab(0);
    // After the lookup has finished with its own focus moves.
    QTimer::singleShot(0, this, [this, row] {
        OrvGrade1Model &g = m_form.Grade()->model();
        if (row >= g.Rows())
            return;
        g.grid().setCurrentCell(row, g.BuscaColuna(stockColumnName(StockColumn::Quantidade)));
        m_form.Grade()->setFocus(Qt::OtherFocusReason);
    });
    return true;
}

void Cat44CatalogLink::codeTyped(int row, int column)
{
    OrvGrade1Model &grid = m_form.Grade()->model();
    const QString codeColumn = stockColumnName(StockColumn::Codigo);
    if (!m_catalog || m_fillsPaused || column != grid.BuscaColuna(codeColumn))
        return;
    const QString code = grid.TextMatrix(row, codeColumn);
    if (code.trimmed().isEmpty() || !CatalogItemFill::rowIsEmpty(grid, row, codeColumn))
        return;
    const auto found = m_catalog->find(code);
    if (!found)
        pauseFills(found.failure());
    if (!found || !found->has_value())
        return; // an unknown code changes nothing
    CatalogItemFill::fill(grid, row, **found);
    // The grid moves on to the next cell once this edit ends; the quantity is next after it.
    QTimer::singleShot(0, this, [this, row] {
        OrvGrade1Model &g = m_form.Grade()->model();
        if (row < g.Rows())
            g.grid().setCurrentCell(row, g.BuscaColuna(stockColumnName(StockColumn::Quantidade)));
    });
}

bool Cat44CatalogLink::storeGridProducts()
{
    if (unavailable())
        return false;
    const QList<CatalogProduct> products = CatalogItemFill::products(m_form.Grade()->model());
    if (products.isEmpty()) {
        m_host.message(QStringLiteral("Nenhum item com código para gravar no catálogo."));
        return false;
    }
    const auto stored = resumeOn(m_catalog->store(products));
    if (!stored) {
        m_host.message(stored.message());
        return false;
    }
    m_host.message(QStringLiteral("Catálogo: %1 %2 e %3 %4.")
                       .arg(stored->added)
                       .arg(stored->added == 1 ? QStringLiteral("produto incluído")
                                               : QStringLiteral("produtos incluídos"))
                       .arg(stored->updated)
                       .arg(stored->updated == 1 ? QStringLiteral("atualizado")
                                                 : QStringLiteral("atualizados")));
    return true;
}

void Cat44CatalogLink::rememberFirm(const QString &path)
{
    if (!m_firms)
        return;
    CatalogFirm firm;
    firm.cnpj = m_form.field(StockField::CNPJ)->Text();
    firm.inscricao = m_form.field(StockField::Inscricao)->Text();
    firm.nome = m_form.field(StockField::Nome)->Text();
    firm.lastFile = QFileInfo(path).absoluteFilePath();
    firm.writtenAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    // The file is written: a catalogue that cannot keep the firm only says so below.
    if (const Result<void> kept = m_firms->remember(firm); !kept)
        m_window.statusBar()->showMessage(kept.message());
}

void Cat44CatalogLink::fillKnownFirm()
{
    if (!m_firms || m_fillsPaused)
        return;
    OrvText *inscricao = m_form.field(StockField::Inscricao);
    OrvText *nome = m_form.field(StockField::Nome);
    if (!untouched(inscricao->Text()) || !untouched(nome->Text()))
        return;
    const QString cnpj = FirmRegistry::plainCnpj(m_form.field(StockField::CNPJ)->Text());
    if (cnpj.size() != 14)
        return;
    const auto found = m_firms->find(cnpj);
    if (!found)
        pauseFills(found.failure());
    if (!found || !found->has_value())
        return;
    inscricao->setText((*found)->inscricao);
    nome->setText((*found)->nome);
}

bool Cat44CatalogLink::chooseFirm()
{
    if (unavailable())
        return false;
    const auto firms = resumeOn(m_firms->all());
    if (!firms) {
        m_host.message(firms.message());
        return false;
    }
    if (firms->isEmpty()) {
        m_host.message(QStringLiteral(
            "Nenhum estabelecimento guardado ainda: cada arquivo gravado guarda o seu."));
        return false;
    }
    const std::optional<CatalogFirm> firm = pickFirm(&m_window, *firms);
    if (!firm)
        return false;
    OrvText *fields[] = { m_form.field(StockField::CNPJ), m_form.field(StockField::Inscricao),
        m_form.field(StockField::Nome) };
    const bool typed = std::any_of(
        std::begin(fields), std::end(fields), [](OrvText *f) { return !untouched(f->Text()); });
    if (typed
        && !m_host.ask(QStringLiteral("Substituir o CNPJ, a inscrição e o nome já digitados pelos "
                                      "de %1?")
                           .arg(firm->nome),
            true))
        return false;
    fields[0]->setText(firm->cnpj);
    fields[1]->setText(firm->inscricao);
    fields[2]->setText(firm->nome);
    return true;
}

bool Cat44CatalogLink::chooseConnection()
{
    if (m_trial) {
        m_host.message(QStringLiteral("O catálogo de produtos ainda está sendo aberto: tente de "
                                      "novo em alguns segundos."));
        return false;
    }
    bool ok = false;
    const QString text = QInputDialog::getText(&m_window, QStringLiteral("Catálogo de produtos"),
        QStringLiteral("Conexão do catálogo: postgresql://usuario@servidor:porta/banco, um "
                       "arquivo SQLite, ou vazio para o catálogo deste usuário.\nA senha não "
                       "é guardada: use o arquivo de senhas do PostgreSQL (~/.pgpass)."),
        QLineEdit::Normal, rememberedConnection(), &ok);
    if (!ok)
        return false;
    const Result<CatalogDatabase::Target> target = CatalogDatabase::parse(text);
    if (!target) {
        m_host.message(target.message());
        return false;
    }
    // Remembered as described: a file, or the URL without its password.
    const QString remembered = text.trimmed().isEmpty() ? QString() : target->description();
    const bool withPassword = !target->password.isEmpty();
    openInBackground(*target, [this, remembered, withPassword](bool opened) {
        if (!opened) {
            m_host.message(m_failure);
            return;
        }
        QSettings().setValue(SettingKey, remembered);
        const QString described
            = remembered.isEmpty() ? CatalogDatabase::defaultPath() : remembered;
        m_window.statusBar()->showMessage(
            QStringLiteral("Catálogo de produtos: %1").arg(described), 5000);
        if (withPassword)
            m_host.message(QStringLiteral(
                "A senha digitada serviu só para esta conexão e não foi guardada. Para a próxima "
                "vez, guarde-a no arquivo de senhas do PostgreSQL (~/.pgpass) ou na variável "
                "PGPASSWORD."));
    });
    return true;
}
