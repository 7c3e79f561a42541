/*
 * Reads an item CSV with StockCsvReader, either collecting the items into a list or passing them
 * to a sink. When the file is refused, all its problems are printed as one message.
 */
#include "ItemsCsv.h"

#include "ConsoleHostServices.h"
#include "StockCsvReader.h"

std::optional<QList<StockItem>> ItemsCsv::read(const QString &path, QTextStream &err)
{
    StockCsvReader::Outcome outcome = StockCsvReader::readFile(path);
    if (!outcome.ok()) {
        ConsoleHostServices::print(err, StockCsvReader::problemsMessage(outcome.problems));
        return std::nullopt;
    }
    // The items are moved out of the outcome, so the list is not copied.
    return std::move(outcome.items);
}

bool ItemsCsv::read(const QString &path, StockCsvReader::ItemSink &sink, QTextStream &err)
{
    const StockCsvReader::Outcome outcome = StockCsvReader::readFile(path, sink);
    if (!outcome.ok())
        ConsoleHostServices::print(err, StockCsvReader::problemsMessage(outcome.problems));
    return outcome.ok();
}
