#pragma once

#include "StockRecordChecker.h"

#include "Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>

/// Checks a stock file as it streams by: its structure (byte order mark, CR LF line ends, the
/// header first and once, the totals last and once, each record's field count, the record
/// types, the header's item count) and, through StockRecordChecker, every value.
///
/// The bytes are fed in pieces of any size and looked at line by line; only an unfinished
/// line is kept between pieces (and no line beyond MaxLineLength), so the memory does not grow
/// with the file, apart from the codes kept for the repeated-code check (StockCodeSet: sixteen
/// bytes a code when the header's count is right; when it falls short the table grows by
/// doubling, and holds its old and new arrays at once while it does). Findings
/// go to the sink in the order of the lines; a few about the whole file come at the end.
class StockFileChecker
{
public:
    using Sink = StockRecordChecker::Sink;

    struct Summary
    {
        qint64 erros = 0;
        qint64 avisos = 0;
        qint64 lines = 0;
        qint64 items = 0;
    };

    /// A longer line is no record of this file: it is reported and passed over.
    static constexpr qsizetype MaxLineLength = 1 << 20;

    explicit StockFileChecker(Sink sink, QDate today = QDate::currentDate());
    ~StockFileChecker();

    /// The size of the whole file, when known: what is set aside for the item codes up front
    /// is then bounded by the items a file of that size can hold, whatever its header claims.
    void expectSize(qint64 bytes);
    /// The next piece of the file.
    void addBytes(QByteArrayView bytes);
    /// The file has ended: its last line and the checks of the whole file.
    Summary finish();

    /// The whole file at once.
    static Summary checkBytes(QByteArrayView bytes, Sink sink, QDate today = QDate::currentDate());
    /// Reads the file at `path` in pieces; fails when it cannot be opened or read (no finding
    /// is reported then beyond those of the part read).
    static Result<Summary> checkFile(
        const QString &path, Sink sink, QDate today = QDate::currentDate());

private:
    /// Starts the look-up of the code of the line that begins `next`, if it is an item.
    void prefetchCodeOf(QByteArrayView next);
    void line(QByteArrayView text, bool endedByLineFeed);
    void tooLongLine();
    void record(QByteArrayView text);
    void structure(StockFinding::Severity severity, const QString &message);

    StockRecordChecker m_records;
    QByteArray m_pending;
    bool m_skippingLongLine = false;
    qint64 m_line = 0;
    qint64 m_items = 0;
    qint64 m_declaredItems = -1;
    qint64 m_maxItems = -1;
    bool m_headerSeen = false;
    bool m_totalsSeen = false;
    qint64 m_bareLineFeeds = 0;
};
