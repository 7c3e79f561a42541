/*
 * Checks a stock file as a stream of bytes. addBytes cuts the incoming chunks into lines, carrying
 * a partial line over in m_pending and skipping any line longer than MaxLineLength. line() checks
 * the byte order mark and the line end, and record() splits at "|", checks the record type, order
 * and field count, and hands the field views to StockRecordChecker. finish() comes after the last
 * addBytes: it checks an unfinished last line, reports what only the whole file shows, and returns
 * the counts. expectSize, called before any bytes, bounds what a header's item count may reserve.
 */
#include "StockFileChecker.h"

#include "FileErrorText.h"
#include "StockText.h"
#include "VisibleText.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <bit>
#include <cstring>

using Severity = StockFinding::Severity;

namespace {

constexpr int MaxFields = 13; // one more than the longest record, to tell a surplus

/// The shortest item line that has a code: "2|x" and ten more "|", then LF.
constexpr qint64 MinItemLineLength = 14;

/// A longer code is not looked ahead for.
constexpr qsizetype MaxPrefetchedCode = 64;

/// The fields of a record, split at "|"; `count` may exceed what is kept.
struct Fields
{
    // Only the first MaxFields fields are kept, but count goes on, so a line of 14 fields reports
    // 14 while 13 views are stored.
    std::array<QByteArrayView, MaxFields> views;
    int count = 0;
};

Fields split(QByteArrayView text)
{
    Fields f;
    const char *const begin = text.data();
    const qsizetype size = text.size();
    qsizetype start = 0;
    const auto endField = [&](qsizetype end) {
        if (f.count < MaxFields)
            f.views[std::size_t(f.count)] = QByteArrayView(begin + start, end - start);
        ++f.count;
        start = end + 1;
    };
    // Eight bytes at a time (the fields are short: a library search per field would cost more
    // than the bytes it passes over). In `x` a byte is zero where the text has "|"; `bars`
    // gets the high bit of exactly those bytes, without carries from one byte to the next.
    constexpr quint64 Bars = 0x7C7C7C7C7C7C7C7Cull;
    // In ((x & Low7) + Low7), each byte gets its high bit when its low seven bits are not all
    // zero, and no byte overflows (at most 0x7F + 0x7F = 0xFE). OR-ing x adds the bytes whose own
    // high bit is set, and OR-ing Low7 fills the rest, so after the complement only zero bytes
    // keep 0x80.
    constexpr quint64 Low7 = 0x7F7F7F7F7F7F7F7Full;
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        // The little-endian load puts text byte k in bits 8k to 8k+7, so countr_zero / 8 is its
        // offset. Clearing the lowest set bit each round ends the fields in text order.
        const quint64 x = qFromLittleEndian<quint64>(begin + i) ^ Bars;
        quint64 bars = ~(((x & Low7) + Low7) | x | Low7);
        for (; bars != 0; bars &= bars - 1)
            endField(i + std::countr_zero(bars) / 8);
    }
    // The last fewer than eight bytes are searched one by one.
    for (; i < size; ++i) {
        if (begin[i] == '|')
            endField(i);
    }
    // The last field runs to the end. "2|x|" gives "2", "x" and "" (count 3), and empty text gives
    // one empty field.
    endField(size);
    return f;
}

QString shown(QByteArrayView text)
{
    constexpr qsizetype MaxShown = 40;
    // At most 40 bytes are shown, with "…" added when the text was longer.
    QString s = VisibleText::shown(VisibleText::fromUtf8(text.first(qMin(text.size(), MaxShown))));
    if (text.size() > MaxShown)
        s += QStringLiteral("…");
    return u'"' + s + u'"';
}

} // namespace

StockFileChecker::StockFileChecker(Sink sink, QDate today)
    : m_records(today, std::move(sink))
{
}

StockFileChecker::~StockFileChecker() = default;

void StockFileChecker::structure(Severity severity, const QString &message)
{
    m_records.report(severity, std::nullopt, std::nullopt, message);
}

void StockFileChecker::expectSize(qint64 bytes)
{
    // This is an upper bound on item lines: a file of 1048576 bytes can hold at most 74898 of
    // them, whatever its header claims.
    m_maxItems = bytes / MinItemLineLength;
}

void StockFileChecker::prefetchCodeOf(QByteArrayView next)
{
    // Only the following line is looked at, and only when it is an item whose code ends within 64
    // bytes of the text this call holds.
    if (next.size() < 3 || next[0] != '2' || next[1] != '|')
        return;
    next = next.sliced(2);
    const char *bar = static_cast<const char *>(
        std::memchr(next.data(), '|', size_t(qMin(next.size(), MaxPrefetchedCode))));
    if (bar)
        m_records.prefetchCode(next.first(bar - next.data()));
}

