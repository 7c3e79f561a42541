/*
 * Holds frmCat44 as the central widget under an Arquivo, Itens and Ajuda menu bar and a status
 * line. Each constructor sets the host, either its own QtHostServices or a given one, and build
 * installs the dialogs, creates the menus and sizes the window. Every menu command, and the
 * window's own close, goes through afterEdits. afterEdits takes the focus off the edited control
 * so that its text is committed, runs the command, then gives the window and the control their
 * focus back. The file commands follow one pattern: a path from DeskDialogs, the work under a
 * BusyPointer, failures through message(), and success on the status line for ten seconds.
 */
#include "Cat44MainWindow.h"

#include "Cat44CatalogLink.h"
#include "Cat44WindowModel.h"
#include "DeskEfdChoices.h"
#include "EfdImport.h"
#include "EfdInventory.h"
#include "ItemImporter.h"
#include "QtDeskDialogs.h"
#include "StockCsvReader.h"
#include "StockCsvWriter.h"
#include "SummaryReport.h"
#include "SummarySource.h"
#include "frmCat44.h"

#include "BusyPointer.h"
#include "HostServices.h"
#include "OrvGrade1.h"
#include "OrvText.h"
#include "QtHostServices.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>

#include <optional>

namespace {

// Qt file-dialog filters: pairs of a label and its patterns, separated by ";;".
const QString CsvFilter = QStringLiteral("Planilhas CSV (*.csv *.txt);;Todos os arquivos (*)");
const QString EfdFilter
    = QStringLiteral("Arquivos da EFD ICMS/IPI (*.txt *.TXT);;Todos os arquivos (*)");
const QString PdfFilter = QStringLiteral("Documentos PDF (*.pdf);;Todos os arquivos (*)");

/// Problems shown in the box itself; when there are more, every one of them is in its
/// details.
constexpr qsizetype ProblemsInBox = 15;

} // namespace

// m_host keeps the raw pointer before ownership moves to m_ownHost. The object does not move, so
// the pointer stays valid. The form must exist before build, which uses it.
Cat44MainWindow::Cat44MainWindow()
{
    auto desktop = std::make_unique<QtHostServices>(this);
    m_host = desktop.get();
    m_ownHost = std::move(desktop);
    m_form = new frmCat44(this);
    build(std::make_unique<QtDeskDialogs>(this));
}

// The host is not owned and must outlive the window.
Cat44MainWindow::Cat44MainWindow(
    HostServices &host, std::unique_ptr<DeskDialogs> dialogs, const QString &folder)
    : m_host(&host)
{
    m_form = new frmCat44(host, folder, this);
    build(std::move(dialogs));
}

Cat44MainWindow::~Cat44MainWindow() = default;

void Cat44MainWindow::build(std::unique_ptr<DeskDialogs> dialogs)
{
    // Set before anything else, since the form and createMenus, through Cat44CatalogLink,
    // dereference it.
    m_dialogs = std::move(dialogs);
    m_form->useDialogs(*m_dialogs);
    setWindowTitle(m_form->windowTitle());
    setFont(m_form->font());
    setCentralWidget(m_form);
    createMenus();
    // The form keeps its size in twips; the menu bar and the status line come on top.
    const QSize formSize = m_form->size();
    m_form->setMinimumSize(formSize);
    // Measured after createMenus, so the product toolbar it adds is counted. For example, a
    // 600×400 form with a 22-pixel menu bar, a 20-pixel status bar and a 30-pixel toolbar gives a
    // 600×472 window.
    int bars = menuBar()->sizeHint().height() + statusBar()->sizeHint().height();
    for (const QToolBar *bar : findChildren<QToolBar *>())
        bars += bar->sizeHint().height();
    resize(formSize.width(), formSize.height() + bars);
    // The clerk starts on CNPJ.
    m_form->field(StockField::CNPJ)->setFocus(Qt::OtherFocusReason);
}

