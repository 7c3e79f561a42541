#pragma once

#include "CsvProblem.h"
#include "StockCsvFormat.h"
#include "StockItem.h"
#include "StockItemSource.h"

#include "Result.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

/// Reads stock items from a CSV file as spreadsheets save it.
///
/// The first row names the columns, in any order: by the field name ("Codigo", "PerICMS") or
/// the grid's title ("Código", "%ICMS", "Preço final (SEFAZ/SP)" or just "Preço final"),
/// without regard to case, accents or blanks. Every column but Total and Imposto must be
/// there. The separator (";", tab or ",") and the encoding (UTF-8 with or without its mark,
/// UTF-16 with its mark, else Windows-1252) are found from the bytes.
///
/// Numbers may be Brazilian ("1.234,56") or plain ("1234.56"); a value that reads both ways
/// ("1.234") takes the form the column's other values show, and is a problem when they show
/// none or both. Values are handed back in the grid's display form ("1.234,560" for a
/// Quantidade), so that they go into the grid as if typed; a blank number is zero, except a
/// blank Total or Imposto, which stays empty: the caller values it. Blank rows are passed
/// over; a line break inside a text becomes a blank. Every problem of the file is reported,
/// with its row and column; items are only handed back from a file without any.
///
/// A products file (StockCsvFormat::Columns::Products) needs no Quantidade, Total nor
/// Imposto; when the file has them (an items file read as products) they are passed over.
class StockCsvReader
{
public:
    struct Outcome
    {
        QList<StockItem> items;
        QList<CsvProblem> problems;
        bool ok() const { return problems.isEmpty(); }
    };

    /// Receives the items of a file as they are read, in place of a list of them all.
    class ItemSink
    {
    public:
        virtual ~ItemSink() = default;
        /// Item number `index` (from 0). Items come in the file's order, except one with a
        /// number that reads two ways ("1.234"): it comes at the end, once its column has
        /// shown the form. No item comes after the file's first problem.
        virtual void put(qsizetype index, const StockItemTexts &item) = 0;
        /// About how many items the file holds, from its size and its first rows: told
        /// once, after the first rows of a file that has more, so that room can be made.
        virtual void expect(qsizetype items) { Q_UNUSED(items); }
    };

    static Outcome read(
        QByteArrayView bytes, StockCsvFormat::Columns kind = StockCsvFormat::Columns::Items);
    /// Reads the file at `path`; a file that cannot be opened (or is beyond `maxBytes`) is
    /// one problem of line 0 whose text is the message to show.
    static Outcome readFile(const QString &path, qint64 maxBytes = DefaultMaxBytes,
        StockCsvFormat::Columns kind = StockCsvFormat::Columns::Items);
    /// readFile of an items file that hands its items to `sink` as they are read: the
    /// outcome holds the problems only. The file is read a piece at a time, so that a large
    /// one costs a piece of its text in memory.
    static Outcome readFile(const QString &path, ItemSink &sink, qint64 maxBytes = DefaultMaxBytes);

    /// "O arquivo CSV tem N erro(s) e não foi importado:" and then one line per problem
    /// (at most `limit` of them, then how many more; 0: all).
    static QString problemsMessage(const QList<CsvProblem> &problems, qsizetype limit = 0);

    /// 1 GiB: a stock CSV of ten million items is far smaller.
    static constexpr qint64 DefaultMaxBytes = qint64(1) << 30;
};