void StockFileChecker::addBytes(QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const char *nl
            = static_cast<const char *>(std::memchr(bytes.data(), '\n', size_t(bytes.size())));
        // After an overlong line, bytes are discarded up to its newline; that line was already
        // counted, so it is not counted again.
        if (m_skippingLongLine) {
            if (!nl)
                return;
            m_skippingLongLine = false;
            bytes = bytes.sliced(nl - bytes.data() + 1);
            continue;
        }
        if (!nl) {
            // Without a newline, the partial line is kept for a later call to finish, unless it
            // already passes the limit; then it is reported and the rest of it is skipped.
            if (m_pending.size() + bytes.size() > MaxLineLength) {
                tooLongLine();
                m_pending.clear();
                m_skippingLongLine = true;
                return;
            }
            m_pending.append(bytes);
            return;
        }
        const QByteArrayView head(bytes.data(), nl - bytes.data());
        // The next code's slot is requested before this line is checked, so the memory trip
        // overlaps the work on this line.
        prefetchCodeOf(bytes.sliced(head.size() + 1));
        if (m_pending.size() + head.size() > MaxLineLength) {
            tooLongLine();
            m_pending.clear();
        } else if (m_pending.isEmpty()) {
            // A line lying wholly in this chunk is checked in place, without being copied.
            line(head, true);
        } else {
            m_pending.append(head);
            line(m_pending, true);
            m_pending.clear();
        }
        bytes = bytes.sliced(head.size() + 1);
    }
}

StockFileChecker::Summary StockFileChecker::finish()
{
    if (!m_pending.isEmpty()) {
        // Text after the last LF is the last line, and it is checked as not ended by a line feed.
        line(m_pending, false);
        m_pending.clear();
    }
    m_records.setPlace(0, 0);
    if (m_line == 0) {
        structure(Severity::Erro,
            QStringLiteral("arquivo vazio; esperado o registro 1 (cabeçalho), "
                           "os registros 2 (itens) e o registro 3 (totais)"));
    } else {
        // The first LF-only line was reported at its own line; the total is added when there was
        // more than one.
        if (m_bareLineFeeds > 1) {
            structure(Severity::Aviso,
                QStringLiteral("%1 linhas terminam só com LF; esperado CR LF em todas")
                    .arg(m_bareLineFeeds));
        }
        // Compared only when a count was read from the header.
        if (m_declaredItems >= 0 && m_declaredItems != m_items) {
            m_records.setPlace(1, 0);
            structure(Severity::Erro,
                QStringLiteral("o cabeçalho declara %1 item(ns); o arquivo "
                               "tem %2 registro(s) 2 (itens)")
                    .arg(m_declaredItems)
                    .arg(m_items));
            m_records.setPlace(0, 0);
        }
        if (!m_totalsSeen) {
            structure(Severity::Erro,
                QStringLiteral("falta o registro 3 (totais), que deve ser a "
                               "última linha"));
        }
    }
    return { m_records.erros(), m_records.avisos(), m_line, m_items };
}

void StockFileChecker::tooLongLine()
{
    // An overlong line still counts, so the numbers of later lines stay right.
    ++m_line;
    m_records.setPlace(m_line, 0);
    structure(Severity::Erro,
        QStringLiteral("linha com mais de %1 bytes; não é um registro do "
                       "arquivo de estoques")
            .arg(MaxLineLength));
    if (m_line == 1)
        structure(
            Severity::Erro, QStringLiteral("esperado o registro 1 (cabeçalho) na primeira linha"));
}

void StockFileChecker::line(QByteArrayView text, bool endedByLineFeed)
{
    ++m_line;
    m_records.setPlace(m_line, 0);
    if (m_line == 1) {
        // The mark is looked for only on the first line and is cut off before the fields are
        // split.
        if (text.startsWith(Utf8ByteOrderMark)) {
            text = text.sliced(Utf8ByteOrderMark.size());
        } else {
            structure(Severity::Aviso,
                QStringLiteral("o arquivo não começa com a marca UTF-8 "
                               "(bytes EF BB BF)"));
        }
    }
    // A line ending in CR LF passes silently. A CR without an LF can end only the last line and is
    // warned about. LF-only endings are counted, with a warning at the first such line. A last
    // line with no end at all gets its own warning.
    if (text.endsWith('\r')) {
        text.chop(1);
        if (!endedByLineFeed)
            structure(Severity::Aviso,
                QStringLiteral("a última linha termina com CR sem LF; "
                               "esperado CR LF"));
    } else if (endedByLineFeed) {
        if (++m_bareLineFeeds == 1)
            structure(Severity::Aviso, QStringLiteral("a linha termina só com LF; esperado CR LF"));
    } else {
        structure(Severity::Aviso, QStringLiteral("a última linha não termina com CR LF"));
    }
    record(text);
}

