#include "frmCat44.h"

#include "AlignmentCode.h"
#include "Cat44Form.h"
#include "Cat44WindowModel.h"
#include "ColourNumber.h"
#include "QtDeskDialogs.h"
#include "ThrottledProgress.h"
#include "WriteCheck.h"

#include "HostServices.h"
#include "OrvGrade1.h"
#include "OrvText.h"
#include "PropertyBag.h"
#include "QtHostServices.h"
#include "StartFolder.h"
#include "Twips.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStyleOptionTabWidgetFrame>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeView>

namespace {

// The window's own entries in a control's settings (the rest belong to the control).
const QString TabKey = QStringLiteral("tab");
const QString LeftKey = QStringLiteral("left");
const QString TopKey = QStringLiteral("top");
const QString WidthKey = QStringLiteral("width");
const QString HeightKey = QStringLiteral("height");
const QString CaptionKey = QStringLiteral("caption");
const QString AutoSizeKey = QStringLiteral("autosize");
const QString AlignmentKey = QStringLiteral("alignment");
const QString BackColorKey = QStringLiteral("backcolor");
const QString FontKey = QStringLiteral("font");

const QStringList WindowKeys = { TabKey, LeftKey, TopKey, WidthKey, HeightKey };

// The labels of the window, in the order they are created.
const QStringList LabelNames = {
    QStringLiteral("Label1(0)"),
    QStringLiteral("Label2(0)"),
    QStringLiteral("Label3"),
    QStringLiteral("Label4(0)"),
    QStringLiteral("Label4(1)"),
    QStringLiteral("Label1(1)"),
    QStringLiteral("Label2(1)"),
    QStringLiteral("Label2(2)"),
    QStringLiteral("Label2(3)"),
    QStringLiteral("Label2(4)"),
    QStringLiteral("Label5"),
    QStringLiteral("Label1(2)"),
};

QString controlName(StockField which)
{
    return QStringLiteral("txt") + stockFieldName(which);
}

QJsonObject lowerCaseNames(const QJsonObject &object)
{
    QJsonObject lower;
    for (auto it = object.begin(); it != object.end(); ++it)
        lower.insert(it.key().toLower(), it.value());
    return lower;
}

} // namespace

/// The host services of the window's controls: the outer host's, except that a focus move
/// follows the window's own focus chain (Enter in a field), whatever the outer host does.
class frmCat44::WindowHost : public HostServices
{
public:
    WindowHost(frmCat44 *window, HostServices &outer)
        : m_window(window)
        , m_outer(outer)
    {
    }
    void message(const QString &text) override { m_outer.message(text); }
    bool ask(const QString &text, bool defaultNo) override { return m_outer.ask(text, defaultNo); }
    void setBusy(bool busy) override { m_outer.setBusy(busy); }
    void processPendingEvents() override { m_outer.processPendingEvents(); }
    void setClipboardText(const QString &text) override { m_outer.setClipboardText(text); }
    void moveFocus(bool forward) override { m_window->queueFocusMove(forward); }

private:
    frmCat44 *m_window;
    HostServices &m_outer;
};

/// The tab control: positions inside it are measured from its own top left corner, as the
/// designer placed them, so the pages need to know where they start.
class frmCat44::TabControl : public QTabWidget
{
public:
    using QTabWidget::QTabWidget;

    /// Where the pages start inside the tab control, in pixels.
    QPoint pageOrigin() const
    {
        QStyleOptionTabWidgetFrame option;
        initStyleOption(&option);
        return style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this).topLeft();
    }
};

/// What a folder list shows of the file system: the way from the root down to the current
/// folder, and the current folder's subfolders; nothing beside the way.
class frmCat44::FolderFilter : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setCurrent(const QString &path)
    {
        m_current = path;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        const auto *files = static_cast<const QFileSystemModel *>(sourceModel());
        const QString path = QDir::cleanPath(files->filePath(files->index(row, 0, parent)));
        if (m_current.isEmpty() || path == m_current)
            return true;
        const QString asFolder = path.endsWith(u'/') ? path : path + u'/';
        if (m_current.startsWith(asFolder))
            return true; // on the way down
        return QDir::cleanPath(QFileInfo(path).path()) == m_current; // a subfolder
    }

