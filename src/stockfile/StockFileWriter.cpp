#include "StockFileWriter.h"

#include "StockFileFormat.h"
#include "StockItemList.h"
#include "StockText.h"

#include "FileErrorText.h"
#include "RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/// How a value changes on its way into the file.
enum class Transform {
    Unchanged,
    DigitsOnly, // SoNumero
    CnpjOnly, // digits and the upper-case letters of an alphanumeric CNPJ
    NoAccents, // SemAcento
    NoPoints, // "." removed
};

constexpr Transform transformOf(StockField field)
{
    switch (field) {
    case StockField::CNPJ:
        return Transform::CnpjOnly;
    case StockField::Inscricao:
        return Transform::DigitsOnly;
    case StockField::Nome:
        return Transform::NoAccents;
    case StockField::SaldoCredor:
    case StockField::ICMSDevido:
    case StockField::ICMSRecolher:
        return Transform::NoPoints;
    case StockField::Finalidade:
    case StockField::Data:
    case StockField::QtdParcelas:
        break;
    }
    return Transform::Unchanged;
}

constexpr Transform transformOf(StockColumn column)
{
    switch (column) {
    case StockColumn::Codigo:
    case StockColumn::Descricao:
    case StockColumn::Unidade:
        return Transform::NoAccents;
    case StockColumn::Quantidade:
    case StockColumn::Unitario:
    case StockColumn::Total:
    case StockColumn::PerICMS:
    case StockColumn::PerIVA:
    case StockColumn::PrecoFinal:
    case StockColumn::Imposto:
        return Transform::NoPoints;
    case StockColumn::Tipo:
        break;
    }
    return Transform::Unchanged;
}

const QString refusalTail
    = QStringLiteral(" contém um caractere não permitido (\"|\" ou caractere de controle).\r"
                     "O arquivo não foi gravado.");

Failure fieldRefusal(StockField field)
{
    return { QStringLiteral("O campo ") + stockFieldName(field) + refusalTail,
        stockFieldName(field) };
}

Failure itemRefusal(qsizetype row, StockColumn column)
{
    return { QStringLiteral("O item da linha %1, coluna %2,").arg(row).arg(stockColumnName(column))
            + refusalTail,
        stockColumnName(column) };
}

/// withoutAccent() of the ASCII characters, looked up instead of computed for each one.
const std::array<char16_t, 128> &asciiWithoutAccent()
{
    static const std::array<char16_t, 128> table = [] {
        std::array<char16_t, 128> t {};
        for (char16_t c = 0; c < 128; ++c)
            t[c] = withoutAccent(c);
        return t;
    }();
    return table;
}

/// The records as bytes, line by line: each line is laid out in UTF-16 with its values as
/// they go into the file, then appended as UTF-8 to a buffer that is handed on whenever it
/// passes a chunk, so that a file of a million items never stands whole in memory twice.
class RecordEncoder
{
public:
    /// Receives the bytes in order; false stops the encoding (a failed write).
    using Flush = std::function<bool(QByteArrayView bytes)>;

    /// With no `flush` the bytes gather in memory (bytes()).
    explicit RecordEncoder(Flush flush = {})
        : m_flush(std::move(flush))
    {
        if (m_flush)
            m_bytes.reserve(ChunkBytes + 4096);
    }

    void beginLine(char16_t type)
    {
        m_line.clear();
        m_line.push_back(type);
    }
    void putText(QStringView text) { m_line.append(text.utf16(), std::size_t(text.size())); }

    /// Writes "|" and a value as it goes into the file; false when the result would break
    /// its record.
    bool putValue(QStringView value, Transform transform)
    {
        m_line.push_back(StockFileFormat::Separator);
        const std::size_t start = m_line.size();
        switch (transform) {
        case Transform::Unchanged:
            putText(value);
            break;
        case Transform::DigitsOnly:
            for (QChar c : value) {
                if (c >= u'0' && c <= u'9')
                    m_line.push_back(c.unicode());
            }
            return true; // digits never break a record
        case Transform::CnpjOnly:
            for (QChar c : value) {
                if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'))
                    m_line.push_back(c.unicode());
            }
            return true;
        case Transform::NoAccents: {
            // Laid out in place: one resize instead of a growth check per character.
            m_line.resize(start + std::size_t(value.size()));
            char16_t *out = m_line.data() + start;
            for (const char16_t c : std::u16string_view(value.utf16(), std::size_t(value.size())))
                *out++ = c < 0x80 ? asciiWithoutAccent()[c] : withoutAccent(c);
            break;
        }
        case Transform::NoPoints: {
            m_line.resize(start + std::size_t(value.size()));
            char16_t *const begin = m_line.data();
            char16_t *out = begin + start;
            for (const char16_t c : std::u16string_view(value.utf16(), std::size_t(value.size()))) {
                *out = c;
                out += c != u'.';
            }
            m_line.resize(std::size_t(out - begin));
            break;
        }
        }
        return !RecordBreak::breaksRecord(
            QStringView(m_line.data() + start, qsizetype(m_line.size() - start)));
    }

