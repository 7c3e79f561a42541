// Arbitrary bytes as a declaration JSON, read by the chunked event reader that `cat44 write`
// and `cat44 check` use, straight into the window model. Beyond not crashing: it agrees with
// the whole-document reader (both take the file or both refuse it, and both fill the window
// alike; only on the JSON grammar, where QJsonDocument is lenient, does the event reader
// alone decide), and what it put in the window, written as JSON again, reads back as the same
// declaration. The fast reader that the loader tries first agrees with RapidJSON's event by
// event wherever it does not give up.

#include "FuzzWindow.h"

#include "DeclarationJson.h"
#include "DeclarationJsonDocument.h"
#include "DeclarationJsonLoader.h"
#include "JsonReadingsCompared.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

[[noreturn]] void fail(const char *what, const QString &detail = {})
{
    fuzz::fail("declaration json", what, detail);
}

struct Windows
{
    fuzz::QuietHost host;
    fuzz::ReusedWindow chunked { host }; // filled by the event reader
    fuzz::ReusedWindow whole { host }; // filled by the whole-document reader
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("declaracao.json"));
};

Windows *windows = nullptr;

/// The loader reads a file: the bytes are put in one (the same one every run).
void putInFile(QByteArrayView bytes)
{
    QFile file(windows->path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(bytes.data(), bytes.size()) != bytes.size())
        fail("the fuzz input could not be written to", windows->path);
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
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    putInFile(bytes);
    if (const QString disagreement = jsontest::readBoth(windows->path).disagreement();
        !disagreement.isEmpty())
        fail("the fast reader and RapidJSON disagree:", disagreement);
    windows->chunked.reset();
    Cat44WindowModel &chunked = windows->chunked.window();
    const Result<DeclarationJsonLoader::Given> loaded
        = DeclarationJsonLoader::load(windows->path, DeclarationJson::MaxBytes, chunked);

    windows->whole.reset();
    Cat44WindowModel &whole = windows->whole.window();
    const Result<DeclarationJsonDocument> parsed = DeclarationJsonDocument::parse(bytes);
    const Result<void> applied = parsed ? parsed->applyTo(whole) : Result<void>(parsed.failure());
    // The event reader holds to the JSON grammar where QJsonDocument lets some things pass
    // (an unknown escape such as "\S"): on syntax the event reader has the last word.
    if (!loaded && loaded.message().startsWith(QStringLiteral("JSON inválido")))
        return 0;
    if (bool(loaded) != bool(applied)) {
        fail(loaded ? "only the event reader takes the file:" : "only the whole reader takes it:",
            loaded ? applied.message() : loaded.message());
    }
    if (!loaded)
        return 0;
    const StockDeclaration declaration = chunked.declaration();
    if (declaration != whole.declaration())
        fail("the two readers filled the window differently");

    // The window's declaration as JSON reads back as the same declaration.
    const QByteArray again = QJsonDocument(DeclarationJson::toJson(declaration)).toJson();
    putInFile(again);
    windows->chunked.reset();
    const Result<DeclarationJsonLoader::Given> reloaded
        = DeclarationJsonLoader::load(windows->path, DeclarationJson::MaxBytes, chunked);
    if (!reloaded)
        fail("the window's own declaration is refused:", reloaded.message());
    if (chunked.declaration() != declaration)
        fail("the declaration changed on its way back:", QString::fromUtf8(again));
    return 0;
}