void StockFileChecker::record(QByteArrayView text)
{
    const Fields fields = split(text);
    // split always yields at least one field, so views[0] is set even for a blank line.
    const QByteArrayView type = fields.views[0];
    int expected = 0;
    // The type must be exactly "1", "2" or "3", with 7, 12 and 5 fields respectively.
    if (type == "1")
        expected = 7;
    else if (type == "2")
        expected = 12;
    else if (type == "3")
        expected = 5;

    if (m_line == 1 && expected != 7) {
        structure(Severity::Erro,
            QStringLiteral("a primeira linha deve ser o registro 1 "
                           "(cabeçalho); encontrado ")
                + shown(text));
    }
    // Text after the totals is reported, yet the record is still checked as usual.
    if (m_totalsSeen) {
        structure(Severity::Erro,
            QStringLiteral("texto depois do registro 3 (totais), que deve ser "
                           "a última linha: ")
                + shown(text));
    }
    // Blank lines and unknown types get a warning and are not counted as items.
    if (expected == 0) {
        structure(Severity::Aviso,
            text.isEmpty() ? QStringLiteral("linha em branco")
                           : QStringLiteral("tipo de registro desconhecido ") + shown(type)
                    + QStringLiteral("; esperado 1 (cabeçalho), 2 (item) ou 3 (totais)"));
        return;
    }
    if (expected == 7) {
        if (m_headerSeen || m_line != 1) {
            structure(Severity::Erro,
                QStringLiteral("outro registro 1 (cabeçalho); o cabeçalho "
                               "vem uma só vez, na primeira linha"));
            return;
        }
        m_headerSeen = true;
    } else if (expected == 12) {
        // Items are counted even when their field count is wrong, so the declared count is
        // compared with every type-2 line.
        ++m_items;
    } else if (m_totalsSeen) {
        structure(
            Severity::Erro, QStringLiteral("outro registro 3 (totais); os totais vêm uma só vez"));
        return;
    } else {
        m_totalsSeen = true;
    }

    // With a wrong field count the values are not checked, because the fields are read by
    // position.
    if (fields.count != expected) {
        structure(Severity::Erro,
            QStringLiteral("o registro %1 tem %2 campo(s); esperados %3")
                .arg(QString::fromLatin1(type))
                .arg(fields.count)
                .arg(expected));
        return;
    }
    const auto &v = fields.views;
    if (expected == 7) {
        const QByteArrayView count = v[5];
        // Up to 18 digits always fit in a qint64 (its maximum is about 9.2 × 10^18), so toLongLong
        // cannot overflow; an empty count or any non-digit is an error.
        bool digits = !count.isEmpty() && count.size() <= 18;
        for (char c : count)
            digits = digits && c >= '0' && c <= '9';
        if (digits) {
            m_declaredItems = count.toByteArray().toLongLong();
            // When expectSize was called, the reservation is capped by the number of item lines
            // the file's size allows.
            m_records.expectItems(
                m_maxItems >= 0 ? qMin(m_declaredItems, m_maxItems) : m_declaredItems);
        } else {
            structure(Severity::Erro,
                QStringLiteral("a quantidade de itens ") + shown(count)
                    + QStringLiteral(" não é um número; esperados só dígitos"));
        }
        // Field 5, the count, was handled above; the other header fields go on to the record
        // checks.
        m_records.checkHeader({ v[1], v[2], v[3], v[4], v[6] });
    } else if (expected == 12) {
        m_records.checkItem({ v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11] });
    } else {
        m_records.checkTotals({ v[1], v[2], v[3], v[4] });
    }
}

StockFileChecker::Summary StockFileChecker::checkBytes(QByteArrayView bytes, Sink sink, QDate today)
{
    StockFileChecker checker(std::move(sink), today);
    checker.expectSize(bytes.size());
    checker.addBytes(bytes);
    return checker.finish();
}

Result<StockFileChecker::Summary> StockFileChecker::checkFile(
    const QString &path, Sink sink, QDate today)
{
    const QString opening = QStringLiteral("Falha na abertura do arquivo!\r");
    // A folder, a pipe or a device would block or never end: only a regular file is read.
    const QFileInfo info(path);
    // A missing path passes this test, and open() then reports the reason.
    if (info.exists() && !info.isFile())
        return Result<Summary>::fail(opening + QStringLiteral("não é um arquivo comum"), path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<Summary>::fail(opening + FileErrorText::reason(file), path);

    StockFileChecker checker(std::move(sink), today);
    checker.expectSize(file.size());
    // The 1 MiB buffer is refilled on each read. addBytes keeps any partial line in m_pending, so
    // the buffer can be overwritten.
    constexpr qint64 ChunkSize = 1 << 20;
    QByteArray chunk(ChunkSize, Qt::Uninitialized);
    while (true) {
        const qint64 got = file.read(chunk.data(), ChunkSize);
        // Findings already handed to the sink stay handed over; the result is a failure all the
        // same.
        if (got < 0) {
            return Result<Summary>::fail(
                QStringLiteral("Falha na leitura do arquivo!\r") + FileErrorText::reason(file),
                path);
        }
        if (got == 0)
            break;
        checker.addBytes(QByteArrayView(chunk.constData(), got));
    }
    return checker.finish();
}
