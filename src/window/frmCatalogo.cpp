/*
 * Edits the product catalogue held in the database: the window builds its labels, lookup box, grid
 * and buttons from the form settings in a JSON resource, with positions in twips turned into
 * pixels. A ProductCatalog over the database feeds a CatalogEditorModel, which works on the grid's
 * own model, so the window's commands (add, delete, save, import, export) first end the grid's
 * edit and then act through the editor. Changes in the grid reach the catalogue only on save, and
 * closing asks what to do with unsaved ones. Host and dialogs are used as handed in, or the window
 * owns desktop ones.
 */
#include "frmCatalogo.h"

#include "CatalogEditorModel.h"
#include "OrvBusca1.h"
#include "OrvGrade1.h"
#include "ProductCatalog.h"
#include "ProductCsv.h"
#include "PropertyBag.h"
#include "QtDeskDialogs.h"
#include "QtHostServices.h"
#include "VariantText.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

#include <cmath>

// The form file lives in this static library: its resource is registered by hand, outside
// any namespace (the macro declares the registering function where it stands).
static void initResources()
{
    // The static designSettings calls this too, because the resource must be registered before the
    // form file can be opened, even with no window built yet.
    Q_INIT_RESOURCE(catalog);
}

namespace {

const QString FormResource = QStringLiteral(":/forms/frmCatalogo.json");
// The ";;" separates the two filters the file dialogs offer.
const QString CsvFilter = QStringLiteral("Planilhas CSV (*.csv);;Todos os arquivos (*)");

} // namespace

frmCatalogo::frmCatalogo(
    const QSqlDatabase &db, HostServices *host, DeskDialogs *dialogs, QWidget *parent)
    : QWidget(parent)
    , m_db(db)
{
    initResources();
    // From here on m_host and m_dialogs are never null: a missing one is replaced by a desktop one
    // that the window owns.
    if (!host) {
        m_ownHost = std::make_unique<QtHostServices>(this);
        host = m_ownHost.get();
    }
    m_host = host;
    if (!dialogs) {
        m_ownDialogs = std::make_unique<QtDeskDialogs>(this);
        dialogs = m_ownDialogs.get();
    }
    m_dialogs = dialogs;
    // The import and export dialogs start here; each chosen file moves this to its own folder.
    m_folder = QDir::homePath();
    setObjectName(QStringLiteral("frmCatalogo"));
    setWindowTitle(caption());
    // readSettings creates m_grade, so it has to run before the editor model is built over the
    // grid's model.
    readSettings(designSettings());

    m_catalog = std::make_unique<ProductCatalog>(m_db);
    m_editor = std::make_unique<CatalogEditorModel>(*m_catalog, m_grade->model());
    m_editor->setUpGrid();
    m_busca->Conectar(m_db);
    // With a direct connection the cursor moves during the lookup's own AposLeitura emission.
    connect(
        m_busca, &OrvBusca1::AposLeitura, this, [this] { goToFoundProduct(); },
        Qt::DirectConnection);
    auto *saveKey = new QShortcut(QKeySequence::Save, this);
    connect(saveKey, &QShortcut::activated, this, [this] { save(); });
    // A failed load is only reported: the window stays open with the grid as setUpGrid left it.
    reloadGrid();
}

frmCatalogo::~frmCatalogo()
{
    // The editor reads the grid's model: it goes before the grid (a child widget) does.
    m_editor.reset();
}

QString frmCatalogo::caption()
{
    return QStringLiteral("Catálogo de produtos");
}

