#include "CsvRecordStream.h"

#include "CsvTokenizer.h"
#include "StockText.h"

#include <QByteArrayView>
#include <QStringView>

#include <limits>

namespace {

/// Where a piece of UTF-8 that does not end the bytes is cut: before a sequence that its end
/// splits, so that the pieces decode to what the whole bytes decode to.
qsizetype utf8Cut(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    for (qsizetype back = 1; back <= 3 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(bytes[size - back]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: its lead is further back
        const qsizetype length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? size - back : size;
    }
    return size;
}

/// A decoder for one piece of UTF-8. Decoding the whole bytes skips a mark at their start
/// only: in a later piece it is a character of the text.
QStringDecoder utf8Decoder(bool firstPiece)
{
    return firstPiece
        ? QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless)
        : QStringDecoder(QStringDecoder::Utf8,
            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
}

} // namespace

CsvRecordStream::CsvRecordStream(ReadAt read, qint64 maxBytes, qint64 pieceBytes)
    : m_read(std::move(read))
    , m_maxBytes(qMin(maxBytes, std::numeric_limits<qint64>::max() - 1))
    , m_pieceBytes(qMax<qint64>(pieceBytes, 1))
{
}

bool CsvRecordStream::next(QList<QStringView> &fields)
{
    if (!m_started && !start())
        return false;
    for (;;) {
        if (m_failure != Failure::None)
            return false;
        const QStringView rest = QStringView(m_text).sliced(m_pos);
        CsvTokenizer records(rest, m_separator);
        const bool read = records.next(fields, m_unquoted);
        // A record that reaches the end of the text held may go on in the next piece (a
        // field, or the LF of a CR LF): it is split again once more text is there.
        if (m_bytesEnd || (read && records.position() < rest.size())) {
            m_unterminated = read && records.unterminatedQuote();
            if (read)
                m_pos += records.position();
            return read;
        }
        refill();
    }
}

qint64 CsvRecordStream::bytesConsumed() const
{
    if (m_charsDecoded == 0)
        return 0;
    const double consumed = double(m_charsDropped + m_pos) / double(m_charsDecoded);
    return qint64(consumed * double(m_offset));
}

bool CsvRecordStream::start()
{
    m_started = true;
    if (!fetch(0, 4))
        return false;
    const QByteArrayView head(m_bytes);
    if (head.startsWith(Utf8ByteOrderMark)) {
        m_encoding = Encoding::Utf8;
        m_offset = Utf8ByteOrderMark.size();
    } else if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        m_encoding = Encoding::Utf16;
        m_utf16.emplace(QStringDecoder::Utf16);
    } else {
        const bool utf8 = readsAsUtf8(0);
        if (m_failure != Failure::None)
            return false;
        // What a spreadsheet in Portuguese saves by default.
        m_encoding = utf8 ? Encoding::Utf8 : Encoding::Windows1252;
    }
    while (!CsvTokenizer::holdsFirstRecord(m_text) && refill()) { }
    if (m_failure != Failure::None)
        return false;
    if (m_encoding == Encoding::Utf16 && m_text.startsWith(QChar(0xFEFF)))
        m_text.remove(0, 1);
    m_separator = CsvTokenizer::detectSeparator(m_text);
    return true;
}

bool CsvRecordStream::fetch(qint64 offset, qint64 size)
{
    // One byte beyond the limit tells bytes that are too many.
    const qint64 wanted = qMax<qint64>(0, qMin(size, m_maxBytes + 1 - offset));
    m_bytes.resize(qsizetype(wanted));
    qint64 done = 0;
    while (done < wanted) {
        const qint64 count = m_read(offset + done, m_bytes.data() + done, wanted - done);
        if (count < 0) {
            m_failure = Failure::Unreadable;
            return false;
        }
        if (count == 0)
            break;
        done += count;
    }
    m_bytes.resize(qsizetype(done));
    if (offset + done > m_maxBytes) {
        m_failure = Failure::TooLarge;
        return false;
    }
    return true;
}

bool CsvRecordStream::readsAsUtf8(qint64 offset)
{
    QString scratch;
    qint64 wanted = m_pieceBytes;
    for (;;) {
        if (!fetch(offset, wanted))
            return false;
        const bool last = m_bytes.size() < wanted;
        const qsizetype count = last ? m_bytes.size() : utf8Cut(m_bytes);
        if (count == 0 && !last) {
            wanted *= 2; // a piece shorter than a sequence
            continue;
        }
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        scratch.resize(utf8.requiredSpace(count));
        utf8.appendToBuffer(scratch.data(), QByteArrayView(m_bytes).first(count));
        if (utf8.hasError())
            return false;
        if (last)
            return true;
        offset += count;
        wanted = m_pieceBytes;
    }
}

bool CsvRecordStream::refill()
{
    if (m_bytesEnd || m_failure != Failure::None)
        return false;
    if (m_pos > 0) {
        m_charsDropped += m_pos;
        m_text.remove(0, m_pos);
        m_pos = 0;
    }
    // A record longer than a piece takes pieces as long as the text held: it is split again
    // a few times, not once per piece.
    qint64 wanted = qMax<qint64>(m_pieceBytes, m_text.size());
    for (;;) {
        if (!fetch(m_offset, wanted))
            return false;
        const bool last = m_bytes.size() < wanted;
        const qsizetype count
            = !last && m_encoding == Encoding::Utf8 ? utf8Cut(m_bytes) : m_bytes.size();
        if (count == 0 && !last) {
            wanted *= 2; // a piece shorter than a sequence
            continue;
        }
        decodeInto(count);
        m_offset += count;
        m_bytesEnd = last;
        return count > 0;
    }
}

void CsvRecordStream::decodeInto(qsizetype count)
{
    if (count == 0)
        return;
    const qsizetype before = m_text.size();
    const QByteArrayView piece = QByteArrayView(m_bytes).first(count);
    const auto append = [this, piece](QStringDecoder &decoder) {
        const qsizetype old = m_text.size();
        m_text.resize(old + decoder.requiredSpace(piece.size()));
        const QChar *end = decoder.appendToBuffer(m_text.data() + old, piece);
        m_text.resize(end - m_text.constData());
    };
    switch (m_encoding) {
    case Encoding::Utf8: {
        QStringDecoder utf8 = utf8Decoder(m_firstPiece);
        append(utf8);
        break;
    }
    case Encoding::Utf16:
        append(*m_utf16);
        break;
    case Encoding::Windows1252:
        m_text.append(fromWindows1252(piece));
        break;
    }
    m_firstPiece = false;
    m_charsDecoded += m_text.size() - before;
}