private:
    QString m_current;
};

// ---------------------------------------------------------------------------------------

QString frmCat44::caption()
{
    return QStringLiteral("Geração do arquivo de estoques - Portaria Cat 44");
}

QString frmCat44::programText()
{
    return QStringLiteral("cat44 versão " CAT44_VERSION "\nArquivo de estoques - Portaria CAT 44");
}

frmCat44::frmCat44(QWidget *parent)
    : QWidget(parent)
{
    auto desktop = std::make_unique<QtHostServices>(this);
    HostServices &outer = *desktop;
    m_ownHost = std::move(desktop);
    // Installed, the program's own folder is read-only: the documents folder, or the one last
    // used, takes its place.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    m_settings = std::make_unique<QSettings>();
    m_startFolder = std::make_unique<StartFolder>(
        *m_settings, QCoreApplication::applicationDirPath(), documents);
    const QString start = m_startFolder->initial();
    if (start == documents)
        QDir().mkpath(documents); // a new account may not have one yet
    build(outer, start);
    connect(m_model.get(), &Cat44WindowModel::folderChanged, this,
        [this](const QString &path) { m_startFolder->remember(path); });
}

frmCat44::frmCat44(HostServices &host, const QString &folder, QWidget *parent)
    : QWidget(parent)
{
    build(host, folder);
}

frmCat44::~frmCat44()
{
    // The controls show the model's objects: they go first.
    m_reopenProgress.reset();
    delete m_tabs;
}

