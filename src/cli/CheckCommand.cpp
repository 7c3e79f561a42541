#include "CheckCommand.h"

#include "Cat44WindowModel.h"
#include "CommandArguments.h"
#include "CommandLine.h"
#include "ConsoleHostServices.h"
#include "DeclarationChecker.h"
#include "DeclarationJson.h"
#include "DeclarationJsonLoader.h"
#include "StockFileChecker.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace {

const QString JsonOption = QStringLiteral("json");

/// Writes each finding as it comes: a line, or one object of the JSON list.
class FindingPrinter
{
public:
    FindingPrinter(QTextStream &out, bool json)
        : m_out(out)
        , m_json(json)
    {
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

/// Prints each finding, counted by its severity.
void printCounted(
    FindingPrinter &printer, const QList<StockFinding> &findings, qint64 &erros, qint64 &avisos)
{
    for (const StockFinding &f : findings) {
        (f.severity == StockFinding::Severity::Erro ? erros : avisos) += 1;
        printer.print(f);
    }
}

/// Closes the list: the document's end, then the count on the error stream; the exit status.
int finishReport(FindingPrinter &printer, qint64 erros, qint64 avisos, QTextStream &err)
{
    if (!printer.finish(erros, avisos)) {
        ConsoleHostServices::print(err, QStringLiteral("Falha na escrita da saída padrão."));
        return CommandLine::Failure;
    }
    if (erros == 0 && avisos == 0)
        ConsoleHostServices::print(err, DeclarationChecker::noProblemMessage());
    else
        ConsoleHostServices::print(
            err, QStringLiteral("%1 erro(s), %2 aviso(s).").arg(erros).arg(avisos));
    return erros > 0 ? CommandLine::Failure : CommandLine::Success;
}

} // namespace

int CheckCommand::printFindings(
    const QList<StockFinding> &findings, QTextStream &out, QTextStream &err)
{
    FindingPrinter printer(out, false);
    qint64 erros = 0;
    qint64 avisos = 0;
    printCounted(printer, findings, erros, avisos);
    return finishReport(printer, erros, avisos, err);
}

int CheckCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    CommandArguments args(QStringLiteral("check"),
        QStringLiteral("Lista os problemas (erros e avisos) de um arquivo de estoques ou de "
                       "uma declaração em JSON."));
    args.addFile(QStringLiteral("ARQUIVO|DECL.json"),
        QStringLiteral("o arquivo de estoques, ou a declaração em JSON"));
    args.addOption(QCommandLineOption(JsonOption, QStringLiteral("a lista em JSON")));
    if (const std::optional<int> status = args.parse(arguments, out, err))
        return *status;
    const QString path = args.file(0);
    const bool json = args.isSet(JsonOption);

    FindingPrinter printer(out, json);
    const auto sink = [&printer](StockFinding &&f) { printer.print(f); };
    qint64 erros = 0;
    qint64 avisos = 0;
    if (DeclarationJson::isDeclarationFile(path)) {
        ConsoleHostServices host(err);
        Cat44WindowModel window(host);
        // Read as `cat44 write` reads it, in chunks straight into the window.
        if (const Result<DeclarationJsonLoader::Given> read
            = DeclarationJsonLoader::load(path, DeclarationJson::MaxBytes, window);
            !read) {
            printer.finish(0, 0); // --json still closes its document
            ConsoleHostServices::print(err, read.message());
            return CommandLine::Failure;
        }
        printCounted(printer, DeclarationChecker::check(window.declaration()), erros, avisos);
    } else {
        const Result<StockFileChecker::Summary> summary = StockFileChecker::checkFile(path, sink);
        if (!summary) {
            printer.finish(0, 0);
            ConsoleHostServices::print(err, summary.message());
            return CommandLine::Failure;
        }
        erros = summary->erros;
        avisos = summary->avisos;
    }

    return finishReport(printer, erros, avisos, err);
}