QJsonObject frmCatalogo::designSettings()
{
    initResources();
    QFile file(FormResource);
    // If the resource cannot be opened, or its JSON does not parse, the result is an empty object,
    // and every control then gets a zero geometry.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QJsonObject frmCatalogo::lookupSettings()
{
    // This is the same entry that readSettings applies to Busca, because keys are looked up in
    // lower case.
    return designSettings().value(QStringLiteral("busca")).toObject();
}

QRect frmCatalogo::twips(const QJsonObject &settings) const
{
    // There are 1440 twips to the inch, so 1440 twips at 96 DPI give 96 pixels and 15 twips give
    // 1, rounded to the nearest pixel.
    const auto x = [this](double t) { return int(std::lround(t * logicalDpiX() / 1440.0)); };
    const auto y = [this](double t) { return int(std::lround(t * logicalDpiY() / 1440.0)); };
    return QRect(x(settings.value(QLatin1String("left")).toDouble()),
        y(settings.value(QLatin1String("top")).toDouble()),
        x(settings.value(QLatin1String("width")).toDouble()),
        y(settings.value(QLatin1String("height")).toDouble()));
}

QPushButton *frmCatalogo::button(const QString &name) const
{
    // Returns the first button with that object name.
    for (QPushButton *b : m_buttons) {
        if (b->objectName() == name)
            return b;
    }
    return nullptr;
}

void frmCatalogo::readSettings(const QJsonObject &form)
{
    const auto settingsOf
        = [&form](const QString &name) { return form.value(name.toLower()).toObject(); };

    // Only the size is taken from the window's entry; its left and top are ignored.
    resize(twips(settingsOf(objectName())).size());

    const QJsonObject labels = settingsOf(QStringLiteral("labels"));
    for (auto it = labels.begin(); it != labels.end(); ++it) {
        const QJsonObject settings = it.value().toObject();
        auto *label = new QLabel(settings.value(QLatin1String("caption")).toString(), this);
        // Each key of "labels" becomes the name of its label.
        label->setObjectName(it.key());
        label->setGeometry(twips(settings));
    }

    const QJsonObject busca = settingsOf(QStringLiteral("Busca"));
    m_busca = new OrvBusca1(this, m_host);
    m_busca->setObjectName(QStringLiteral("Busca"));
    m_busca->setGeometry(twips(busca));
    m_busca->ReadProperties(PropertyBag::fromJson(busca));
    // The window's tool tip for the field: the boxes take it on the first entry.
    m_busca->setToolTip(m_busca->ToolTipText());

    // The grid takes only its geometry from the form; no properties are read into it.
    m_grade = new OrvGrade1(*m_host, this);
    m_grade->setObjectName(QStringLiteral("Grade"));
    m_grade->setGeometry(twips(settingsOf(QStringLiteral("Grade"))));

    const QJsonObject buttons = settingsOf(QStringLiteral("buttons"));
    // save returns bool and does not fit void(), so cmdGravar gets its own lambda below.
    const std::pair<const char *, void (frmCatalogo::*)()> commands[] = {
        { "cmdIncluir", &frmCatalogo::addProduct },
        { "cmdExcluir", &frmCatalogo::deleteProduct },
        { "cmdGravar", nullptr },
        { "cmdImportar", &frmCatalogo::importCsv },
        { "cmdExportar", &frmCatalogo::exportCsv },
    };
    QWidget *previous = m_grade;
    // The tab order runs from the lookup box to the grid, then through the buttons in the order of
    // this table.
    setTabOrder(m_busca, m_grade);
    for (const auto &[name, command] : commands) {
        const QJsonObject settings = buttons.value(QLatin1String(name)).toObject();
        auto *b = new QPushButton(settings.value(QLatin1String("caption")).toString(), this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(twips(settings));
        b->setAutoDefault(false);
        if (command)
            connect(
                b, &QPushButton::clicked, this, [this, command = command] { (this->*command)(); });
        else
            connect(b, &QPushButton::clicked, this, [this] { save(); });
        setTabOrder(previous, b);
        previous = b;
        m_buttons << b;
    }
}

void frmCatalogo::endEdit()
{
    // Every command and closeEvent call this first, before they read or change the editor model.
    m_grade->model().PosicionaEditor();
}

bool frmCatalogo::reloadGrid()
{
    const Result<void> loaded = m_editor->load();
    if (!loaded)
        m_host->message(loaded.message());
    return loaded.ok();
}

void frmCatalogo::goToFoundProduct()
{
    const QString code = VariantText::text(m_busca->Fields(QStringLiteral("CODIGO")));
    if (code.isEmpty())
        return;
    // A negative row means the code is not in the grid.
    int row = m_editor->rowOfCode(code);
    if (row < 0) {
        // Added by someone else since the grid was read: it joins the grid as read now.
        const auto found = m_catalog->find(code);
        // A failed lookup and a product that no longer exists both leave the cursor where it is.
        if (!found || !found->has_value())
            return;
        row = m_editor->takeStoredProduct(**found);
    }
    // The found product is shown with the cursor on its description.
    m_grade->model().grid().setCurrentCell(row, CatalogEditorModel::Descricao);
    m_grade->setFocus(Qt::OtherFocusReason);
}

void frmCatalogo::addProduct()
{
    endEdit();
    const int row = m_editor->addRow();
    // The cursor starts on the new row's code.
    m_grade->model().grid().setCurrentCell(row, CatalogEditorModel::Codigo);
    m_grade->setFocus(Qt::OtherFocusReason);
}

void frmCatalogo::deleteProduct()
{
    endEdit();
    const int row = m_grade->model().Row();
    // Only rows 1 to Rows()-1 can be deleted: with Rows() = 5 that is rows 1 to 4, and any other
    // row does nothing.
    if (row < 1 || row >= m_grade->model().Rows())
        return;
    const CatalogProduct product = m_editor->productAt(row);
    const QString named = product.codigo.isEmpty()
        ? QStringLiteral("esta linha")
        : QStringLiteral("o produto %1 (%2)").arg(product.codigo, product.descricao);
    // In these messages "\r" breaks the line.
    if (!m_host->ask(QStringLiteral("Excluir %1 do catálogo?\rA exclusão vale quando o catálogo "
                                    "for gravado.")
                         .arg(named),
            true))
        return;
    // The row is removed from the editor only; the database loses it when the catalogue is saved.
    m_editor->deleteRow(row);
    m_grade->setFocus(Qt::OtherFocusReason);
}

bool frmCatalogo::save()
{
    endEdit();
    const Result<void> saved = m_editor->save();
    if (!saved) {
        m_host->message(saved.message());
        // False keeps closeEvent from closing the window.
        return false;
    }
    return true;
}

void frmCatalogo::importCsv()
{
    endEdit();
    // The import writes straight into the catalogue and the grid is then reloaded from it, so
    // unsaved edits in the grid would be lost.
    if (m_editor->isDirty()) {
        m_host->message(QStringLiteral(
            "Há alterações não gravadas no catálogo: grave-as (ou feche sem gravar) antes de "
            "importar."));
        return;
    }
    const QString path
        = m_dialogs->openFile(QStringLiteral("Importar produtos de um CSV"), m_folder, CsvFilter);
    if (path.isEmpty())
        return;
    m_folder = QFileInfo(path).absolutePath();
    // The busy state covers only the import itself, so the dialogs that follow are not shown as
    // busy.
    m_host->setBusy(true);
    const auto stored = ProductCsv::importFile(*m_catalog, path);
    m_host->setBusy(false);
    if (!stored) {
        const QString details = stored.message();
        const QStringList lines = details.split(QLatin1Char('\r'));
        // The short text holds the first 11 lines of the problems, and the full list goes with it
        // as details.
        m_dialogs->showProblems(lines.mid(0, 11).join(QLatin1Char('\r')), details);
        return;
    }
    reloadGrid();
    m_host->message(ProductCsv::importSummary(*stored));
}

void frmCatalogo::exportCsv()
{
    endEdit();
    const QString path = m_dialogs->saveFile(QStringLiteral("Exportar os produtos como CSV"),
        QDir(m_folder).filePath(QStringLiteral("produtos.csv")), CsvFilter);
    if (path.isEmpty())
        return;
    m_folder = QFileInfo(path).absolutePath();
    // The export reads the stored catalogue, not the grid, which is why unsaved changes are
    // pointed out below.
    const auto written = ProductCsv::exportFile(*m_catalog, path);
    if (!written) {
        m_host->message(written.message());
        return;
    }
    // *written is the number of products written to the file.
    QString text = QStringLiteral("%1 produtos exportados.").arg(*written);
    if (m_editor->isDirty())
        text += QStringLiteral("\rAs alterações ainda não gravadas não foram exportadas.");
    m_host->message(text);
}

void frmCatalogo::closeEvent(QCloseEvent *event)
{
    endEdit();
    if (!m_editor->isDirty()) {
        event->accept();
        return;
    }
    if (m_host->ask(QStringLiteral("Há alterações não gravadas no catálogo. Gravar antes de "
                                   "fechar?"),
            false)) {
        // If the save fails, the window stays open with the changes still in the grid.
        if (save())
            event->accept();
        else
            event->ignore(); // the message said why; the changes stay for another try
        return;
    }
    // The changes are dropped only after this second question is answered yes.
    if (m_host->ask(QStringLiteral("Fechar sem gravar? As alterações serão perdidas."), true))
        event->accept();
    else
        event->ignore();
}