void frmCat44::build(HostServices &outer, const QString &folder)
{
    m_host = std::make_unique<WindowHost>(this, outer);
    m_ownDialogs = std::make_unique<QtDeskDialogs>(this);
    m_dialogs = m_ownDialogs.get();
    m_model = std::make_unique<Cat44WindowModel>(*m_host, Cat44WindowModel::DeferLoad {});

    const QJsonObject form = designSettings();
    createControls(form);
    readSettings(form);

    connect(m_model.get(), &Cat44WindowModel::tabChanged, m_tabs, &QTabWidget::setCurrentIndex);
    connect(m_tabs, &QTabWidget::currentChanged, m_model.get(), &Cat44WindowModel::setTab);
    connect(m_model.get(), &Cat44WindowModel::folderChanged, this, &frmCat44::setDir1Path);
    connect(field(StockField::SaldoCredor), &OrvText::LostFocus, m_model.get(),
        &Cat44WindowModel::saldoCredorLostFocus);
    connect(field(StockField::ICMSDevido), &OrvText::LostFocus, m_model.get(),
        &Cat44WindowModel::icmsDevidoLostFocus);
    // A value the file cannot hold: the clerk corrects it at once.
    connect(m_model.get(), &Cat44WindowModel::fieldToCorrect, this,
        [this](StockField which) { bringToCorrect(field(which)); });
    connect(m_model.get(), &Cat44WindowModel::cellToCorrect, this,
        [this] { bringToCorrect(m_grade->view()); });
    connect(m_cmdGravar, &QPushButton::clicked, this, &frmCat44::cmdGravarClick);
    connect(m_cmdReabrir, &QPushButton::clicked, this, &frmCat44::cmdReabrirClick);
    // The check on demand: a shortcut of the window, so no control moves for it.
    m_actConferir = new QAction(QStringLiteral("&Conferir a declaração"), this);
    m_actConferir->setObjectName(QStringLiteral("actConferir"));
    m_actConferir->setShortcut(QKeySequence(Qt::Key_F7));
    m_actConferir->setShortcutContext(Qt::WindowShortcut);
    addAction(m_actConferir);
    connect(m_actConferir, &QAction::triggered, this, [this] { checkDeclaration(); });
    m_reopenProgress = std::make_unique<ThrottledProgress>(
        this, windowTitle(), ThrottledProgress::AtTotal::Close);
    m_model->setReopenProgress(
        [this](qint64 done, qint64 total) { return showReopenProgress(done, total); });

    // The settings are in place: the load sequence sets the folder, the file name and the
    // grid's columns and first row.
    m_model->Load(folder);
    m_tabs->setCurrentIndex(m_model->Tab());
    setTabOrder();
    // The clerk starts typing at the first field, not on the tab bar (where digits go nowhere).
    field(StockField::CNPJ)->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------------------
// Controls

void frmCat44::createControls(const QJsonObject &form)
{
    m_tabs = new TabControl(this);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    const QJsonObject tabs = form.value(QStringLiteral("sstab1")).toObject();
    for (int t = 0; t < 2; ++t) {
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("SSTab1Page%1").arg(t));
        m_tabs->addTab(page, tabs.value(QStringLiteral("tabcaption%1").arg(t)).toString());
    }

    for (const QString &name : LabelNames) {
        if (name != QLatin1String("Label1(2)"))
            createLabel(name, form.value(name.toLower()).toObject());
    }

    auto createField = [this, &form](OrvTextModel &model, const QString &name) {
        const QJsonObject settings = form.value(name.toLower()).toObject();
        auto *f = new OrvText(model, pageOf(settings), m_host.get());
        f->setObjectName(name);
        return f;
    };
    for (StockField which : StockFields) {
        m_fields[static_cast<int>(which)] = createField(m_model->field(which), controlName(which));
        if (which == StockField::Data) {
            // The grid sits between the header and the totals, in the designer as in Tab.
            const QJsonObject settings = form.value(QStringLiteral("grade")).toObject();
            m_grade = new OrvGrade1(m_model->Grade(), pageOf(settings));
            m_grade->setObjectName(QStringLiteral("Grade"));
        }
    }

    createFolderLists(form);
    createLabel(QStringLiteral("Label1(2)"), form.value(QStringLiteral("label1(2)")).toObject());
    m_txtNomeArquivo = createField(m_model->txtNomeArquivo(), QStringLiteral("txtNomeArquivo"));

    auto createButton = [this, &form](const QString &name) {
        const QJsonObject settings = form.value(name.toLower()).toObject();
        auto *button = new QPushButton(pageOf(settings));
        button->setObjectName(name);
        return button;
    };
    m_cmdGravar = createButton(QStringLiteral("cmdGravar"));
    m_cmdReabrir = createButton(QStringLiteral("cmdReabrir"));
}

QWidget *frmCat44::pageOf(const QJsonObject &settings) const
{
    // A control always lands on one of the two pages, whatever its settings say.
    return m_tabs->widget(qBound(0, settings.value(TabKey).toInt(), m_tabs->count() - 1));
}

QLabel *frmCat44::createLabel(const QString &name, const QJsonObject &settings)
{
    auto *label = new QLabel(pageOf(settings));
    label->setObjectName(name);
    return label;
}

void frmCat44::createFolderLists(const QJsonObject &form)
{
    const QJsonObject drive = form.value(QStringLiteral("drive1")).toObject();
    m_drive = new QComboBox(pageOf(drive));
    m_drive->setObjectName(QStringLiteral("Drive1"));
    fillDrives();
    // Only the user's choice moves the folder list (a folder set in code selects its drive).
    connect(m_drive, &QComboBox::activated, this,
        [this](int index) { setDrive1Drive(m_drive->itemData(index).toString()); });

    const QJsonObject dir = form.value(QStringLiteral("dir1")).toObject();
    m_folders = new QFileSystemModel(this);
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_folders->setReadOnly(true);
    m_folderFilter = new FolderFilter(this);
    m_folderFilter->setSourceModel(m_folders);
    m_folderFilter->setRecursiveFilteringEnabled(false);
    m_folderFilter->sort(0);
    auto *tree = new QTreeView(pageOf(dir));
    tree->setObjectName(QStringLiteral("Dir1"));
    tree->setModel(m_folderFilter);
    for (int c = 1; c < m_folderFilter->columnCount(); ++c)
        tree->hideColumn(c);
    tree->setHeaderHidden(true);
    tree->setUniformRowHeights(true);
    m_dir = tree;
    // A folder is chosen by a double click or Enter, as in a folder list.
    connect(tree, &QAbstractItemView::activated, this, &frmCat44::folderActivated);
    // The model reads folders in the background: the way down to the folder opens as it
    // arrives.
    connect(m_folders, &QFileSystemModel::directoryLoaded, this, [this](const QString &path) {
        const QString loaded = QDir::cleanPath(path);
        if (m_dirPath == loaded
            || m_dirPath.startsWith(loaded.endsWith(u'/') ? loaded : loaded + u'/'))
            showFolder();
    });
}

