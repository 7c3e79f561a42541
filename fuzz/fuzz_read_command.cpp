// Arbitrary bytes as a stock file through the whole `cat44 read` (the parser, the window's
// input check and its fields and grid formats, the streamed JSON); whatever it prints must be
// valid declaration JSON that reads back into the window as the same declaration. A file that
// `read` takes (status 0) must give JSON that `cat44 write` takes: read as write reads it (the
// chunked reader), valued as write values it and encoded; and that file, read and written
// once more, gives the same bytes.

#include "FuzzWindow.h"

#include "CommandLine.h"
#include "DeclarationJson.h"
#include "DeclarationJsonDocument.h"
#include "DeclarationJsonLoader.h"
#include "DeclarationValuation.h"
#include "ReadCommand.h"
#include "StockFileParser.h"
#include "StockFileWriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

[[noreturn]] void fail(const char *what, const QString &detail = {})
{
    fuzz::fail("read command round trip", what, detail);
}

struct Windows
{
    fuzz::QuietHost host;
    fuzz::ReusedWindow read { host }; // the one `cat44 read` fills
    fuzz::ReusedWindow write { host }; // the one `cat44 write` fills from the JSON
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("declaracao.json"));
};

Windows *windows = nullptr;

struct Printed
{
    int status = CommandLine::Failure;
    QString json;
    QString messages;
};

/// `cat44 read` of the bytes; nullopt when they are no stock file.
std::optional<Printed> read(QByteArrayView bytes)
{
    Result<StockFileParser> parser = StockFileParser::fromBytes(bytes);
    if (!parser) {
        if (!parser.message().startsWith(StockFileParser::notStockFileMessage()))
            fail("an unexpected refusal:", parser.message());
        return std::nullopt;
    }
    Printed printed;
    QTextStream out(&printed.json);
    QTextStream err(&printed.messages);
    windows->read.reset();
    printed.status = ReadCommand::print(parser.value(), windows->read.window(), out, err);
    out.flush();
    if (printed.json.isEmpty())
        fail("no JSON for an accepted file:", printed.messages);
    return printed;
}

/// `cat44 write` of the JSON, up to the file's bytes.
QByteArray write(const QString &json)
{
    QFile file(windows->path);
    const QByteArray bytes = json.toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail("the JSON could not be put in", windows->path);
    file.close();
    windows->write.reset();
    Cat44WindowModel &window = windows->write.window();
    const Result<DeclarationJsonLoader::Given> given
        = DeclarationJsonLoader::load(windows->path, DeclarationJson::MaxBytes, window);
    if (!given)
        fail("write refuses what read took:", given.message() + u'\n' + json);
    if (!DeclarationValuation::valueWhatIsLeftOut(window, *given, false))
        fail("write cannot value what read took:", json);
    const Result<QByteArray> written = StockFileWriter::encode(window.declaration());
    if (!written)
        fail("the writer refuses what read took:", written.message() + u'\n' + json);
    return *written;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    static Windows built;
    if (!built.folder.isValid())
        fail("no temporary folder");
    windows = &built;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The bytes as the file `cat44 read` opens: the parser reads both the same way.
    const std::optional<Printed> printed = read(QByteArrayView(data, qsizetype(size)));
    if (!printed)
        return 0;

    // What was printed is JSON that QJsonDocument reads, with every text as printed.
    QJsonParseError error;
    const QByteArray json = printed->json.toUtf8();
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        fail("invalid JSON:", error.errorString());
    const Result<DeclarationJsonDocument> declaration = DeclarationJsonDocument::parse(json);
    if (!declaration)
        fail("the JSON is refused by the declaration reader:", declaration.message());

    // Put into a window as the declaration readers do, it shows the same texts. A value the
    // window refuses is a fine outcome only for a file that read did not take.
    windows->write.reset();
    Cat44WindowModel &window = windows->write.window();
    if (const Result<void> applied = declaration->applyTo(window); !applied) {
        if (printed->status == CommandLine::Success)
            fail("read took a value the window refuses:", applied.message());
        return 0;
    }
    const QJsonObject expected = document.object();
    const QJsonObject again = DeclarationJson::toJson(window.declaration());
    if (again != expected) {
        fail("the declaration changed on its way back:",
            QString::fromUtf8(QJsonDocument(again).toJson()) + QStringLiteral(" <> ")
                + printed->json);
    }
    if (printed->status != CommandLine::Success)
        return 0;

    // What read took, write takes; once written, read and write change nothing more.
    const QByteArray written = write(printed->json);
    const std::optional<Printed> reread = read(written);
    if (!reread || reread->status != CommandLine::Success)
        fail("read refuses what write wrote:", reread ? reread->messages : QString());
    if (write(reread->json) != written)
        fail("a second read and write changed the file:", reread->json);
    return 0;
}
