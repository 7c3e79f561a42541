#include "SummarySource.h"

#include "Cat44WindowModel.h"
#include "DeclarationChecker.h"
#include "DeclarationJson.h"
#include "DeclarationJsonLoader.h"
#include "DeclarationValuation.h"
#include "HostServices.h"
#include "RegularFile.h"
#include "StockFileParser.h"
#include "StockFileWriter.h"

#include <QCryptographicHash>

#include <memory>
#include <vector>

namespace {

/// What the window would have shown on the way in, kept for the summary's failure; a
/// question is answered Yes, as the commands answer it.
class MessageCollector : public HostServices
{
public:
    void message(const QString &text) override { m_messages << text; }
    bool ask(const QString &, bool) override { return true; }
    void setBusy(bool) override { }
    void processPendingEvents() override { }
    void setClipboardText(const QString &) override { }
    void moveFocus(bool) override { }

    bool isEmpty() const { return m_messages.isEmpty(); }
    /// One message a line, their own line breaks as "\n".
    QString text() const
    {
        QString joined = m_messages.join(u'\n');
        joined.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        joined.replace(u'\r', u'\n');
        return joined.trimmed();
    }

private:
    QStringList m_messages;
};

/// The declaration checker's findings, so that the paper says what a clerk chose to send
/// anyway: the first few in full, the rest counted.
DeclarationChecker::Sink collectInto(SummaryFindings &findings)
{
    return [&findings](StockFinding &&finding) { findings.add(finding.toText()); };
}

Result<SummarySource> fromDeclaration(StockDeclaration declaration)
{
    const Result<QByteArray> bytes = StockFileWriter::encode(declaration);
    if (!bytes)
        return Result<SummarySource>::fail(bytes.message());
    SummarySource source;
    source.header = declaration.header;
    source.totals = declaration.totals;
    source.summary = StockSummary(declaration);
    source.sha256 = SummarySource::sha256Of(*bytes);
    source.findings.emplace();
    DeclarationChecker::check(declaration, collectInto(*source.findings));

    auto held = std::make_shared<const StockDeclaration>(std::move(declaration));
    source.items = [held](const SummaryReport::ItemSink &sink) {
        return SummaryReport::itemsOf(held->items)(sink);
    };
    return source;
}

Result<SummarySource> fromJson(const QString &path)
{
    // An input that cannot be opened is told as for a stock file.
    if (const Result<RegularFile> file = RegularFile::open(path); !file) {
        return Result<SummarySource>::fail(
            StockFileParser::openFailedMessage(file.message()), path);
    }
    MessageCollector host;
    Cat44WindowModel window(host);
    // Read as `cat44 write` reads it, in chunks straight into the window.
    const Result<DeclarationJsonLoader::Given> given
        = DeclarationJsonLoader::load(path, DeclarationJson::MaxBytes, window);
    if (!given)
        return Result<SummarySource>::fail(given.message(), path);
    // The values that write would work out, so that the paper shows the file write makes.
    const bool valued = DeclarationValuation::valueWhatIsLeftOut(window, *given, false);
    if (!valued || !host.isEmpty()) {
        return Result<SummarySource>::fail(
            host.isEmpty() ? QStringLiteral("Falha na valoração da declaração.") : host.text(),
            path);
    }
    return fromDeclaration(window.declaration());
}

Result<SummarySource> fromStockFile(const QString &path)
{
    Result<StockFileParser> opened = StockFileParser::open(path);
    if (!opened)
        return Result<SummarySource>::fail(opened.message(), path);
    auto parser = std::make_shared<StockFileParser>(std::move(opened).value());
    const Result<QString> hash = SummarySource::sha256OfFile(path);
    if (!hash)
        return Result<SummarySource>::fail(hash.message(), path);

    // The first reading: the sums and the findings.
    const StockFileSummary &fileSummary = parser->summary();
    SummarySource source;
    source.header = fileSummary.header;
    source.totals = fileSummary.totals.value_or(StockTotals {});
    source.summary = StockSummary(source.header);
    source.sha256 = *hash;
    source.findings.emplace();
    DeclarationChecker checker(collectInto(*source.findings));
    checker.expectItems(fileSummary.itemCount);
    checker.checkHeader(source.header);
    const Result<void> read = parser->readItems([&](const StockItemTexts &texts) {
        const StockItem item(texts);
        source.summary.add(item);
        checker.checkItem(item);
        return true;
    });
    if (!read)
        return Result<SummarySource>::fail(read.message(), path);
    checker.checkTotals(source.totals);

    // The pages read the file again.
    source.items = [parser](const SummaryReport::ItemSink &sink) {
        return parser->readItems(
            [&sink](const StockItemTexts &texts) { return sink(StockItem(texts)); });
    };
    return source;
}

} // namespace

SummaryReport SummarySource::report() const
{
    return SummaryReport(header, totals, summary, sha256, findings, items);
}

QString SummarySource::sha256Of(QByteArrayView bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

Result<QString> SummarySource::sha256OfFile(const QString &path)
{
    Result<RegularFile> file = RegularFile::open(path);
    if (!file)
        return Result<QString>::fail(StockFileParser::openFailedMessage(file.message()), path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    std::vector<char> buffer(std::size_t(1) << 20);
    qint64 offset = 0;
    for (;;) {
        const qint64 count = file.value().read(buffer.data(), qint64(buffer.size()), offset);
        if (count < 0) {
            return Result<QString>::fail(
                StockFileParser::openFailedMessage(file.value().errorText()), path);
        }
        if (count == 0)
            break;
        hash.addData(QByteArrayView(buffer.data(), count));
        offset += count;
    }
    return QString::fromLatin1(hash.result().toHex());
}

Result<SummarySource> SummarySource::fromWindow(const Cat44WindowModel &window)
{
    return fromDeclaration(window.declaration());
}

Result<SummarySource> SummarySource::fromFile(const QString &path)
{
    if (DeclarationJson::isDeclarationFile(path))
        return fromJson(path);
    return fromStockFile(path);
}