void frmCat44::fillDrives()
{
    m_drive->clear();
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady())
            m_drive->addItem(QDir::toNativeSeparators(volume.rootPath()), volume.rootPath());
    }
}

QTabWidget *frmCat44::SSTab1() const
{
    return m_tabs;
}

OrvText *frmCat44::field(StockField which) const
{
    return m_fields[static_cast<int>(which)];
}

QLabel *frmCat44::label(const QString &name) const
{
    return m_tabs->findChild<QLabel *>(name);
}

int frmCat44::twipsToPixelsX(int twips) const
{
    return Twips::toPixels(twips, logicalDpiX());
}

int frmCat44::twipsToPixelsY(int twips) const
{
    return Twips::toPixels(twips, logicalDpiY());
}

void frmCat44::placeOnTab(QWidget *widget, const QJsonObject &settings)
{
    // Positions are inside the tab control; the page starts below its tabs.
    const QPoint origin = m_tabs->pageOrigin();
    widget->setGeometry(twipsToPixelsX(settings.value(LeftKey).toInt()) - origin.x(),
        twipsToPixelsY(settings.value(TopKey).toInt()) - origin.y(),
        twipsToPixelsX(settings.value(WidthKey).toInt()),
        twipsToPixelsY(settings.value(HeightKey).toInt()));
}

// ---------------------------------------------------------------------------------------
// Settings

QJsonObject frmCat44::designSettings()
{
    // The window model has already reported settings that cannot be read.
    Result<QJsonObject> form = Cat44Form::embedded();
    return form ? std::move(form).value() : QJsonObject();
}

void frmCat44::readSettings(const QJsonObject &form)
{
    const auto settingsOf
        = [&form](const QString &name) { return form.value(name.toLower()).toObject(); };

    const QJsonObject window = settingsOf(QStringLiteral("frmCat44"));
    setWindowTitle(window.value(CaptionKey).toString(caption()));
    if (const auto font = PropertyBag::decode(window.value(FontKey));
        font && font->metaType() == QMetaType::fromType<QFont>()) {
        setFont(font->value<QFont>());
    }
    resize(twipsToPixelsX(window.value(WidthKey).toInt()),
        twipsToPixelsY(window.value(HeightKey).toInt()));

    const QJsonObject tabs = settingsOf(QStringLiteral("SSTab1"));
    m_tabs->setGeometry(twipsToPixelsX(tabs.value(LeftKey).toInt()),
        twipsToPixelsY(tabs.value(TopKey).toInt()), twipsToPixelsX(tabs.value(WidthKey).toInt()),
        twipsToPixelsY(tabs.value(HeightKey).toInt()));
    for (int t = 0; t < m_tabs->count(); ++t) {
        const QJsonValue title = tabs.value(QStringLiteral("tabcaption%1").arg(t));
        if (title.isString())
            m_tabs->setTabText(t, title.toString());
    }

    // Each control restores its own settings; the window keeps their places.
    const auto readField = [&](OrvText *f) {
        const QJsonObject settings = settingsOf(f->objectName());
        placeOnTab(f, settings);
        f->ReadProperties(PropertyBag::fromJson(settings));
    };
    for (OrvText *f : m_fields)
        readField(f);
    readField(m_txtNomeArquivo);

    const QJsonObject grid = settingsOf(m_grade->objectName());
    placeOnTab(m_grade, grid);
    m_grade->ReadProperties(PropertyBag::fromJson(grid));

    for (const QString &name : LabelNames) {
        QLabel *l = label(name);
        const QJsonObject settings = settingsOf(name);
        placeOnTab(l, settings);
        if (name == QLatin1String("Label5")) {
            // The program's name and version, whatever the form holds.
            const std::optional<Qt::Alignment> horizontal
                = AlignmentCode::horizontal(settings.value(AlignmentKey).toInt());
            l->setText(programText());
            l->setAlignment(horizontal.value_or(Qt::AlignLeft) | Qt::AlignVCenter);
            l->setWordWrap(true);
            continue;
        }
        l->setText(settings.value(CaptionKey).toString());
        if (settings.value(AutoSizeKey).toBool())
            l->adjustSize();
    }

    placeOnTab(m_drive, settingsOf(m_drive->objectName()));
    placeOnTab(m_dir, settingsOf(m_dir->objectName()));

    for (QPushButton *button : { m_cmdGravar, m_cmdReabrir }) {
        const QJsonObject settings = settingsOf(button->objectName());
        placeOnTab(button, settings);
        button->setText(settings.value(CaptionKey).toString());
        QPalette palette = button->palette();
        if (settings.contains(BackColorKey))
            palette.setColor(QPalette::Button,
                ColourNumber::toColour(quint32(settings.value(BackColorKey).toInteger()),
                    QApplication::palette(button)));
        else
            palette.setColor(
                QPalette::Button, QApplication::palette(button).color(QPalette::Button));
        button->setPalette(palette);
    }
}

