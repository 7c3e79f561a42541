/*
 * Builds what a printed summary needs, either from the window's declaration or from a file: a
 * stock file or a declaration JSON. For a declaration, the hash is taken from the bytes that
 * StockFileWriter encodes; for a stock file, it is taken from the file's own bytes.
 */
#include "SummarySource.h"

#include "Cat44WindowModel.h"
#include "ConsoleHostServices.h"
#include "DeclarationJson.h"
#include "StockFileParser.h"
#include "StockFileWriter.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTextStream>

namespace {

/// The declaration's findings for the summary. The declaration checker is not part of this
/// program yet: until it is, the summary has no findings section.
std::optional<QStringList> findingsOf(const StockDeclaration &)
{
    // nullopt makes the summary leave the findings section out.
    return std::nullopt;
}

// Encoding is what the write command would produce. A declaration that cannot be encoded fails
// with the writer's message.
Result<SummarySource> fromDeclaration(StockDeclaration declaration)
{
    const Result<QByteArray> bytes = StockFileWriter::encode(declaration);
    if (!bytes)
        return Result<SummarySource>::fail(bytes.message());
    SummarySource source { std::move(declaration), SummarySource::sha256Of(*bytes), std::nullopt };
    source.findings = findingsOf(source.declaration);
    return source;
}

} // namespace

QString SummarySource::sha256Of(QByteArrayView bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

Result<SummarySource> SummarySource::fromWindow(const Cat44WindowModel &window)
{
    return fromDeclaration(window.declaration());
}

Result<SummarySource> SummarySource::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Result<SummarySource>::fail(
            QStringLiteral("Falha na abertura do arquivo!\r") + file.errorString(), path);
    }
    // Reading one byte past the limit tells an oversized file apart without reading all of it. A
    // file of exactly 2^30 bytes passes; one byte more is refused.
    const QByteArray bytes = file.read(MaxFileBytes + 1);
    if (bytes.size() > MaxFileBytes) {
        return Result<SummarySource>::fail(
            QStringLiteral("O arquivo passa de 1 GB: ") + path, path);
    }

    if (path.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive)) {
        const Result<DeclarationJson> json = DeclarationJson::parse(bytes);
        if (!json)
            return Result<SummarySource>::fail(json.message(), path);
        // The declaration is put into a window model as `cat44 write` does. Every message the
        // window would show is caught here, and any such message refuses the file.
        QString messages; // what the window would have shown on the way in
        QTextStream messageStream(&messages);
        ConsoleHostServices host(messageStream);
        Cat44WindowModel window(host);
        if (const Result<void> applied = json->applyTo(window); !applied)
            return Result<SummarySource>::fail(applied.message(), path);
        messageStream.flush();
        if (!messages.isEmpty())
            return Result<SummarySource>::fail(messages.trimmed(), path);
        return fromDeclaration(window.declaration());
    }

    // Anything else is parsed as a stock file. Missing totals become default-constructed
    // StockTotals.
    const Result<StockFileContents> parsed = StockFileParser::parse(bytes);
    if (!parsed)
        return Result<SummarySource>::fail(parsed.message(), path);
    SummarySource source;
    source.declaration.header = parsed->header;
    source.declaration.items = parsed->items;
    source.declaration.totals = parsed->totals.value_or(StockTotals {});
    source.sha256 = sha256Of(bytes);
    source.findings = findingsOf(source.declaration);
    return source;
}