void Cat44MainWindow::createMenus()
{
    const auto add = [this](QMenu *menu, const QString &text, const QKeySequence &keys,
                         const std::function<bool()> &command) {
        QAction *action = menu->addAction(text);
        if (!keys.isEmpty())
            action->setShortcut(keys);
        // The window's keys only: a shortcut never fires in another window (a dialog).
        action->setShortcutContext(Qt::WindowShortcut);
        // The command is copied into the connection, so the lambda's temporary argument can go.
        connect(action, &QAction::triggered, this, [this, command] { afterEdits(command); });
        return action;
    };

    QMenu *arquivo = menuBar()->addMenu(QStringLiteral("&Arquivo"));
    m_reabrir = add(arquivo, QStringLiteral("&Reabrir o arquivo"),
        QKeySequence(Qt::CTRL | Qt::Key_O), [this] { return m_form->cmdReabrirClick(); });
    m_gravar = add(arquivo, QStringLiteral("&Gravar o arquivo"), QKeySequence(Qt::CTRL | Qt::Key_S),
        [this] { return m_form->cmdGravarClick(); });
    // The form's own action, so that F7 and the menu run the same check.
    arquivo->addAction(m_form->actConferir());
    arquivo->addSeparator();
    m_imprimir = add(arquivo, QStringLiteral("&Imprimir resumo…"),
        QKeySequence(Qt::CTRL | Qt::Key_P), [this] { return printSummary(); });
    m_exportarPdf = add(arquivo, QStringLiteral("&Exportar resumo em PDF…"), QKeySequence(),
        [this] { return exportSummaryPdf(); });
    arquivo->addSeparator();
    m_importarEfd = add(arquivo, QStringLiteral("Importar do SPED &Fiscal (Bloco H)…"),
        QKeySequence(), [this] { return importEfd(); });
    arquivo->addSeparator();
    m_sair = add(arquivo, QStringLiteral("&Sair"), QKeySequence(Qt::CTRL | Qt::Key_Q),
        [this] { return close(); });

    QMenu *itens = menuBar()->addMenu(QStringLiteral("&Itens"));
    m_importarCsv = add(itens, QStringLiteral("&Importar de CSV…"), QKeySequence(),
        [this] { return importItemsCsv(); });
    m_exportarCsv = add(itens, QStringLiteral("&Exportar para CSV…"), QKeySequence(),
        [this] { return exportItemsCsv(); });

    // Created here so that its items follow Itens' own and its Arquivo items come after Sair,
    // before Ajuda is added. It needs m_dialogs and m_form already set.
    m_catalogLink = new Cat44CatalogLink(*this, *m_form, *m_host, *m_dialogs);
    m_catalogLink->addTo(arquivo, itens,
        [this](const std::function<bool()> &command) { return afterEdits(command); });

    QMenu *ajuda = menuBar()->addMenu(QStringLiteral("A&juda"));
    m_sobre = add(ajuda, QStringLiteral("&Sobre o cat44…"), QKeySequence(), [this] {
        showAbout();
        return true;
    });
}

bool Cat44MainWindow::afterEdits(const std::function<bool()> &command)
{
    // As a click on a button does: the control being edited loses the focus first, which
    // commits the grid's editor or formats a field.
    QPointer<QWidget> editing = QApplication::focusWidget();
    // QPointer, because the command may delete the control, such as a grid editor; it then reads
    // as null and gets no focus back. Controls outside the form are left alone.
    if (editing && m_form->isAncestorOf(editing))
        editing->clearFocus();
    const bool result = command();
    // A dialog of the command (a file to choose, the question before closing) has gone: not
    // every window system gives the keyboard back to the window by itself.
    if (isVisible() && QApplication::activeWindow() != this)
        activateWindow();
    // If the control was hidden or disabled meanwhile, such as a grid editor that closed, the
    // grid's view takes the focus instead.
    if (editing && editing->isVisible() && editing->isEnabled())
        editing->setFocus(Qt::OtherFocusReason);
    else if (editing && m_form->Grade()->isAncestorOf(editing))
        m_form->Grade()->view()->setFocus(Qt::OtherFocusReason);
    return result;
}

