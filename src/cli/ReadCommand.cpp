#include "ReadCommand.h"

#include "Cat44WindowModel.h"
#include "CommandArguments.h"
#include "CommandLine.h"
#include "ConsoleHostServices.h"
#include "DeclarationJsonWriter.h"
#include "ReopenedValueCheck.h"
#include "StockGridColumns.h"

#include "StockFileParser.h"

#include <QTextStream>

namespace {

/// The window's fields and grid as `cat44 read` shows them: each text put through the very
/// control that would show it, the items one at a time instead of kept in the grid.
class ShownDeclaration
{
public:
    explicit ShownDeclaration(Cat44WindowModel &window)
        : m_window(window)
        , m_index(window.Grade())
    {
        const OrvGrade1Model &grade = window.Grade();
        for (std::size_t i = 0; i < m_formatted.size(); ++i) {
            // A column without a format shows what it is given: no copy needed.
            m_formatted[i] = !grade.Formatacao(m_index.at(i)).isEmpty();
        }
    }

    DeclarationJsonWriter::FieldTexts fields() const
    {
        DeclarationJsonWriter::FieldTexts texts;
        for (StockField f : StockFields)
            texts[static_cast<std::size_t>(f)] = m_window.field(f).Text();
        return texts;
    }

    /// The cells of a row given the file's texts (views valid until the next call).
    const DeclarationJsonWriter::ItemTexts &row(const StockItemTexts &texts)
    {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (m_formatted[i]) {
                m_views[i] = m_window.Grade().cellText(m_index.at(i), texts[i], m_cells[i]);
            } else {
                m_views[i] = texts[i];
            }
        }
        return m_views;
    }

    /// The row that a reopen leaves in a grid of a file without items: row 1's defaults.
    const DeclarationJsonWriter::ItemTexts &defaultRow()
    {
        OrvGrade1Model &grade = m_window.Grade();
        grade.Clear();
        grade.setRows(2);
        grade.InitRow(1);
        for (std::size_t i = 0; i < m_cells.size(); ++i) {
            m_cells[i] = grade.TextMatrix(1, m_index.at(i));
            m_views[i] = m_cells[i];
        }
        return m_views;
    }

private:
    Cat44WindowModel &m_window;
    StockGridColumns m_index;
    std::array<bool, StockColumnCount> m_formatted {};
    std::array<QString, StockColumnCount> m_cells;
    DeclarationJsonWriter::ItemTexts m_views;
};

} // namespace

int ReadCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    CommandArguments args(QStringLiteral("read"),
        QStringLiteral("Reabre o arquivo de estoques como a janela e mostra a "
                       "declaração como JSON."));
    args.addFile(QStringLiteral("ARQUIVO"), QStringLiteral("o arquivo de estoques"));
    if (const std::optional<int> status = args.parse(arguments, out, err))
        return *status;

    ConsoleHostServices host(err);
    Result<StockFileParser> parser = StockFileParser::open(args.file(0));
    if (!parser) {
        host.message(parser.message());
        return CommandLine::Failure;
    }
    Cat44WindowModel window(host);
    return print(parser.value(), window, out, err);
}

int ReadCommand::print(
    StockFileParser &parser, Cat44WindowModel &window, QTextStream &out, QTextStream &err)
{
    // The reopen command of the window (the question is the command itself), with the items
    // printed as they are read instead of gathered in the grid: memory stays flat.
    ConsoleHostServices host(err);
    const StockFileSummary &summary = parser.summary();
    // Only what the window's own input check takes, as the window's reopen does.
    ReopenedValueCheck check(window);
    window.putFileFields(check.fields(summary));

    ShownDeclaration shown(window);
    DeclarationJsonWriter json(out);
    json.begin(shown.fields());
    Result<void> read;
    if (summary.itemCount == 0) {
        json.item(shown.defaultRow());
    } else {
        qint64 item = 0;
        read = parser.readItems([&](const StockItemTexts &texts) {
            json.item(shown.row(check.item(++item, texts, parser)));
            return out.status() == QTextStream::Ok; // nothing more to say once output fails
        });
    }
    json.end();

    if (!read) {
        host.message(read.message());
        return CommandLine::Failure;
    }
    host.message(Cat44WindowModel::reopenedMessage(summary, check.message()));
    if (out.status() != QTextStream::Ok) {
        ConsoleHostServices::print(err, QStringLiteral("Falha na escrita da saída padrão."));
        return CommandLine::Failure;
    }
    // A file cut short, or with values the window does not take, still prints, but the
    // status says it is not what the window would write.
    return summary.isWhole() && check.refusedCount() == 0 ? CommandLine::Success
                                                          : CommandLine::Failure;
}
