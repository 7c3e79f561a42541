#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

/// The headless commands of cat44, each in a file of its own (ReadCommand, WriteCommand...):
///
///   cat44 write DECL.json -o ARQUIVO [--revalue]
///   cat44 read ARQUIVO
///   cat44 --help | -h | --version
///
/// Messages that the window would show go to the error stream, one per message box (a line
/// break inside one as "\n"); a question is answered Yes. The exit status is 0 on success,
/// 1 after a failure and 2 for a command line that cannot be understood.
namespace CommandLine {

enum ExitStatus { Success = 0, Failure = 1, UsageError = 2 };

/// No command at all: the window is opened instead.
inline bool opensWindow(const QStringList &arguments)
{
    return arguments.isEmpty();
}

/// One headless command: its name, its synopsis in the usage, and what runs it with the
/// arguments after its name.
struct Command
{
    const char16_t *name;
    const char16_t *synopsis;
    int (*run)(const QStringList &arguments, QTextStream &out, QTextStream &err);
};

/// Runs one command; `arguments` without the program's name. `report` paints, so it needs a
/// QGuiApplication; the others a QCoreApplication.
int run(const QStringList &arguments, QTextStream &out, QTextStream &err);

/// The program's usage: the commands and the options.
QString usage();

} // namespace CommandLine