QJsonObject frmCat44::saveSettings()
{
    const QJsonObject design = designSettings();
    QJsonObject form = design;
    const auto windowEntries = [&design](const QString &name) {
        QJsonObject entries;
        const QJsonObject saved = design.value(name.toLower()).toObject();
        for (const QString &key : WindowKeys) {
            if (saved.contains(key))
                entries.insert(key, saved.value(key));
        }
        return entries;
    };
    const auto save = [&](const QString &name, const PropertyBag &bag) {
        QJsonObject settings = windowEntries(name);
        const QJsonObject own = lowerCaseNames(bag.toJson());
        for (auto it = own.begin(); it != own.end(); ++it)
            settings.insert(it.key(), it.value());
        form.insert(name.toLower(), settings);
    };
    for (OrvText *f : m_fields) {
        PropertyBag bag;
        f->WriteProperties(bag);
        save(f->objectName(), bag);
    }
    {
        PropertyBag bag;
        m_txtNomeArquivo->WriteProperties(bag);
        save(m_txtNomeArquivo->objectName(), bag);
    }
    PropertyBag gridBag;
    m_grade->WriteProperties(gridBag);
    save(m_grade->objectName(), gridBag);
    return form;
}

// ---------------------------------------------------------------------------------------
// Drive and folder lists

QString frmCat44::Drive1Drive() const
{
    return m_drive->currentData().toString();
}

void frmCat44::setDrive1Drive(const QString &root)
{
    const int index = m_drive->findData(root);
    if (index >= 0)
        m_drive->setCurrentIndex(index);
    setDir1Path(root);
}

void frmCat44::setDir1Path(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    if (clean.isEmpty())
        return;
    const bool changed = clean != m_dirPath;
    m_dirPath = clean;

    // The drive list shows the folder's volume.
    const QString root = QStorageInfo(clean).rootPath();
    int drive = m_drive->findData(root);
    if (drive < 0 && !root.isEmpty()) {
        m_drive->addItem(QDir::toNativeSeparators(root), root);
        drive = m_drive->count() - 1;
    }
    if (drive >= 0)
        m_drive->setCurrentIndex(drive);

    // The folder list shows the volume's tree, opened down to the folder and its subfolders.
    m_folders->setRootPath(clean);
    m_folderFilter->setCurrent(clean);
    showFolder();

    // A change of folder composes the file name (the model says so back: no second round).
    if (changed && m_model->folder() != clean && m_model->folder() != path)
        m_model->setFolder(clean);
}

