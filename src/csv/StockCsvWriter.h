#pragma once

#include "StockCsvFormat.h"
#include "StockItem.h"
#include "StockItemSource.h"

#include "Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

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
    /// Takes the items one at a time (texts in the grid's column order, valid for the call);
    /// false stops the feed.
    using ItemSink = std::function<bool(const StockItemTexts &texts)>;
    /// Hands every item to the sink in turn; its failure, if any, is the write's.
    using ItemFeed = std::function<Result<void>(const ItemSink &sink)>;

    /// `kind`: the columns written (a products file leaves out Quantidade, Total, Imposto).
    static QByteArray encode(const QList<StockItem> &items,
        StockCsvFormat::Columns kind = StockCsvFormat::Columns::Items);
    /// Writes the file (nothing is left behind on failure); the failure's text is "Falha na
    /// gravação do arquivo!", CR and the system's description.
    static Result<void> write(const QList<StockItem> &items, const QString &path,
        StockCsvFormat::Columns kind = StockCsvFormat::Columns::Items);
    /// The same with the items as `feed` hands them over, written in pieces as they come: a
    /// stock file of a million items goes through without being held whole. A failure of
    /// the feed is returned as it is, and nothing is left behind either.
    static Result<void> writeFrom(const ItemFeed &feed, const QString &path,
        StockCsvFormat::Columns kind = StockCsvFormat::Columns::Items);
};
