#pragma once

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

#include <functional>
#include <optional>

/// The records of a CSV, decoded and split a piece at a time from bytes that a function hands
/// over (a file's, or bytes in memory): a large file costs a piece of its text in memory, not
/// the whole of it twice (bytes and text).
///
/// What comes out is what decoding the whole bytes and splitting them with CsvTokenizer
/// gives: the encoding is UTF-8 after its mark, UTF-16 after its mark, else UTF-8 when every
/// byte reads as UTF-8 (a first pass over the bytes tells), else Windows-1252; the separator
/// is the one CsvTokenizer::detectSeparator finds in the first record.
class CsvRecordStream
{
public:
    /// Up to `size` bytes from `offset` into `buffer`: the count read, 0 at the end, -1 when
    /// the bytes cannot be read.
    using ReadAt = std::function<qint64(qint64 offset, char *buffer, qint64 size)>;
    enum class Failure {
        None,
        TooLarge, ///< there were bytes beyond the limit
        Unreadable, ///< ReadAt failed
    };

    /// Bytes beyond `maxBytes` stop the reading with Failure::TooLarge; `pieceBytes` is how
    /// much is read and decoded at a time (more for a record longer than that).
    CsvRecordStream(ReadAt read, qint64 maxBytes, qint64 pieceBytes = DefaultPieceBytes);

    /// The next record's fields, as CsvTokenizer::next gives them (views valid until the
    /// next call); false at the end of the text, or on a failure.
    bool next(QList<QStringView> &fields);
    /// The last record read ended inside a quoted field (at the end of the text).
    bool unterminatedQuote() const { return m_unterminated; }
    Failure failure() const { return m_failure; }
    /// About how many bytes the records read so far took.
    qint64 bytesConsumed() const;

    static constexpr qint64 DefaultPieceBytes = qint64(1) << 20;

private:
    enum class Encoding { Utf8, Utf16, Windows1252 };

    bool start();
    /// Reads up to `size` bytes from `offset` into m_bytes (which it resizes to the count);
    /// false on a failure.
    bool fetch(qint64 offset, qint64 size);
    /// Whether every byte from `offset` on reads as UTF-8.
    bool readsAsUtf8(qint64 offset);
    /// Appends the next piece of text (at least one character unless at the end); false at
    /// the end or on a failure.
    bool refill();
    /// Decodes m_bytes up to `count` bytes and appends them to m_text.
    void decodeInto(qsizetype count);

    ReadAt m_read;
    qint64 m_maxBytes;
    qint64 m_pieceBytes;
    Failure m_failure = Failure::None;
    bool m_started = false;
    Encoding m_encoding = Encoding::Utf8;
    std::optional<QStringDecoder> m_utf16; ///< keeps a pair split between two pieces
    QByteArray m_bytes; ///< the piece being decoded, its capacity reused
    qint64 m_offset = 0; ///< the next byte to decode
    bool m_bytesEnd = false; ///< every byte has been decoded
    bool m_firstPiece = true;
    QString m_text; ///< decoded text; from m_pos on, not yet split
    qsizetype m_pos = 0;
    qint64 m_charsDecoded = 0; ///< characters put into m_text so far
    qint64 m_charsDropped = 0; ///< characters split and taken out of m_text so far
    QChar m_separator = u';';
    QString m_unquoted; ///< the fields with quotes of the last record
    bool m_unterminated = false;
};
