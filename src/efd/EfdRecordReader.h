#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QVarLengthArray>

#include <functional>

/// Splits the bytes of an EFD ICMS/IPI file into its records, streaming: each line
/// "|REG|field|field|" becomes the list of its fields (REG first), handed over as views that
/// are valid only during the call. Memory is one chunk and the longest line, never the file.
///
/// Lines may end with LF or CR LF; blank lines are passed over; a UTF-8 byte order mark
/// before the first record is dropped. Reading stops after the record "|9999|", so that a
/// signature after it is never read. Whether the bytes up to there are valid UTF-8 is
/// followed as they pass, so that the file's encoding is decided once, over those bytes.
class EfdRecordReader
{
public:
    using Fields = QVarLengthArray<QByteArrayView, 24>;
    /// One record: its line (from 1) and fields (none for a line that is no record, one
    /// without a leading bar); false stops the reading.
    using RecordHandler = std::function<bool(qint64 line, const Fields &fields)>;
    /// Fills `buffer` with up to `size` bytes: the count, 0 at the end, -1 on a failure.
    using ByteSource = std::function<qint64(char *buffer, qint64 size)>;

    /// A line beyond this is no EFD record: the reading stops there.
    static constexpr qint64 MaxLineBytes = 1 << 20;

    enum class Stop {
        End, ///< the record |9999| was read
        Eof, ///< the bytes ended before |9999|
        Handler, ///< the handler asked to stop
        ReadFailure, ///< the source failed
        LongLine, ///< a line beyond MaxLineBytes
    };

    /// Reads records from `source` until |9999|, the end, a failure or the handler's stop.
    Stop read(const ByteSource &source, const RecordHandler &handler);

    /// True while every byte read up to |9999| (or the end) is valid UTF-8.
    bool validUtf8() const { return m_validUtf8; }
    /// The number of the last line read (blank ones included).
    qint64 lastLine() const { return m_line; }
    /// Bytes taken from the source so far.
    qint64 bytesRead() const { return m_bytesRead; }

    /// Whether `head` (the first bytes of a file) starts as an EFD file: "|0000|" after an
    /// optional byte order mark and blank lines.
    static bool looksLikeEfd(QByteArrayView head);

private:
    /// One line without its end; false to stop.
    bool line(QByteArrayView text, const RecordHandler &handler);

    bool m_validUtf8 = true;
    bool m_ended = false;
    qint64 m_line = 0;
    qint64 m_bytesRead = 0;
};