// The window closes only when mayClose returns true; otherwise the event is ignored.
void Cat44MainWindow::closeEvent(QCloseEvent *event)
{
    // As a command of the menu: the text being typed counts, and it keeps the focus when the
    // clerk stays.
    event->setAccepted(afterEdits([this] { return mayClose(); }));
}

bool Cat44MainWindow::mayClose()
{
    // An unmodified declaration closes without a question.
    Cat44WindowModel &model = m_form->model();
    if (!model.isModified())
        return true;
    // The question names the file from txtNomeArquivo.
    switch (m_dialogs->unsavedChanges(model.txtNomeArquivo().Text())) {
    case DeskDialogs::Unsaved::Write:
        // The check before writing and a refused value keep the window open, as on Ctrl+S.
        return m_form->cmdGravarClick();
    case DeskDialogs::Unsaved::Discard:
        return true;
    case DeskDialogs::Unsaved::Stay:
        break;
    }
    return false;
}

void Cat44MainWindow::message(const QString &text)
{
    m_host->message(text);
}

void Cat44MainWindow::done(const QString &text)
{
    // 10000 ms: the status line clears itself after ten seconds.
    statusBar()->showMessage(text, 10000);
}

bool Cat44MainWindow::importItemsCsv()
{
    // The window's folder, where the export puts its CSV too.
    const QString path = m_dialogs->openFile(
        QStringLiteral("Importar itens de CSV"), m_form->model().folder(), CsvFilter);
    if (path.isEmpty())
        return false;
    // The BusyPointer lives only inside the lambda, so the pointer is back before any box or
    // dialog opens.
    StockCsvReader::Outcome outcome = [&path, this] {
        const BusyPointer busy(*m_host);
        return StockCsvReader::readFile(path);
    }();
    if (!outcome.ok()) {
        // Every problem in the details, when the box has to leave some out.
        const bool more = outcome.problems.size() > ProblemsInBox;
        m_dialogs->showProblems(StockCsvReader::problemsMessage(outcome.problems, ProblemsInBox),
            more ? StockCsvReader::problemsMessage(outcome.problems) : QString());
        return false;
    }
    Cat44WindowModel &model = m_form->model();
    // The dialog is given the read item count and the grid's row count less one. With no mode
    // chosen, nothing is changed.
    const std::optional<ItemImporter::Mode> mode
        = m_dialogs->importMode(outcome.items.size(), model.Grade().Rows() - 1);
    if (!mode)
        return false;
    const Result<void> applied = [&] {
        const BusyPointer busy(*m_host);
        return ItemImporter::apply(model, outcome.items, *mode);
    }();
    if (!applied) {
        message(applied.message());
        return false;
    }
    model.setTab(0);
    done(QStringLiteral("%1 item(ns) importado(s) de %2.")
             .arg(outcome.items.size())
             .arg(QDir::toNativeSeparators(path)));
    return true;
}

// The steps run in a fixed order: read, then handle Cancelled or Refused, then ask the reopen
// question, and only then apply. Before apply the grid is untouched.
bool Cat44MainWindow::importEfd()
{
    Cat44WindowModel &model = m_form->model();
    const QString path = m_dialogs->openFile(
        QStringLiteral("Importar do SPED Fiscal (Bloco H)"), model.folder(), EfdFilter);
    if (path.isEmpty())
        return false;
    DeskEfdChoices choices(*m_dialogs);
    EfdImport efd(choices, *m_host);
    const Result<EfdImport::Reading> read = efd.read(path);
    if (!read) {
        message(read.message());
        return false;
    }
    if (*read == EfdImport::Reading::Cancelled)
        return false;
    if (*read == EfdImport::Reading::Refused) {
        const QList<EfdProblem> problems = efd.inventory().problems();
        // A single problem with no line above zero is about the whole file, so it gets no details.
        const bool wholeFile = problems.size() == 1 && problems.front().line <= 0;
        m_dialogs->showProblems(EfdInventory::problemsMessage(problems, ProblemsInBox),
            wholeFile ? QString() : EfdInventory::problemsMessage(problems));
        return false;
    }
    if (!m_host->ask(Cat44WindowModel::reopenQuestion(), true))
        return false;
    const Result<QString> imported = efd.apply(model);
    if (!imported) {
        message(imported.message());
        return false;
    }
    if (imported.value().isEmpty())
        return false; // cancelled while the grid filled: put back as it was
    model.setTab(0);
    message(imported.value());
    // The count is the inventory's count, not the grid's rows.
    done(QStringLiteral("%1 item(ns) importado(s) de %2.")
             .arg(efd.inventory().count())
             .arg(QDir::toNativeSeparators(path)));
    return true;
}

