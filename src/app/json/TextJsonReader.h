#pragma once

#include "ChunkedFileStream.h"

#include <bit>
#include <cstddef>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

/// A fast first reading of JSON made of objects, lists and texts: what a declaration is.
/// It hands a handler the same events, in the same order and with the same texts, as
/// RapidJSON's reader (GenericReader<UTF8<>, UTF8<>> with kParseValidateEncodingFlag) gives
/// for such a document, but finds a text's end sixteen bytes at a time and hands over a text
/// that needs no unescaping where it lies in the stream's buffer.
///
/// It takes less than RapidJSON does, never more: at anything else (a number, true, false,
/// null, a \u escape, bytes that are not UTF-8, a control character, a NUL, a syntax error, a
/// handler that says stop, a read that failed) it gives up, and the caller reads the file
/// again from its start with RapidJSON, whose events up to that point were the same and
/// whose message and position for the fault are then the ones given.
template <class Handler> class TextJsonReader
{
public:
    /// True when the whole document was read (up to the end of the stream) and the handler
    /// took every event; false when it gave up.
    static bool read(ChunkedFileStream &in, Handler &handler)
    {
        TextJsonReader reader(in, handler);
        return reader.document();
    }

private:
    TextJsonReader(ChunkedFileStream &in, Handler &handler)
        : m_in(in)
        , m_handler(handler)
    {
    }

    struct Open
    {
        bool object = false;
        unsigned count = 0; ///< members or elements so far
    };

    enum class Step { GaveUp, Done, Opened };

    bool document()
    {
        m_in.skipWhitespace();
        for (;;) {
            // A value starts at the current byte.
            const Step step = value();
            if (step == Step::GaveUp)
                return false;
            if (step == Step::Opened)
                continue; // its first member's value or its first element follows
            // After a whole value: close what ends here, then go on after a comma.
            for (;;) {
                m_in.skipWhitespace();
                if (m_open.empty())
                    return m_in.Peek() == '\0' && m_in.ended() && !m_in.failed();
                Open &open = m_open.back();
                ++open.count;
                const char c = m_in.Peek();
                if (c == ',') {
                    m_in.Take();
                    m_in.skipWhitespace();
                    if (open.object && !memberName())
                        return false;
                    break;
                }
                if (c != (open.object ? '}' : ']'))
                    return false;
                m_in.Take();
                const Open closed = open;
                m_open.pop_back();
                if (!(closed.object ? m_handler.EndObject(closed.count)
                                    : m_handler.EndArray(closed.count)))
                    return false;
            }
        }
    }

    /// The value at the current byte: a text or an empty object or list is read whole; any
    /// other object or list is left open, with its first member's name read.
    Step value()
    {
        const char c = m_in.Peek();
        if (c == '"') {
            m_in.Take();
            return text(false) ? Step::Done : Step::GaveUp;
        }
        if (c != '{' && c != '[')
            return Step::GaveUp;
        m_in.Take();
        const bool object = c == '{';
        if (!(object ? m_handler.StartObject() : m_handler.StartArray()))
            return Step::GaveUp;
        m_in.skipWhitespace();
        if (m_in.Peek() == (object ? '}' : ']')) {
            m_in.Take();
            const bool taken = object ? m_handler.EndObject(0) : m_handler.EndArray(0);
            return taken ? Step::Done : Step::GaveUp;
        }
        m_open.push_back({ object, 0 });
        if (object && !memberName())
            return Step::GaveUp;
        return Step::Opened;
    }

    /// A member's name and its colon, and the blanks up to its value.
    bool memberName()
    {
        if (m_in.Peek() != '"')
            return false;
        m_in.Take();
        if (!text(true))
            return false;
        m_in.skipWhitespace();
        if (m_in.Peek() != ':')
            return false;
        m_in.Take();
        m_in.skipWhitespace();
        return true;
    }

    /// A text whose opening quote was taken, up to and with its closing quote.
    bool text(bool isKey)
    {
        m_text.clear();
        bool copied = false;
        for (;;) {
            const char *begin = m_in.pending();
            const char *end = m_in.pendingEnd();
            const char *special = findSpecial(begin, end);
            const auto run = std::size_t(special - begin);
            if (special != end && *special == '"' && !copied) {
                // The whole text lies in the buffer as it is: handed over in place.
                if (!give(isKey, begin, run))
                    return false;
                m_in.consume(run + 1);
                return true;
            }
            m_text.append(begin, run);
            copied = true;
            m_in.consume(run); // past the buffer's end, the next chunk is read
            if (special == end)
                continue;
            const auto c = static_cast<unsigned char>(m_in.Peek());
            if (c == '"') {
                m_in.Take();
                return give(isKey, m_text.data(), m_text.size());
            }
            if (c == '\\') {
                if (!escape())
                    return false;
            } else if (c < 0x20 || !utf8Sequence()) { // a control character, the end: given up
                return false;
            }
        }
    }

    bool give(bool isKey, const char *text, std::size_t length)
    {
        const auto size = static_cast<unsigned>(length);
        return isKey ? m_handler.Key(text, size, true) : m_handler.String(text, size, true);
    }

    /// The escapes that stand for one character; a \u escape is left to RapidJSON.
    bool escape()
    {
        m_in.Take();
        char out = 0;
        switch (m_in.Peek()) {
        case '"':
            out = '"';
            break;
        case '\\':
            out = '\\';
            break;
        case '/':
            out = '/';
            break;
        case 'b':
            out = '\b';
            break;
        case 'f':
            out = '\f';
            break;
        case 'n':
            out = '\n';
            break;
        case 'r':
            out = '\r';
            break;
        case 't':
            out = '\t';
            break;
        default:
            return false;
        }
        m_in.Take();
        m_text.push_back(out);
        return true;
    }

    /// One well-formed UTF-8 sequence (the table of the Unicode standard, which RapidJSON's
    /// validation follows), taken byte by byte since it may cross chunks.
    bool utf8Sequence()
    {
        const auto lead = static_cast<unsigned char>(m_in.Peek());
        int tails = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            tails = 1;
        } else if (lead == 0xE0) {
            tails = 2;
            low = 0xA0;
        } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
            tails = 2;
        } else if (lead == 0xED) {
            tails = 2;
            high = 0x9F;
        } else if (lead == 0xF0) {
            tails = 3;
            low = 0x90;
        } else if (lead >= 0xF1 && lead <= 0xF3) {
            tails = 3;
        } else if (lead == 0xF4) {
            tails = 3;
            high = 0x8F;
        } else {
            return false;
        }
        m_text.push_back(m_in.Take());
        for (int i = 0; i < tails; ++i) {
            const auto tail = static_cast<unsigned char>(m_in.Peek());
            if (tail < low || tail > high)
                return false;
            m_text.push_back(m_in.Take());
            low = 0x80;
            high = 0xBF;
        }
        return true;
    }

    /// The first byte in [begin, end) that ends a plain run of a text: a quote, a backslash,
    /// a control character or a byte of a multi-byte sequence; end when there is none.
    static const char *findSpecial(const char *begin, const char *end)
    {
        const char *at = begin;
#if defined(__SSE2__)
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i backslash = _mm_set1_epi8('\\');
        const __m128i space = _mm_set1_epi8(0x20);
        while (end - at >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
            // Signed: bytes from 0x80 compare below the space, as control characters do.
            const __m128i special
                = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                    _mm_cmplt_epi8(v, space));
            if (const int mask = _mm_movemask_epi8(special); mask != 0)
                return at + std::countr_zero(unsigned(mask));
            at += 16;
        }
#endif
        for (; at != end; ++at) {
            const auto c = static_cast<unsigned char>(*at);
            if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
                return at;
        }
        return end;
    }

    ChunkedFileStream &m_in;
    Handler &m_handler;
    std::vector<Open> m_open;
    std::string m_text; ///< a text that had to be copied: unescaped, or across chunks
};
