#include "Cat44MainWindow.h"
#include "CommandLine.h"
#include "frmCat44.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTextStream>
#include <QTranslator>

namespace {

void describeApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("cat44"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CAT44_VERSION));
}

/// The window: the only part of the program that needs a display (and a QApplication).
int openWindow(int &argc, char **argv)
{
    QApplication app(argc, argv);
    describeApplication();
    // Qt's own dialogs (files, printing) in Portuguese.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
            QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);
    Cat44MainWindow window;
    window.show();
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
    return frmCat44::renderScreenshots(arguments.at(2), arguments.at(3), err);
}

/// A headless command: no display needed.
int runCommand(int &argc, char **argv)
{
    QCoreApplication app(argc, argv);
    describeApplication();
    QTextStream out(stdout);
    QTextStream err(stderr);
    return CommandLine::run(QCoreApplication::arguments().mid(1), out, err);
}

} // namespace

int main(int argc, char *argv[])
{
    // The kind of application object is chosen before one exists, from the raw arguments.
    if (argc <= 1)
        return openWindow(argc, argv);
    if (qstrcmp(argv[1], "--screenshot") == 0)
        return renderScreenshots(argc, argv);
    return runCommand(argc, argv);
}