void frmCat44::showFolder()
{
    const QModelIndex current = m_folderFilter->mapFromSource(m_folders->index(m_dirPath));
    for (QModelIndex up = current; up.isValid(); up = up.parent())
        m_dir->expand(up);
    m_dir->setCurrentIndex(current);
    m_dir->scrollTo(current);
}

void frmCat44::folderActivated(const QModelIndex &index)
{
    const QString path = m_folders->filePath(m_folderFilter->mapToSource(index));
    if (!path.isEmpty())
        setDir1Path(path);
}

// ---------------------------------------------------------------------------------------
// Focus and tab order

void frmCat44::queueFocusMove(bool forward)
{
    // As an injected Tab would, the move happens once the current key has been handled.
    QTimer::singleShot(0, this, [this, forward] { focusNextPrevChild(forward); });
}

void frmCat44::setTabOrder()
{
    // The header, the items, the totals; then the file's tab.
    QList<QWidget *> order;
    for (StockField which : { StockField::CNPJ, StockField::Inscricao, StockField::Nome,
             StockField::Finalidade, StockField::Data })
        order.append(field(which));
    order.append(m_grade->view());
    for (StockField which : { StockField::SaldoCredor, StockField::ICMSDevido,
             StockField::ICMSRecolher, StockField::QtdParcelas })
        order.append(field(which));
    order.append({ m_drive, m_dir, m_txtNomeArquivo, m_cmdGravar, m_cmdReabrir });
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// ---------------------------------------------------------------------------------------
// Commands

bool frmCat44::cmdGravarClick()
{
    if (m_checkBeforeWriting) {
        const WriteCheck::Decision decision
            = WriteCheck(*m_dialogs).beforeWriting(m_model->declaration());
        if (!decision.write) {
            if (decision.goTo)
                goToFinding(*decision.goTo);
            return false;
        }
    }
    if (!m_model->cmdGravarClick())
        return false;
    Q_EMIT fileWritten(m_txtNomeArquivo->Text());
    return true;
}

bool frmCat44::checkDeclaration()
{
    const WriteCheck::Review review = WriteCheck(*m_dialogs).onDemand(m_model->declaration());
    if (review.clean)
        m_host->message(WriteCheck::noProblemMessage());
    else if (review.goTo)
        goToFinding(*review.goTo);
    return review.clean;
}

void frmCat44::goToFinding(const StockFinding &finding)
{
    m_model->setTab(0);
    if (finding.field) {
        bringToCorrect(field(*finding.field));
        return;
    }
    if (finding.row > 0 && finding.column) {
        OrvGrade1Model &grade = m_model->Grade();
        const int col = grade.BuscaColuna(stockColumnName(*finding.column));
        if (finding.row < grade.Rows() && col >= 0) {
            grade.setRow(int(finding.row));
            grade.setCol(col);
        }
        bringToCorrect(m_grade);
    }
}

void frmCat44::bringToCorrect(QWidget *target)
{
    // The dialog or message box that named the value has just closed: the window takes the
    // keyboard back (not every window system gives it back by itself), and the control its
    // entry steps.
    activateWindow();
    target->setFocus(Qt::OtherFocusReason);
    // Once more after the box has gone: the window, active again, would otherwise give the
    // focus back to the control that had it before the box, and a command of the menu puts
    // back the control it was run from; and the window system may still be handing the
    // keyboard to no window as the box goes.
    QTimer::singleShot(0, target, [this, target] {
        if (QApplication::activeWindow() != window())
            activateWindow();
        target->setFocus(Qt::OtherFocusReason);
    });
}

bool frmCat44::cmdReabrirClick()
{
    const bool reopened = m_model->cmdReabrirClick();
    m_reopenProgress->end();
    return reopened;
}

bool frmCat44::showReopenProgress(qint64 done, qint64 total)
{
    if (total < ProgressThreshold)
        return true;
    return m_reopenProgress->report(QStringLiteral("Reabrindo o arquivo..."), done, total);
}
