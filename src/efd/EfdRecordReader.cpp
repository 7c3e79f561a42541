#include "EfdRecordReader.h"

#include <cstring>

namespace {

constexpr qint64 ChunkBytes = 1 << 20;

bool isBlank(QByteArrayView text)
{
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\r')
            return false;
    }
    return true;
}

bool isAscii(QByteArrayView text)
{
    // Eight bytes at a time: most lines of a file are ASCII.
    const char *data = text.constData();
    const qsizetype size = text.size();
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, 8);
        if (word & 0x8080808080808080ULL)
            return false;
    }
    for (; i < size; ++i) {
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

EfdRecordReader::Stop EfdRecordReader::read(const ByteSource &source, const RecordHandler &handler)
{
    QByteArray buffer;
    qsizetype begin = 0; // the first byte of the line not yet handed over
    qsizetype end = 0; // the bytes held
    bool eof = false;
    for (;;) {
        const char *data = buffer.constData();
        const void *newline
            = end > begin ? std::memchr(data + begin, '\n', size_t(end - begin)) : nullptr;
        if (!newline && !eof) {
            // Keep the incomplete line, then read more behind it.
            if (end - begin > MaxLineBytes)
                return Stop::LongLine;
            if (begin > 0) {
                std::memmove(buffer.data(), buffer.constData() + begin, size_t(end - begin));
                end -= begin;
                begin = 0;
            }
            if (buffer.size() < end + ChunkBytes)
                buffer.resize(end + ChunkBytes);
            const qint64 count = source(buffer.data() + end, ChunkBytes);
            if (count < 0)
                return Stop::ReadFailure;
            if (count == 0)
                eof = true;
            end += count;
            m_bytesRead += count;
            continue;
        }
        if (!newline) {
            // The end of the bytes: a last line without its line break.
            if (begin < end) {
                if (end - begin > MaxLineBytes)
                    return Stop::LongLine;
                if (!line(QByteArrayView(data + begin, end - begin), handler))
                    return m_ended ? Stop::End : Stop::Handler;
            }
            return Stop::Eof;
        }
        const qsizetype at = static_cast<const char *>(newline) - data;
        const QByteArrayView text(data + begin, at - begin);
        begin = at + 1;
        if (text.size() > MaxLineBytes)
            return Stop::LongLine;
        if (!line(text, handler))
            return m_ended ? Stop::End : Stop::Handler;
    }
}

bool EfdRecordReader::line(QByteArrayView text, const RecordHandler &handler)
{
    ++m_line;
    if (m_line == 1 && text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    if (text.endsWith('\r'))
        text.chop(1);
    if (m_validUtf8 && !isAscii(text) && !text.isValidUtf8())
        m_validUtf8 = false;
    if (isBlank(text))
        return true;
    Fields fields;
    // "|REG|a|b|": the text between the first and the last bar, split on the bars. A line
    // that does not start with a bar has no fields, for the caller to refuse.
    if (text.startsWith('|')) {
        // One pass over the bytes: the fields are short, a search per field costs more.
        const char *data = text.constData();
        qsizetype end = text.size();
        if (end > 1 && data[end - 1] == '|')
            --end;
        qsizetype start = 1;
        for (qsizetype i = 1; i < end; ++i) {
            if (data[i] == '|') {
                fields.append(QByteArrayView(data + start, i - start));
                start = i + 1;
            }
        }
        fields.append(QByteArrayView(data + start, qMax<qsizetype>(0, end - start)));
        m_ended = fields.front() == "9999";
    }
    const bool go = handler(m_line, fields);
    return go && !m_ended;
}

bool EfdRecordReader::looksLikeEfd(QByteArrayView head)
{
    if (head.startsWith("\xEF\xBB\xBF"))
        head = head.sliced(3);
    while (!head.isEmpty() && (head.front() == '\r' || head.front() == '\n' || head.front() == ' '))
        head = head.sliced(1);
    return head.startsWith("|0000|");
}
