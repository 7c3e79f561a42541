#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("cat44"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CAT44_VERSION));
    QTextStream(stderr) << "cat44 " CAT44_VERSION ": the window is not built yet.\n";
    return 0;
}
