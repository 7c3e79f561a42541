/*
 * Runs the check command: it lists the errors and warnings of a stock file or of a JSON
 * declaration, as plain lines or as one JSON document on standard output, and puts a count on the
 * error stream. A declaration is loaded into a Cat44WindowModel and scanned by WriteCheck; a stock
 * file goes to StockFileChecker. Both paths feed their findings one at a time into a
 * FindingPrinter, whose finish must be called on every path so that the JSON document is closed.
 * finishReport then turns the tally into the exit status. printFindings gives the plain-text
 * listing for a window model built elsewhere.
 */
#include "CheckCommand.h"

#include "Cat44WindowModel.h"
#include "CommandArguments.h"
#include "CommandLine.h"
#include "ConsoleHostServices.h"
#include "DeclarationChecker.h"
#include "DeclarationJson.h"
#include "DeclarationJsonLoader.h"
#include "StockFileChecker.h"
#include "WriteCheck.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace {

const QString JsonOption = QStringLiteral("json");

/// Writes each finding as it comes: a line, or one object of the JSON list.
class FindingPrinter
{
public:
    // In JSON mode the document's opening is written here in the constructor, so finish must
    // follow on every path for the output to stay well formed.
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
        // A line or item of 0 or less, and a field or column that is absent, are left out of the
        // object rather than written.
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
        // m_first chooses the separator: two findings give "[\n  {...},\n  {...}\n]", with no
        // comma before the first one.
        m_out << (m_first ? "\n  " : ",\n  ") << QJsonDocument(o).toJson(QJsonDocument::Compact);
        m_first = false;
    }

    /// Closes the JSON document; false when standard output could not be written.
    bool finish(qint64 erros, qint64 avisos)
    {
        if (m_json) {
            // With no findings the list closes straight after its bracket, as "[]".
            m_out << (m_first ? "]" : "\n]") << ", \"erros\": " << erros
                  << ", \"avisos\": " << avisos << "}\n";
        }
        // Flushing first makes the status below cover the buffered output.
        m_out.flush();
        return m_out.status() == QTextStream::Ok;
    }

private:
    QTextStream &m_out;
    bool m_json;
    bool m_first = true;
};

/// Closes the list: the document's end, then the count on the error stream; the exit status.
int finishReport(FindingPrinter &printer, const WriteCheck::Tally &tally, QTextStream &err)
{
    // A failed write to standard output is a Failure even when there were no findings.
    if (!printer.finish(tally.erros, tally.avisos)) {
        ConsoleHostServices::print(err, QStringLiteral("Falha na escrita da saída padrão."));
        return CommandLine::Failure;
    }
    if (tally.clean())
        ConsoleHostServices::print(err, DeclarationChecker::noProblemMessage());
    else
        ConsoleHostServices::print(
            err, QStringLiteral("%1 erro(s), %2 aviso(s).").arg(tally.erros).arg(tally.avisos));
    // The exit status follows writableUnattended, a separate test from the clean() used for the
    // message.
    return tally.writableUnattended() ? CommandLine::Success : CommandLine::Failure;
}

/// Prints what the window shows as it is checked, and closes the list.
int printWindow(FindingPrinter &printer, const Cat44WindowModel &window, QTextStream &err)
{
    const WriteCheck::Tally tally
        = WriteCheck::scan(window, [&printer](const StockFinding &f) { printer.print(f); });
    return finishReport(printer, tally, err);
}

} // namespace

int CheckCommand::printFindings(const Cat44WindowModel &window, QTextStream &out, QTextStream &err)
{
    // Always plain text; there is no JSON document to close.
    FindingPrinter printer(out, false);
    return printWindow(printer, window, err);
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
    // The choice between a declaration and a stock file rests on isDeclarationFile, and --json
    // applies to both.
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
        return printWindow(printer, window, err);
    }
    const Result<StockFileChecker::Summary> summary
        = StockFileChecker::checkFile(path, [&printer](StockFinding &&f) { printer.print(f); });
    if (!summary) {
        // Closes the JSON document when --json was given, as the declaration path does.
        printer.finish(0, 0);
        ConsoleHostServices::print(err, summary.message());
        return CommandLine::Failure;
    }
    // The summary's counts are wrapped in a Tally so that both paths end in finishReport.
    return finishReport(printer, { summary->erros, summary->avisos }, err);
}
