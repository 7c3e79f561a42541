#include "Cat44CatalogLink.h"
#include "Cat44MainWindow.h"
#include "CatalogCommand.h"
#include "CommandLine.h"
#include "ConsoleHostServices.h"
#include "QtTranslation.h"
#include "ReadmeScreenshots.h"
#include "SettingsMigration.h"
#include "frmCatalogo.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QSettings>
#include <QTextStream>
#include <QTimer>

#include <memory>
#include <optional>

#include <cstdio>

namespace {

void describeApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("cat44"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CAT44_VERSION));
    {
        // Earlier versions named no organisation, and kept the catalogue's connection in the
        // store that gave them; the settings are one store from now on: the organisation's.
        QSettings unnamed;
        QCoreApplication::setOrganizationName(QStringLiteral("cat44"));
        QSettings store;
        SettingsMigration::carryOver(store, { &unnamed });
    }
    QtTranslation::install(*QCoreApplication::instance());
}

/// The program's icon on every window (and in the task bar), at each size drawn for it.
void setWindowIcon()
{
    QIcon icon;
    const QDir sizes(QStringLiteral(":/icons"));
    for (const QString &name : sizes.entryList(QDir::Files))
        icon.addFile(sizes.filePath(name)); // "48.png": Qt reads each file's size itself
    QApplication::setWindowIcon(icon);
}

/// The window: the only part of the program that needs a display (and a QApplication).
/// `catalogue`: the --db text, or null for the one remembered (or the default file).
int openWindow(int &argc, char **argv, const char *catalogue = nullptr)
{
    QApplication app(argc, argv);
    describeApplication(); // Qt's own dialogs (files, printing) in Portuguese too
    setWindowIcon();
    Cat44MainWindow window;
    window.show();
    // Once the window is up, and without waiting for it: without a catalogue the window
    // works as ever, with a note.
    std::optional<QString> given;
    if (catalogue)
        given = QString::fromLocal8Bit(catalogue);
    QTimer::singleShot(0, &window, [&window, given] { window.catalog().connectAtStart(given); });
    return app.exec();
}

/// `cat44 --screenshot DIR DECL.json` (not in the usage text): both tabs of the window with a
/// declaration in it, drawn off screen into DIR as PNG files.
int renderScreenshots(int &argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    describeApplication();
    const QStringList arguments = QCoreApplication::arguments();
    QTextStream err(stderr);
    if (arguments.size() != 4) {
        err << "usage: cat44 --screenshot DIR DECL.json\n";
        return CommandLine::UsageError;
    }
    ConsoleHostServices host(err);
    return ReadmeScreenshots::render(arguments.at(2), arguments.at(3), host, err)
        ? CommandLine::Success
        : CommandLine::Failure;
}

/// The window of `cat44 catalogo`, once the command line has chosen its database.
int openCatalog(int &argc, char **argv, const CatalogDatabase::Target &target, QTextStream &err)
{
    QApplication app(argc, argv);
    // Qt's own texts (context menus, standard buttons) in Portuguese, as in the main window.
    describeApplication();
    setWindowIcon();
    const Result<QSqlDatabase> db = CatalogDatabase::open(target, QStringLiteral("catalogo"));
    if (!db) {
        err << db.message() << '\n';
        return CommandLine::Failure;
    }
    frmCatalogo window(*db);
    window.show();
    return app.exec();
}

/// Qt's own diagnostics ("XDG_RUNTIME_DIR not set" when the summary's platform starts, and
/// the like) are not the command's: standard error carries the command's messages alone, so
/// that a script can show or compare them. The program writes none of its own this way; a
/// fatal one still says why the program stops.
void keepQtMessagesOffStandardError(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

/// A headless command: no display needed. The summary needs fonts, so a QGuiApplication on
/// the offscreen platform (unless one is chosen).
int runCommand(int &argc, char **argv)
{
    qInstallMessageHandler(keepQtMessagesOffStandardError);
    const bool paints = qstrcmp(argv[1], "report") == 0;
    if (paints && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app = paints ? std::make_unique<QGuiApplication>(argc, argv)
                                                   : std::make_unique<QCoreApplication>(argc, argv);
    describeApplication();
    QTextStream out(stdout);
    QTextStream err(stderr);
    int status = CommandLine::run(QCoreApplication::arguments().mid(1), out, err);
    // Whatever the command said, output that did not reach its file is a failure: the last
    // buffered bytes are written here, and a full disk or a closed stream shows only now.
    out.flush();
    err.flush();
    const bool written = out.status() == QTextStream::Ok && err.status() == QTextStream::Ok
        && std::fflush(stdout) == 0 && std::fflush(stderr) == 0 && !std::ferror(stdout)
        && !std::ferror(stderr);
    if (!written && status == CommandLine::Success)
        status = CommandLine::Failure;
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    // The kind of application object is chosen before one exists, from the raw arguments.
    if (argc <= 1)
        return openWindow(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--db") == 0)
        return openWindow(argc, argv, argv[2]);
    if (qstrcmp(argv[1], "--screenshot") == 0)
        return renderScreenshots(argc, argv);
    if (qstrcmp(argv[1], "catalogo") == 0 && !CatalogCommand::isHeadless(argc, argv))
        return CatalogCommand::run(argc, argv, &openCatalog);
    return runCommand(argc, argv);
}
