// Arbitrary bytes as a stock file through the whole `cat44 read` (the parser, the window's
// fields and grid formats, the streamed JSON); whatever it prints must be valid declaration
// JSON that `cat44 write` reads back into the window as the same declaration.

#include "Cat44WindowModel.h"
#include "CommandLine.h"
#include "DeclarationJson.h"
#include "HostServices.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextStream>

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

QString folder()
{
    static QTemporaryDir dir;
    return dir.path();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = folder() + QStringLiteral("/Cat44.txt");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail("cannot write the input file");
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }

    QString printed;
    QString messages;
    QTextStream out(&printed);
    QTextStream err(&messages);
    CommandLine::run({ QStringLiteral("read"), path }, out, err);
    out.flush();
    if (printed.isEmpty()) {
        if (!messages.startsWith(QStringLiteral("Não é um arquivo CAT44")))
            fail("no JSON and an unexpected message:", messages);
        return 0;
    }

    // What was printed is JSON that QJsonDocument reads, with every text as printed.
    QJsonParseError error;
    const QByteArray json = printed.toUtf8();
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        fail("invalid JSON:", error.errorString());
    const Result<DeclarationJson> declaration = DeclarationJson::parse(json);
    if (!declaration)
        fail("the JSON is refused by write:", declaration.message());

    // Put into a window as `cat44 write` does, it shows the same texts (a value the window
    // refuses is a fine outcome: write then says so and writes nothing).
    QuietHost host;
    Cat44WindowModel window(host);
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