    /// Ends the line with CR LF; false when handing the bytes on failed.
    bool endLine()
    {
        m_line.push_back(u'\r');
        m_line.push_back(u'\n');
        appendUtf8(QStringView(m_line.data(), qsizetype(m_line.size())), m_bytes);
        return m_bytes.size() < ChunkBytes || flush();
    }

    /// Hands on what is left; false when that failed.
    bool flush()
    {
        if (!m_flush)
            return true;
        const bool handed = m_bytes.isEmpty() || m_flush(m_bytes);
        m_bytes.resize(0); // the capacity stays for the next chunk
        return handed;
    }

    /// Bytes as they are (the byte order mark), in front of what follows.
    void putBytes(QByteArrayView bytes) { m_bytes.append(bytes); }
    void reserve(qsizetype bytes) { m_bytes.reserve(bytes); }
    QByteArray takeBytes() { return std::move(m_bytes); }

private:
    static constexpr qsizetype ChunkBytes = qsizetype(1) << 20;

    Flush m_flush;
    std::u16string m_line;
    QByteArray m_bytes;
};

/// Why the encoding stopped.
struct EncodingStop
{
    std::optional<Failure> refusal; ///< a value that would break its record
    bool flushFailed = false;
};

/// Encodes the header and totals of `fields` and the items of `items`; stops at the first
/// value that breaks its record or at a failed flush.
EncodingStop encodeRecords(
    const StockDeclaration &fields, StockItemSource &items, RecordEncoder &out)
{
    using namespace StockFileFormat;
    EncodingStop stop;
    const auto putField = [&](StockField field) {
        if (out.putValue(fields.text(field), transformOf(field)))
            return true;
        stop.refusal = fieldRefusal(field);
        return false;
    };
    const auto endLine = [&]() {
        stop.flushFailed = !out.endLine();
        return !stop.flushFailed;
    };

    const qsizetype count = items.count();
    out.beginLine(HeaderType);
    for (StockField field : HeaderFieldsBeforeCount) {
        if (!putField(field))
            return stop;
    }
    out.putText(u"|");
    out.putText(QString::number(count));
    if (!putField(HeaderFieldAfterCount) || !endLine())
        return stop;

    for (qsizetype row = 0; row < count; ++row) {
        const StockItemTexts &item = items.item(row);
        out.beginLine(ItemType);
        for (StockColumn column : ItemColumns) {
            if (!out.putValue(item[std::size_t(column)], transformOf(column))) {
                stop.refusal = itemRefusal(row + 1, column); // grid rows count from 1
                return stop;
            }
        }
        if (!endLine())
            return stop;
    }

    out.beginLine(TotalsType);
    for (StockField field : TotalsFields) {
        if (!putField(field))
            return stop;
    }
    if (endLine())
        stop.flushFailed = !out.flush();
    return stop;
}

/// The refusal of the first value that would break its record, if any (the file untouched).
std::optional<Failure> firstRefusal(const StockDeclaration &fields, StockItemSource &items)
{
    RecordEncoder discard([](QByteArrayView) { return true; });
    return encodeRecords(fields, items, discard).refusal;
}

/// The permission bits of the file at `path`, when a file is there.
std::optional<mode_t> permissionsOf(const QString &path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return info.st_mode & 07777;
}

/// Syncs the folder that holds `path`, so that a rename into it is on the disk.
Result<void> syncFolderOf(const QString &path)
{
    const QString folder = QFileInfo(QFileInfo(path).absoluteFilePath()).absolutePath();
    const int descriptor
        = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return Result<void>::fail(RegularFile::systemErrorText(errno), folder);
    const bool synced = ::fsync(descriptor) == 0 || errno == EINVAL; // EINVAL: cannot be synced
    const int error = errno;
    ::close(descriptor);
    if (!synced)
        return Result<void>::fail(RegularFile::systemErrorText(error), folder);
    return {};
}

} // namespace

