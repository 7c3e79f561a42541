#include "CommandLine.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

void describeApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("cat44"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CAT44_VERSION));
}

/// The window: the only part of the program that needs a display (and a QApplication).
int openWindow(int &argc, char **argv)
{
    QCoreApplication app(argc, argv);
    describeApplication();
    QTextStream(stderr) << "cat44 " CAT44_VERSION ": the window is not built yet.\n";
    return 0;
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
    return runCommand(argc, argv);
}
