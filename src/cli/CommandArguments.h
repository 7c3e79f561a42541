#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QTextStream;

/// The arguments of one headless command, read by QCommandLineParser under the command line's
/// rules: -h/--help prints the command's usage (exit 0); an unknown option, a missing or
/// repeated value, a missing or extra file is a usage error named on the error stream,
/// followed by the usage (exit 2). Every text is Portuguese: Qt's own help and error texts
/// are English, so they are not shown.
class CommandArguments
{
public:
    /// `command`: the command's name ("write"); `summary`: one line on what it does.
    CommandArguments(QString command, QString summary);

    /// A file the command needs, in order; every one given must be there and not empty.
    void addFile(const QString &name, const QString &description);
    /// An option; `required` for one with a value that must be given.
    void addOption(const QCommandLineOption &option, bool required = false);
    /// An option with a value that may be given several times.
    void addRepeatableOption(const QCommandLineOption &option);

    /// Reads the command's own arguments (without the command's name). Nothing: go on with
    /// the command; otherwise the exit status to end with (help shown, or usage error reported).
    std::optional<int> parse(const QStringList &arguments, QTextStream &out, QTextStream &err);

    QString file(int index) const { return m_files.value(index); }
    bool isSet(const QString &option) const { return m_parser.isSet(option); }
    QString value(const QString &option) const { return m_parser.value(option); }
    QStringList values(const QString &option) const { return m_parser.values(option); }

    /// A usage error the command finds in a value after parse(): `reason` and the synopsis
    /// on the error stream; gives the exit status of a usage error.
    int refuse(const QString &reason, QTextStream &err) const;

    /// "Uso: cat44 write DECL.json -o ARQUIVO [--revalue]"
    QString synopsis() const;
    /// The synopsis, the summary, the files and the options, one per line.
    QString help() const;

private:
    struct File
    {
        QString name;
        QString description;
    };
    struct Option
    {
        QCommandLineOption option;
        bool required;
        bool repeatable = false;
    };
    /// Why the arguments are refused; empty when they are not.
    QString problem() const;
    static QString shownName(const QCommandLineOption &option);

    QString m_command;
    QString m_summary;
    QList<File> m_fileNames;
    QList<Option> m_options;
    QCommandLineParser m_parser;
    QStringList m_files;
};