bool Cat44MainWindow::exportItemsCsv()
{
    Cat44WindowModel &model = m_form->model();
    const QString suggested = QDir(model.folder()).filePath(QStringLiteral("Itens.csv"));
    const QString path
        = m_dialogs->saveFile(QStringLiteral("Exportar itens para CSV"), suggested, CsvFilter);
    if (path.isEmpty())
        return false;
    // Filled inside the lambda from the declaration that is written, so the status line reports
    // what went to the file.
    qsizetype count = 0;
    const Result<void> written = [&] {
        const BusyPointer busy(*m_host);
        const StockDeclaration declaration = model.declaration();
        count = declaration.items.size();
        return StockCsvWriter::write(declaration.items, path);
    }();
    if (!written) {
        message(written.message());
        return false;
    }
    done(QStringLiteral("%1 item(ns) exportado(s) para %2.")
             .arg(count)
             .arg(QDir::toNativeSeparators(path)));
    return true;
}

bool Cat44MainWindow::printSummary()
{
    // Held in an optional so that it can end before a message box or the print dialog, in both the
    // failure and the success paths.
    std::optional<BusyPointer> busy(std::in_place, *m_host);
    const Result<SummarySource> source = SummarySource::fromWindow(m_form->model());
    if (!source) {
        busy.reset();
        message(source.message());
        return false;
    }
    const SummaryReport report = source->report();
    busy.reset(); // the print dialog is the clerk's
    return m_dialogs->print(report);
}

bool Cat44MainWindow::exportSummaryPdf()
{
    Cat44WindowModel &model = m_form->model();
    const QString suggested = QDir(model.folder()).filePath(QStringLiteral("Resumo.pdf"));
    const QString path
        = m_dialogs->saveFile(QStringLiteral("Exportar resumo em PDF"), suggested, PdfFilter);
    if (path.isEmpty())
        return false;
    // Unlike printSummary, the pointer stays busy through writing the PDF and ends before any
    // message.
    std::optional<BusyPointer> busy(std::in_place, *m_host);
    const Result<SummarySource> source = SummarySource::fromWindow(model);
    if (!source) {
        busy.reset();
        message(source.message());
        return false;
    }
    const SummaryReport report = source->report();
    const Result<void> written = report.writePdf(path);
    busy.reset();
    if (!written) {
        message(written.message());
        return false;
    }
    done(QStringLiteral("Resumo gravado em %1 (%2 página(s)).")
             .arg(QDir::toNativeSeparators(path))
             .arg(report.pageCount()));
    return true;
}

void Cat44MainWindow::showAbout()
{
    // The appended paragraph is HTML, so the box shows the text as rich text, where plain newlines
    // would not break lines; hence each one becomes a br tag.
    QMessageBox::about(this, QStringLiteral("Sobre o cat44"),
        frmCat44::programText().replace(u'\n', QStringLiteral("<br>"))
            + QStringLiteral(
                "<p>Atalhos: Ctrl+O reabre o arquivo, Ctrl+S grava, "
                "F7 confere a declaração, Ctrl+P imprime o resumo, Ctrl+Q sai.<br>Na grade: "
                "Insert acrescenta uma linha, Ctrl+Insert insere na linha atual, "
                "Ctrl+Delete remove a linha.</p>"));
}
