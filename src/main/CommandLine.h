#pragma once

#include "StockDeclaration.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class Cat44WindowModel;
class QTextStream;

/// The headless commands of cat44, run on the window model:
///
///   cat44 write DECL.json -o FILE [--revalue]
///   cat44 read FILE
///
/// Messages that the window would show go to the error stream, one per message box (a line
/// break inside one as "\n"); the reopen question is answered Yes. The exit status is 0 on
/// success, 1 after any failure message and 2 for a command line that cannot be understood.
class CommandLine
{
public:
    enum ExitStatus { Success = 0, Failure = 1, UsageError = 2 };

    /// No command at all: the window is opened instead.
    static bool opensWindow(const QStringList &arguments) { return arguments.isEmpty(); }

    /// Runs one command; `arguments` without the program's name.
    static int run(const QStringList &arguments, QTextStream &out, QTextStream &err);

    static QString usage();

    /// Puts a declaration in JSON into the window's controls, each text through its field's
    /// Text or its cell's TextMatrix. Nothing is assigned when the JSON is refused; the
    /// result is then the error to show (empty on success).
    static QString applyJson(Cat44WindowModel &window, const QByteArray &json);

    /// The declaration as JSON: the fields by name and "Itens" (always present).
    static QJsonObject toJson(const StockDeclaration &declaration);

private:
    static int write(const QString &jsonPath, const QString &outputPath, bool revalue,
                     QTextStream &err);
    static int read(const QString &path, QTextStream &out, QTextStream &err);
};