Result<QByteArray> StockFileWriter::encode(const StockDeclaration &declaration)
{
    // Room for every value whole in one byte a character, plus the fixed parts: for the
    // usual texts the bytes are laid out without a move.
    constexpr qsizetype lineOverhead = 2 + 2 + StockColumnCount + 1; // type, "|"s, CR LF
    qsizetype capacity = 3 + 3 * lineOverhead + 24; // mark, header, totals, the count
    for (StockField field : StockFields)
        capacity += declaration.text(field).size();
    for (const StockItem &item : declaration.items) {
        capacity += lineOverhead;
        for (StockColumn column : StockColumns)
            capacity += item.view(column).size();
    }

    StockItemList items(declaration.items);
    RecordEncoder out;
    out.reserve(capacity);
    out.putBytes(Utf8ByteOrderMark);
    const EncodingStop stop = encodeRecords(declaration, items, out);
    if (stop.refusal)
        return *stop.refusal;
    return out.takeBytes();
}

Result<void> StockFileWriter::write(const StockDeclaration &declaration, const QString &path)
{
    StockItemList items(declaration.items);
    return write(declaration, items, path);
}

Result<void> StockFileWriter::write(
    const StockDeclaration &fields, StockItemSource &items, const QString &path)
{
    // A value that would break its record is told before anything about the path: it is
    // what the clerk has to correct either way.
    const auto refusedOr = [&](const QString &message) -> Result<void> {
        if (const std::optional<Failure> refusal = firstRefusal(fields, items))
            return *refusal;
        return Result<void>::fail(message, path);
    };

    // QSaveFile would take an empty name for a temporary file in the current folder and fail
    // only on the rename; it is a failure to create the file.
    if (path.isEmpty())
        return refusedOr(creationFailedMessage(RegularFile::systemErrorText(ENOENT)));
    // A rename would put a regular file in place of a device or FIFO (as root, of /dev/null).
    if (const std::optional<QString> reason = RegularFile::notRegularReason(path))
        return refusedOr(creationFailedMessage(*reason));
    const std::optional<mode_t> permissions = permissionsOf(path);

    // QSaveFile writes to a temporary file beside the target and renames it over the target
    // on commit, so the old file is never deleted before the new one is complete. Leaving
    // this scope without commit() removes the temporary file. Unbuffered, so that every write
    // reaches the system here and a short write (a full disk) cannot go unnoticed in a flush.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return refusedOr(creationFailedMessage(FileErrorText::reason(file)));
    // QSaveFile copies the old permissions as Qt sees them, which for root adds the write bit
    // of a read-only file: the exact bits are set here.
    if (permissions && ::fchmod(file.handle(), *permissions) != 0) {
        const QString description = RegularFile::systemErrorText(errno);
        file.cancelWriting();
        return refusedOr(creationFailedMessage(description));
    }
    const auto writeAll = [&file](QByteArrayView bytes) {
        for (qsizetype done = 0; done < bytes.size();) {
            // A short write is retried: the next call then tells the error (disk full).
            const qint64 written = file.write(bytes.data() + done, bytes.size() - done);
            if (written <= 0)
                return false;
            done += written;
        }
        return true;
    };
    RecordEncoder out(writeAll);
    EncodingStop stop;
    if (!writeAll(Utf8ByteOrderMark))
        stop.flushFailed = true;
    else
        stop = encodeRecords(fields, items, out);
    if (stop.refusal) {
        file.cancelWriting();
        return *stop.refusal;
    }
    if (stop.flushFailed) {
        const QString description = FileErrorText::reason(file);
        file.cancelWriting();
        // The rest of the declaration may still hold a refused value: that comes first.
        return refusedOr(writingFailedMessage(description));
    }
    if (!file.commit())
        return Result<void>::fail(writingFailedMessage(FileErrorText::reason(file)), path);
    if (Result<void> synced = syncFolderOf(path); !synced)
        return Result<void>::fail(writingFailedMessage(synced.failure().message), path);
    return {};
}

QString StockFileWriter::creationFailedMessage(const QString &systemDescription)
{
    return QStringLiteral("Falha na criação do arquivo!\r") + systemDescription;
}

QString StockFileWriter::writingFailedMessage(const QString &systemDescription)
{
    return QStringLiteral("Falha na gravação do arquivo!\r") + systemDescription;
}
