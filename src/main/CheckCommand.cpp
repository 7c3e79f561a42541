/*
 * Runs the check command: it tells a JSON declaration from a stock file by its first bytes, checks
 * it, and writes each finding to standard output as a text line or as one object of a JSON
 * document. A declaration is loaded into a Cat44WindowModel through CommandLine::applyJson and
 * judged by DeclarationChecker. Any other path goes to StockFileChecker, which hands findings over
 * through a callback as it reads. The closing count goes to the error stream, so standard output
 * holds only the findings, and the exit code is Failure only when there are errors.
 */
#include "CheckCommand.h"

#include "Cat44WindowModel.h"
#include "CommandLine.h"
#include "DeclarationChecker.h"
#include "StockFileChecker.h"

#include "RecordingHostServices.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace {

void printMessage(QTextStream &err, const QString &text)
{
    QString shown = text;
    // Carriage returns in messages become line breaks, so each part shows on its own line.
    shown.replace(u'\r', u'\n');
    err << shown << '\n';
    err.flush();
}

/// A declaration in JSON begins with "{"; a stock file with its mark or "1|".
bool isJsonDeclaration(const QString &path)
{
    // Anything that is not a regular readable file, or does not begin with "{", is left to the
    // stock file checker, which reports its own failure.
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray head = file.read(256);
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    return head.trimmed().startsWith('{');
}

/// Writes each finding as it comes: a line, or one object of the JSON list.
class FindingPrinter
{
public:
    FindingPrinter(QTextStream &out, bool json)
        : m_out(out)
        , m_json(json)
    {
        // The JSON opening is written at construction; finish() writes the closing.
        if (m_json)
            m_out << "{\"achados\": [";
    }

    void print(const StockFinding &f)
    {
        if (!m_json) {
            m_out << f.toText() << '\n';
            return;
        }
        QJsonObject o;
        o.insert(u"severidade"_qs, f.severityText());
        // Line and item are written only when positive, field and column only when known.
        if (f.line > 0)
            o.insert(u"linha"_qs, f.line);
        if (f.row > 0)
            o.insert(u"item"_qs, f.row);
        if (f.field)
            o.insert(u"campo"_qs, stockFieldName(*f.field));
        if (f.column)
            o.insert(u"coluna"_qs, stockColumnName(*f.column));
        o.insert(u"onde"_qs, f.where());
        o.insert(u"mensagem"_qs, f.message);
        // m_first keeps the separating comma out before the first object.
        m_out << (m_first ? "\n  " : ",\n  ") << QJsonDocument(o).toJson(QJsonDocument::Compact);
        m_first = false;
    }

    /// Closes the JSON document; false when standard output could not be written.
    bool finish(qint64 erros, qint64 avisos)
    {
        if (m_json) {
            m_out << (m_first ? "]" : "\n]") << ", \"erros\": " << erros
                  << ", \"avisos\": " << avisos << "}\n";
        }
        m_out.flush();
        return m_out.status() == QTextStream::Ok;
    }

private:
    QTextStream &m_out;
    bool m_json;
    bool m_first = true;
};

} // namespace

QString CheckCommand::usage()
{
    return QStringLiteral("Uso: cat44 check ARQUIVO|DECL.json [--json]\n"
                          "  lista os problemas do arquivo de estoques ou da declaração\n"
                          "  --json  a lista em JSON\n");
}

QString CheckCommand::noProblemMessage()
{
    return QStringLiteral("Nenhum problema encontrado.");
}

int CheckCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    const QCommandLineOption jsonOption(u"json"_qs);
    parser.addOption(jsonOption);
    parser.addPositionalArgument(u"ARQUIVO"_qs, u"arquivo de estoques ou declaração JSON"_qs);
    // The parser expects the program name first, hence the prefixed "cat44"; exactly one nonempty
    // path is required.
    if (!parser.parse(QStringList { u"cat44"_qs } + arguments)
        || parser.positionalArguments().size() != 1
        || parser.positionalArguments().front().isEmpty()) {
        err << usage();
        err.flush();
        return CommandLine::UsageError;
    }
    const QString path = parser.positionalArguments().front();
    const bool json = parser.isSet(jsonOption);

    FindingPrinter printer(out, json);
    // The sink prints each stock file finding as checkFile produces it, not after the whole file.
    const auto sink = [&printer](StockFinding &&f) { printer.print(f); };
    qint64 erros = 0;
    qint64 avisos = 0;
    if (isJsonDeclaration(path)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            printMessage(err,
                QStringLiteral("Falha na leitura de ") + path + QStringLiteral(": ")
                    + file.errorString());
            return CommandLine::Failure;
        }
        RecordingHostServices host;
        host.onMessage = [&err](const QString &text) { printMessage(err, text); };
        Cat44WindowModel window(host);
        const QString error = CommandLine::applyJson(window, file.readAll());
        if (!error.isEmpty()) {
            printMessage(err, error);
            return CommandLine::Failure;
        }
        if (!host.messages.isEmpty())
            return CommandLine::Failure; // a value the window refused: already told
        // Counts each finding by severity: anything other than Erro is counted as a warning.
        for (StockFinding &f : DeclarationChecker::check(window.declaration())) {
            (f.severity == StockFinding::Severity::Erro ? erros : avisos) += 1;
            printer.print(f);
        }
    } else {
        const Result<StockFileChecker::Summary> summary = StockFileChecker::checkFile(path, sink);
        if (!summary) {
            // Closes the JSON document even though the file could not be checked, so standard
            // output stays well-formed.
            printer.finish(0, 0);
            printMessage(err, summary.message());
            return CommandLine::Failure;
        }
        erros = summary->erros;
        avisos = summary->avisos;
    }

    if (!printer.finish(erros, avisos)) {
        printMessage(err, QStringLiteral("Falha na escrita da saída padrão."));
        return CommandLine::Failure;
    }
    if (erros == 0 && avisos == 0)
        printMessage(err, noProblemMessage());
    else
        printMessage(err, QStringLiteral("%1 erro(s), %2 aviso(s).").arg(erros).arg(avisos));
    // Warnings alone still succeed.
    return erros > 0 ? CommandLine::Failure : CommandLine::Success;
}
