// Arbitrary bytes as an item CSV, read as the window's import and `cat44 write --itens` read
// it. Beyond not crashing: a refused file hands back no items and places every problem; an
// accepted one hands back only texts that the window's own input check takes (they go into
// the grid as if typed), the import puts them in all or nothing, and the CSV written from
// them reads back as the same items.

#include "FuzzWindow.h"

#include "ItemImporter.h"
#include "StockCsvReader.h"
#include "StockCsvWriter.h"
#include "WindowInputCheck.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

namespace {

[[noreturn]] void fail(const char *what, const QString &detail = {})
{
    fuzz::fail("csv import", what, detail);
}

struct Windows
{
    fuzz::QuietHost host;
    fuzz::ReusedWindow window { host };
    WindowInputCheck check { window.window() };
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
    const QByteArrayView bytes(data, qsizetype(size));
    const StockCsvReader::Outcome read = StockCsvReader::read(bytes);
    if (!read.ok()) {
        if (!read.items.isEmpty())
            fail("items handed back from a refused file");
        for (const CsvProblem &problem : read.problems) {
            if (problem.line < 0 || problem.expected.isEmpty())
                fail("a problem without its place or reason:", problem.text());
        }
        (void)StockCsvReader::problemsMessage(read.problems, 10);
        return 0;
    }

    for (qsizetype i = 0; i < read.items.size(); ++i) {
        for (StockColumn column : StockColumns) {
            const QString refused
                = windows->check.checkCell(i + 1, column, read.items[i].view(column));
            if (!refused.isEmpty())
                fail("the window would not take a value read:", refused);
        }
    }

    // Into the window as the import puts them: all or nothing.
    Cat44WindowModel &window = windows->window.window();
    windows->window.reset();
    const StockDeclaration before = window.declaration();
    const Result<void> imported
        = ItemImporter::apply(window, read.items, ItemImporter::Mode::Replace);
    if (!imported && window.declaration() != before)
        fail("a refused import changed the window:", imported.message());

    // What the CSV writer makes of the items reads back as the same items.
    const QByteArray written = StockCsvWriter::encode(read.items);
    const StockCsvReader::Outcome again = StockCsvReader::read(written);
    if (!again.ok())
        fail("the written CSV is refused:", StockCsvReader::problemsMessage(again.problems, 3));
    if (again.items != read.items)
        fail("the items changed on their way through the CSV writer");
    return 0;
}
