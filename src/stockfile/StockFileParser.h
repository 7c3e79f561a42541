#pragma once

#include "StockDeclaration.h"
#include "StockItemSource.h"

#include "Result.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <functional>
#include <memory>
#include <optional>

/// Where a value stands in a stock file: its line and the column (both from 1, the column
/// in characters after the byte order mark) at which it begins; line 0 when the file does not
/// have it.
struct StockFilePlace
{
    qint64 line = 0;
    qint64 column = 0;
    friend bool operator==(const StockFilePlace &, const StockFilePlace &) = default;
};

/// What a stock file holds besides its items; known as soon as the file is opened.
struct StockFileSummary
{
    StockHeader header;
    /// The header's item count as the file writes it (digits in a whole file).
    QString declaredCount;
    /// The item records of the file.
    qint64 itemCount = 0;
    /// The last totals record; absent when the file has none.
    std::optional<StockTotals> totals;
    /// Lines after the header that are neither blank nor an item or a totals record.
    qint64 skippedLines = 0;
    /// Where each header and totals value stands (the totals' of the last totals record).
    std::array<StockFilePlace, StockFieldCount> fieldPlaces {};

    /// True when the header's count is the number of item records read.
    bool countMatches() const;
    /// True when nothing says the file is cut short: the header's count matches the items
    /// and the totals record is there.
    bool isWhole() const { return countMatches() && totals.has_value(); }
};

/// A whole stock file in memory: its summary and its items.
struct StockFileContents : StockFileSummary
{
    QList<StockItem> items;
};

/// Reads a stock file back into the declaration's texts, streaming its items.
///
/// The bytes are UTF-8, with or without the byte order mark; a file that is not valid UTF-8
/// throughout is read as Windows-1252 throughout, so that no text is half decoded. Lines end
/// at CR LF, CR or LF. The first line must be the header record ("1|...": judged from the
/// file's first bytes, before the rest is read). After it, "2" lines are items and "3" lines
/// totals, in any order (of several totals records the last one counts); blank lines are
/// passed over and any other line is skipped and counted. A record with fewer fields than its
/// type has gives empty texts for the missing ones; extra fields are ignored. Texts are handed
/// over unchanged, except that vertical tabs are removed.
///
/// Opening reads the file once through, in chunks (its encoding, its totals, its counts), so
/// that a file that cannot be read fails before anything is changed; readItems() then reads it
/// a second time and hands each item to a sink. Memory stays at a few chunks whatever the
/// file's size: no line may pass MaxLineBytes.
///
///     Result<StockFileParser> parser = StockFileParser::open(path);
///     if (!parser)
///         return host.message(parser.failure().message);
///     const StockFileSummary &summary = parser->summary();   // header, totals, counts
///     Result<void> read = parser.value().readItems([&](const StockItemTexts &texts) {
///         grid.appendRow(texts);
///         return true;                                       // false stops the reading
///     });
class StockFileParser
{
public:
    /// Receives each item record in file order, as views into the parser's buffer that are
    /// valid only during the call; false stops the reading.
    using ItemSink = std::function<bool(const StockItemTexts &texts)>;

    /// The longest line taken (a real record is a few hundred bytes).
    static constexpr qsizetype MaxLineBytes = qsizetype(1) << 20;

    /// Opens a regular file (anything else is refused without blocking), judges its first
    /// line and reads its summary. Failures: "Falha na abertura do arquivo!", CR and the
    /// reason; "Não é um arquivo CAT44" (and, for a line too long, a second line).
    static Result<StockFileParser> open(const QString &path);
    /// The same over bytes in memory, which must outlive the parser.
    static Result<StockFileParser> fromBytes(QByteArrayView bytes);

    StockFileParser(StockFileParser &&other) noexcept;
    StockFileParser &operator=(StockFileParser &&other) noexcept;
    ~StockFileParser();

    const StockFileSummary &summary() const { return m_summary; }

    /// Reads the item records from the start of the file and hands each to `sink`; may be
    /// called again. Fails only when the file cannot be read any more.
    Result<void> readItems(const ItemSink &sink);
    /// During the sink's call: where the item's value in `column` stands in the file.
    StockFilePlace itemPlace(StockColumn column) const;

    /// Summary and items at once, for files that fit in memory (tests, small files).
    static Result<StockFileContents> parse(QByteArrayView bytes);
    static Result<StockFileContents> parseFile(const QString &path);

    static QString notStockFileMessage();
    static QString openFailedMessage(const QString &reason);
    static QString lineTooLongMessage(qint64 lineNumber);

private:
    class Source;
    explicit StockFileParser(std::unique_ptr<Source> source);
    static Result<StockFileParser> start(std::unique_ptr<Source> source);
    Result<void> scan();

    std::unique_ptr<Source> m_source;
    StockFileSummary m_summary;
    bool m_utf8 = true;
    // The item being handed to the sink: its line, its texts and where its decoding begins.
    qint64 m_itemLine = 0;
    StockItemTexts m_itemTexts;
    const QChar *m_itemStart = nullptr;
    qsizetype m_itemLength = 0;
    qsizetype m_itemPrefix = 0; ///< "2|" before the first value
};
