// Arbitrary bytes into the stock file parser; whatever it accepts is written back and read
// again, which must give the same file a second time.

#include "StockFileParser.h"
#include "StockFileWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

StockDeclaration declarationOf(const StockFileContents &parsed)
{
    StockDeclaration declaration;
    declaration.header = parsed.header;
    declaration.items = parsed.items;
    if (parsed.totals)
        declaration.totals = *parsed.totals;
    return declaration;
}

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "stock file round trip: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView input(data, qsizetype(size));
    const Result<StockFileContents> parsed = StockFileParser::parse(input);
    if (!parsed) {
        if (!parsed.message().startsWith(StockFileParser::notStockFileMessage()))
            fail("unexpected error text");
        return 0;
    }
    if (parsed->items.size() != parsed->itemCount)
        fail("the items read are not the items counted");

    // A value may hold a control character that the writer refuses: that is a fine outcome.
    const Result<QByteArray> written = StockFileWriter::encode(declarationOf(*parsed));
    if (!written)
        return 0;

    // The writer's changes (digits only, no accents, no points) do nothing the second time,
    // so reading the written file and writing it again must give the same bytes.
    const Result<StockFileContents> reread = StockFileParser::parse(*written);
    if (!reread)
        fail("the written file is not read back");
    if (reread->items.size() != parsed->items.size() || reread->skippedLines != 0
        || !reread->isWhole())
        fail("records lost or added");
    const Result<QByteArray> rewritten = StockFileWriter::encode(declarationOf(*reread));
    if (!rewritten)
        fail("the reread file is refused");
    if (*rewritten != *written)
        fail("the second write differs from the first");
    return 0;
}
