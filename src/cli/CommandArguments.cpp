/*
 * Wraps a QCommandLineParser for one headless command. The constructor, addFile, addOption and
 * addRepeatableOption register each file and option with the parser and also in lists of their
 * own, which synopsis() and help() walk to print the usage in Portuguese. parse() runs the parser
 * and answers --help; otherwise it turns Qt's refusal, or the checks in problem(), into a
 * Portuguese reason passed to refuse(). Everything must be registered before parse(), and file()
 * gives empty text until parse() has accepted the arguments.
 */
#include "CommandArguments.h"

#include "CommandLine.h"

#include <QTextStream>

namespace {

// Shared by every instance and never put in m_options, so help() adds its row by hand.
const QCommandLineOption HelpOption(
    { QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("mostra esta ajuda"));

QString dashed(const QString &name)
{
    // One letter takes one dash, anything longer two: "o" gives "-o", "output" gives "--output".
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

/// The argument as typed that Qt reported as an unknown option `name` ("-x", "--fast").
QString typedOption(const QStringList &arguments, const QString &name)
{
    // Matches "-name", "--name" and "--name=value", and cuts the value off, so "--fast=1" is
    // reported as "--fast"; with no match, such as a letter inside "-xy", the name is dashed as if
    // it had been typed.
    for (const QString &a : arguments) {
        if (a == u'-' + name || a == QStringLiteral("--") + name
            || a.startsWith(QStringLiteral("--") + name + u'='))
            return a.section(u'=', 0, 0);
    }
    return dashed(name);
}

/// Lines of "  name   description" with the descriptions in one column.
QString columns(const QList<std::pair<QString, QString>> &rows)
{
    // The widest name sets the column: with "-o" and "--db CONEXAO" (10 characters) as the names,
    // every description starts 14 characters in (2 of indent plus 10 plus 2).
    qsizetype width = 0;
    for (const auto &row : rows)
        width = qMax(width, row.first.size());
    QString text;
    for (const auto &[name, description] : rows)
        text += QStringLiteral("  ") + name.leftJustified(width + 2) + description + u'\n';
    return text;
}

} // namespace

CommandArguments::CommandArguments(QString command, QString summary)
    : m_command(std::move(command))
    , m_summary(std::move(summary))
{
    // "-xy" is read as "-x -y", not as one option named "xy".
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    m_parser.addOption(HelpOption);
}

void CommandArguments::addFile(const QString &name, const QString &description)
{
    // Order matters: problem() pairs the n-th positional argument with the n-th name added here.
    m_fileNames.append({ name, description });
    m_parser.addPositionalArgument(name, description);
}

void CommandArguments::addOption(const QCommandLineOption &option, bool required)
{
    m_options.append({ option, required });
    m_parser.addOption(option);
}

void CommandArguments::addRepeatableOption(const QCommandLineOption &option)
{
    // Repeatable options are never required, and problem() does not refuse them for being given
    // more than once.
    m_options.append({ option, false, true });
    m_parser.addOption(option);
}

QString CommandArguments::shownName(const QCommandLineOption &option)
{
    // Only the first name is shown, followed by the value name: "-o ITENS.csv".
    const QString name = dashed(option.names().constFirst());
    return option.valueName().isEmpty() ? name : name + u' ' + option.valueName();
}

QString CommandArguments::synopsis() const
{
    QString text = QStringLiteral("Uso: cat44 ") + m_command;
    for (const File &f : m_fileNames)
        text += u' ' + f.name;
    // Required options are printed bare and the rest in brackets; help is not part of the
    // synopsis.
    for (const Option &o : m_options)
        text += o.required ? u' ' + shownName(o.option)
                           : QStringLiteral(" [") + shownName(o.option) + u']';
    return text;
}

QString CommandArguments::help() const
{
    QString text = synopsis() + QStringLiteral("\n\n") + m_summary + u'\n';
    if (!m_fileNames.isEmpty()) {
        QList<std::pair<QString, QString>> rows;
        for (const File &f : m_fileNames)
            rows.append({ f.name, f.description });
        text += QStringLiteral("\nArgumentos:\n") + columns(rows);
    }
    QList<std::pair<QString, QString>> rows;
    for (const Option &o : m_options) {
        QStringList names;
        for (const QString &name : o.option.names())
            names.append(dashed(name));
        QString shown = names.join(QStringLiteral(", "));
        if (!o.option.valueName().isEmpty())
            shown += u' ' + o.option.valueName();
        rows.append({ shown, o.option.description() });
    }
    rows.append({ QStringLiteral("-h, --help"), HelpOption.description() });
    text += QStringLiteral("\nOpções:\n") + columns(rows);
    return text;
}

// Help is shown only when Qt accepted every argument, so "--help --bogus" is a usage error.
// nullopt means the command goes on.
std::optional<int> CommandArguments::parse(
    const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    // QCommandLineParser takes the program's name first.
    const bool parsed = m_parser.parse(QStringList { QStringLiteral("cat44") } + arguments);
    if (parsed && m_parser.isSet(HelpOption)) {
        out << help();
        out.flush();
        return CommandLine::Success;
    }
    // Qt's English error text is never shown. An unknown option is named as it was typed. A
    // value-taking option left last without its value, as in "export A -o", gives "falta o valor
    // de -o". Anything else gets the generic reason.
    const QString refused = parsed ? problem() : [&] {
        const QStringList unknown = m_parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return QStringLiteral("opção desconhecida: ")
                + typedOption(arguments, unknown.constFirst());
        for (const Option &o : m_options) {
            for (const QString &name : o.option.names()) {
                if (!o.option.valueName().isEmpty() && !arguments.isEmpty()
                    && arguments.constLast() == dashed(name))
                    return QStringLiteral("falta o valor de ") + dashed(name);
            }
        }
        return QStringLiteral("argumentos não compreendidos");
    }();
    // Both kinds of refusal end in refuse(), with exit status 2.
    if (!refused.isEmpty())
        return refuse(refused, err);
    // Files are stored only after every check has passed.
    m_files = m_parser.positionalArguments();
    return std::nullopt;
}

int CommandArguments::refuse(const QString &reason, QTextStream &err) const
{
    // For example "cat44 export: falta ARQUIVO", then the synopsis, then a pointer to the
    // command's --help.
    err << QStringLiteral("cat44 ") << m_command << QStringLiteral(": ") << reason << '\n'
        << synopsis() << QStringLiteral("\nAjuda: cat44 ") << m_command
        << QStringLiteral(" --help\n");
    err.flush();
    return CommandLine::UsageError;
}

QString CommandArguments::problem() const
{
    const QStringList files = m_parser.positionalArguments();
    // Files are checked first. With ARQUIVO registered and nothing given, files.size() is 0, so
    // the reason is "falta ARQUIVO". Two files against one name report the second one: "argumento
    // a mais: B".
    if (files.size() < m_fileNames.size())
        return QStringLiteral("falta ") + m_fileNames.at(files.size()).name;
    if (files.size() > m_fileNames.size())
        return QStringLiteral("argumento a mais: ") + files.at(m_fileNames.size());
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (files.at(i).isEmpty())
            return m_fileNames.at(i).name + QStringLiteral(" vazio");
    }
    // Options without a value name are flags, with nothing to count or check for emptiness.
    for (const Option &o : m_options) {
        if (o.option.valueName().isEmpty())
            continue;
        const QStringList values = m_parser.values(o.option);
        const QString name = dashed(o.option.names().constFirst());
        // "-o a -o b" is refused unless the option was added as repeatable.
        if (values.size() > 1 && !o.repeatable)
            return QStringLiteral("a opção ") + name + QStringLiteral(" foi dada mais de uma vez");
        if (o.required && values.isEmpty())
            return QStringLiteral("falta a opção ") + shownName(o.option);
        if (!values.isEmpty() && values.constFirst().isEmpty())
            return QStringLiteral("o valor de ") + name + QStringLiteral(" está vazio");
    }
    return {};
}
