#pragma once

#include "StockCsvReader.h"
#include "StockItem.h"

#include <QList>
#include <QString>

#include <optional>

class QTextStream;

/// The commands' reading of an item CSV: every problem on the error stream.
namespace ItemsCsv {

/// The file's items; nullopt, with every problem printed, for a file that is refused.
std::optional<QList<StockItem>> read(const QString &path, QTextStream &err);
/// The file's items handed to `sink` as they are read; false, with every problem printed,
/// for a file that is refused.
bool read(const QString &path, StockCsvReader::ItemSink &sink, QTextStream &err);

} // namespace ItemsCsv
