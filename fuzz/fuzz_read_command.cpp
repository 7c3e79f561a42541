// Arbitrary bytes as a stock file through the whole `cat44 read` (the parser, the window's
// fields and grid formats, the streamed JSON); whatever it prints must be valid declaration
// JSON that reads back into the window as the same declaration. It is read back with the
// whole-document reader (no file per run); the chunked reader that `cat44 write` uses is held
// to fill the window exactly as that one does by its own tests.

#include "Cat44WindowModel.h"
#include "CommandLine.h"
#include "DeclarationJson.h"
#include "DeclarationJsonDocument.h"
#include "HostServices.h"
#include "ReadCommand.h"
#include "StockFileParser.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

[[noreturn]] void fail(const char *what, const QString &detail = {})
{
    std::fprintf(stderr, "read command round trip: %s %s\n", what, qPrintable(detail));
    std::abort();
}

/// Answers Yes and keeps no message: only the texts in the controls matter here.
class QuietHost : public HostServices
{
public:
    void message(const QString &) override { }
    bool ask(const QString &, bool) override { return true; }
    void setBusy(bool) override { }
    void processPendingEvents() override { }
    void setClipboardText(const QString &) override { }
    void moveFocus(bool) override { }
};

/// A window as just loaded, kept across runs (building one per run would cost more than the
/// run itself): what a run changes is put back through the window's own operations.
class ReusedWindow
{
public:
    explicit ReusedWindow(HostServices &host)
        : m_window(host)
        , m_fresh(m_window.declaration())
    {
        for (StockField f : StockFields)
            m_fieldTexts[static_cast<std::size_t>(f)] = m_window.field(f).Text();
        reset();
        for (StockField f : StockFields) {
            if (m_window.field(f).Text() != m_fieldTexts[static_cast<std::size_t>(f)])
                fail("a reset field differs from a fresh one:", stockFieldName(f));
        }
        if (m_window.declaration() != m_fresh)
            fail("a reset window differs from a fresh one");
    }

    Cat44WindowModel &window() { return m_window; }

    /// Back to the texts a fresh window shows: the fields a file without totals leaves as
    /// they were, and a grid of one default row.
    void reset()
    {
        for (StockField f : StockFields)
            m_window.field(f).setText(m_fieldTexts[static_cast<std::size_t>(f)]);
        OrvGrade1Model &grade = m_window.Grade();
        grade.Clear();
        grade.setRows(2);
        grade.InitRow(1);
    }

private:
    Cat44WindowModel m_window;
    StockDeclaration m_fresh;
    std::array<QString, StockFieldCount> m_fieldTexts;
};

struct Windows
{
    QuietHost host;
    ReusedWindow read { host }; // the one `cat44 read` fills
    ReusedWindow write { host }; // the one `cat44 write` fills from the JSON
};

Windows *windows = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    static Windows built;
    windows = &built;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The bytes as the file `cat44 read` opens: the parser reads both the same way.
    const QByteArrayView bytes(data, qsizetype(size));
    Result<StockFileParser> parser = StockFileParser::fromBytes(bytes);
    if (!parser) {
        if (!parser.message().startsWith(QStringLiteral("Não é um arquivo CAT44")))
            fail("an unexpected refusal:", parser.message());
        return 0;
    }

    QString printed;
    QString messages;
    QTextStream out(&printed);
    QTextStream err(&messages);
    windows->read.reset();
    ReadCommand::print(parser.value(), windows->read.window(), out, err);
    out.flush();
    if (printed.isEmpty())
        fail("no JSON for an accepted file:", messages);

    // What was printed is JSON that QJsonDocument reads, with every text as printed.
    QJsonParseError error;
    const QByteArray json = printed.toUtf8();
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        fail("invalid JSON:", error.errorString());
    const Result<DeclarationJsonDocument> declaration = DeclarationJsonDocument::parse(json);
    if (!declaration)
        fail("the JSON is refused by the declaration reader:", declaration.message());

    // Put into a window as the declaration readers do, it shows the same texts (a value the window
    // refuses is a fine outcome: write then says so and writes nothing).
    windows->write.reset();
    Cat44WindowModel &window = windows->write.window();
    if (!declaration->applyTo(window))
        return 0;
    const QJsonObject expected = document.object();
    const QJsonObject again = DeclarationJson::toJson(window.declaration());
    if (again != expected) {
        fail("the declaration changed on its way back:",
            QString::fromUtf8(QJsonDocument(again).toJson()) + QStringLiteral(" <> ") + printed);
    }
    return 0;
}
