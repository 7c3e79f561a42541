#pragma once

#include "RegularFile.h"

#include <QString>

#include <array>
#include <cstddef>

/// The bytes of a regular file in chunks, as a JSON reader takes them: one by one (Peek,
/// Take, RapidJSON's stream interface) or a run at a time (pending, consume). At the end (or
/// on a failure to read, or past the ceiling) it gives NUL, which the readers take as the end
/// of the document; failed() then tells whether that end was real.
class ChunkedFileStream
{
public:
    using Ch = char;

    ChunkedFileStream(RegularFile &file, qint64 ceiling);

    Ch Peek() const { return *m_current; }
    Ch Take()
    {
        const Ch c = *m_current;
        if (m_current < m_last)
            ++m_current;
        else if (!m_ended)
            fill();
        return c;
    }
    std::size_t Tell() const { return std::size_t(m_consumed + (m_current - m_buffer.data())); }

    // Only for parsing in place, which this stream does not offer.
    Ch *PutBegin() { return nullptr; }
    void Put(Ch) { }
    void Flush() { }
    std::size_t PutEnd(Ch *) { return 0; }

    /// The bytes in the buffer from the current one on: at least one (the NUL at the end).
    const char *pending() const { return m_current; }
    const char *pendingEnd() const { return m_last + 1; }
    /// Passes over `count` of the pending bytes; passing over all of them reads the next
    /// chunk. Never past the NUL at the end.
    void consume(std::size_t count)
    {
        m_current += count;
        if (m_current > m_last) {
            if (m_ended)
                m_current = m_last;
            else
                fill();
        }
    }

    /// Passes over JSON whitespace. Most runs are none or one space (after a colon or a
    /// comma), taken here; a longer one (an indentation) goes sixteen bytes at a time.
    void skipWhitespace()
    {
        if (!isJsonBlank(*m_current))
            return;
        if (m_current < m_last && !isJsonBlank(m_current[1])) {
            ++m_current;
            return;
        }
        skipWhitespaceRun();
    }

    bool failed() const { return !m_failure.isEmpty(); }
    /// Whether the whole file was read: the readers also stop at a NUL byte, which they take
    /// for the end of their input.
    bool ended() const { return m_ended; }
    const QString &failure() const { return m_failure; }

    /// Why a file of more than `ceiling` bytes is not read.
    static QString tooLargeReason(const QString &path, qint64 ceiling);

private:
    static bool isJsonBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
    void skipWhitespaceRun();
    void fill();

    RegularFile &m_file;
    const qint64 m_ceiling;
    std::array<char, 1 << 16> m_buffer;
    char *m_current = nullptr;
    char *m_last = nullptr;
    qint64 m_consumed = 0; ///< bytes before the buffer
    qint64 m_filled = 0; ///< bytes in the buffer
    bool m_ended = false;
    QString m_failure;
};

/// Found by RapidJSON's reader through the stream's type, in place of its
/// character-by-character template.
inline void SkipWhitespace(ChunkedFileStream &stream)
{
    stream.skipWhitespace();
}
