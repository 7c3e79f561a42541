#pragma once

#include "StockCsvFormat.h"
#include "StockItem.h"

#include "Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

/// Writes stock items as a CSV that spreadsheets set to Portuguese open as they are: UTF-8
/// behind its byte order mark, ";" between fields, CR LF line ends, a header row of the
/// grid's column titles and numbers in Brazilian display form ("1.234,56"). StockCsvReader
/// reads the file back into the same items.
///
/// A field holding ";", a quote, a line break or blanks at its ends is quoted; a text that a
/// spreadsheet would take for a formula ("=", "+", "-", "@" first) gets a leading "'", which
/// the reader drops again.
class StockCsvWriter
{
public:
    /// `kind`: the columns written (a products file leaves out Quantidade, Total, Imposto).
    static QByteArray encode(const QList<StockItem> &items,
        StockCsvFormat::Columns kind = StockCsvFormat::Columns::Items);
    /// Writes the file in one piece (nothing is left behind on failure); the failure's text
    /// is "Falha na gravação do arquivo!", CR and the system's description.
    static Result<void> write(const QList<StockItem> &items, const QString &path,
        StockCsvFormat::Columns kind = StockCsvFormat::Columns::Items);
};
