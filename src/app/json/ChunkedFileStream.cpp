/*
 * Reads the file in 64 KiB chunks at increasing offsets. m_consumed counts the bytes before the
 * buffer, and m_last points at the buffer's final byte rather than one past it. The constructor
 * fills the first chunk, so Peek works at once. At end of file, on a read error or past the
 * ceiling, fill() leaves a single NUL and sets m_ended, and m_failure tells the last two apart
 * from a real end.
 */
#include "ChunkedFileStream.h"

#include <QLocale>

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

ChunkedFileStream::ChunkedFileStream(RegularFile &file, qint64 ceiling)
    : m_file(file)
    , m_ceiling(ceiling)
{
    fill();
}

void ChunkedFileStream::skipWhitespaceRun()
{
    for (;;) {
#if defined(__SSE2__)
        // Sixteen bytes at a time: an indentation fits in one step.
        while (m_last - m_current >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m_current));
            const __m128i blank = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')),
                                                   _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
                _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')),
                    _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'))));
            // movemask sets one bit per blank byte; inverted and cut to 16 bits, the lowest set
            // bit marks the first other byte. Example: two spaces then a quote gives bit 2, so
            // m_current advances 2.
            const unsigned other = ~unsigned(_mm_movemask_epi8(blank)) & 0xFFFFu;
            if (other != 0) {
                m_current += std::countr_zero(other);
                return;
            }
            m_current += 16;
        }
#endif
        // The fewer than sixteen bytes left, one at a time.
        while (m_current < m_last && isJsonBlank(*m_current))
            ++m_current;
        // At the buffer's last byte: a blank there moves on to the next chunk. The end of
        // the file is a NUL, never a blank.
        if (!isJsonBlank(*m_current))
            return;
        // m_current is at m_last on a blank here, so Take moves into the next chunk, or stops at
        // the NUL once ended.
        Take();
    }
}

QString ChunkedFileStream::tooLargeReason(const QString &path, qint64 ceiling)
{
    return path + QStringLiteral(" passa de ")
        + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(ceiling)
        + QStringLiteral(" bytes; o arquivo não foi lido.");
}

void ChunkedFileStream::fill()
{
    m_consumed += m_filled;
    m_filled = 0;
    qint64 count = 0;
    // Checked before each read, on the bytes already taken, so reading stops at the first chunk
    // that would start past the ceiling.
    if (m_consumed > m_ceiling) {
        m_failure = tooLargeReason(m_file.path(), m_ceiling);
    } else {
        count = m_file.read(m_buffer.data(), qint64(m_buffer.size()), m_consumed);
        if (count < 0)
            m_failure = m_file.errorText();
    }
    m_current = m_buffer.data();
    if (count <= 0) {
        // The NUL that readers take as the end, with m_last on it so Take never moves past it.
        m_buffer[0] = '\0';
        m_last = m_buffer.data();
        m_ended = true;
        return;
    }
    m_filled = count;
    m_last = m_buffer.data() + count - 1;
}
