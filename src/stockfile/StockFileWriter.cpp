#include "StockFileWriter.h"

#include "StockFileFormat.h"
#include "StockText.h"

#include "FileErrorText.h"
#include "RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <optional>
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

/// Writes the records straight into a buffer sized beforehand: a declaration of a hundred
/// thousand items is a few million characters, and appending them one by one to a QString
/// would dominate the time of a write.
class RecordText
{
public:
    explicit RecordText(qsizetype capacity)
        : m_text(capacity, Qt::Uninitialized)
        , m_out(reinterpret_cast<char16_t *>(m_text.data()))
    {
    }

    void put(char16_t c) { *m_out++ = c; }
    void put(QStringView text)
    {
        for (QChar c : text)
            *m_out++ = c.unicode();
    }
    void separator() { put(StockFileFormat::Separator); }
    void endLine()
    {
        put(u'\r');
        put(u'\n');
    }

    /// Writes a value as it goes into the file; false when the result would break its record.
    bool putValue(QStringView value, Transform transform)
    {
        const char16_t *const start = m_out;
        switch (transform) {
        case Transform::Unchanged:
            put(value);
            break;
        case Transform::DigitsOnly:
            for (QChar c : value) {
                if (c >= u'0' && c <= u'9')
                    put(c.unicode());
            }
            return true; // digits never break a record
        case Transform::CnpjOnly:
            for (QChar c : value) {
                if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'))
                    put(c.unicode());
            }
            return true;
        case Transform::NoAccents:
            for (QChar c : value)
                put(withoutAccent(c.unicode()));
            break;
        case Transform::NoPoints:
            for (QChar c : value) {
                if (c != u'.')
                    put(c.unicode());
            }
            break;
        }
        for (const char16_t *p = start; p != m_out; ++p) {
            if (StockFileWriter::breaksRecord(*p))
                return false;
        }
        return true;
    }

    QString take()
    {
        m_text.truncate(m_out - reinterpret_cast<const char16_t *>(m_text.constData()));
        return std::move(m_text);
    }

private:
    QString m_text;
    char16_t *m_out;
};

// Upper bound of the file's length in UTF-16 units: every value whole, plus the fixed parts.
qsizetype textCapacity(const StockDeclaration &declaration)
{
    constexpr qsizetype lineOverhead = 2 + 2 + StockColumnCount + 1; // type, "|"s, CR LF
    qsizetype capacity = 3 * lineOverhead + 24; // header, totals, slack; the count's digits
    for (StockField field : StockFields)
        capacity += declaration.text(field).size();
    for (const StockItem &item : declaration.items) {
        capacity += lineOverhead;
        for (StockColumn column : StockColumns)
            capacity += item.view(column).size();
    }
    return capacity;
}

/// The whole text of the file, or the refusal message of the first value that breaks a record.
Result<QString> buildText(const StockDeclaration &declaration)
{
    using namespace StockFileFormat;
    RecordText out(textCapacity(declaration));

    const auto putField = [&](StockField field) {
        out.separator();
        return out.putValue(declaration.text(field), transformOf(field));
    };

    out.put(HeaderType);
    for (StockField field : HeaderFieldsBeforeCount) {
        if (!putField(field))
            return fieldRefusal(field);
    }
    out.separator();
    out.put(QString::number(declaration.items.size()));
    if (!putField(HeaderFieldAfterCount))
        return fieldRefusal(HeaderFieldAfterCount);
    out.endLine();

    for (qsizetype row = 0; row < declaration.items.size(); ++row) {
        const StockItem &item = declaration.items.at(row);
        out.put(ItemType);
        for (StockColumn column : ItemColumns) {
            out.separator();
            if (!out.putValue(item.view(column), transformOf(column)))
                return itemRefusal(row + 1, column); // grid rows count from 1
        }
        out.endLine();
    }

    out.put(TotalsType);
    for (StockField field : TotalsFields) {
        if (!putField(field))
            return fieldRefusal(field);
    }
    out.endLine();

    return out.take();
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
    Result<QString> text = buildText(declaration);
    if (!text)
        return text.failure();
    const QByteArray encoded = ConverteUTF8(*text);
    // The text begins with the header's "1", so the mark always goes in front.
    static constexpr char bom[] = "\xEF\xBB\xBF";
    QByteArray bytes;
    bytes.reserve(3 + encoded.size());
    bytes.append(bom, 3);
    bytes.append(encoded);
    return bytes;
}

Result<void> StockFileWriter::write(const StockDeclaration &declaration, const QString &path)
{
    const Result<QByteArray> encoded = encode(declaration);
    if (!encoded)
        return encoded.failure();
    const QByteArray &bytes = *encoded;

    // QSaveFile would take an empty name for a temporary file in the current folder and fail
    // only on the rename; it is a failure to create the file.
    if (path.isEmpty())
        return Result<void>::fail(
            creationFailedMessage(RegularFile::systemErrorText(ENOENT)), path);
    // A rename would put a regular file in place of a device or FIFO (as root, of /dev/null).
    if (const std::optional<QString> reason = RegularFile::notRegularReason(path))
        return Result<void>::fail(creationFailedMessage(*reason), path);
    const std::optional<mode_t> permissions = permissionsOf(path);

    // QSaveFile writes to a temporary file beside the target and renames it over the target
    // on commit, so the old file is never deleted before the new one is complete. Leaving
    // this scope without commit() removes the temporary file. Unbuffered, so that every write
    // reaches the system here and a short write (a full disk) cannot go unnoticed in a flush.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Result<void>::fail(creationFailedMessage(FileErrorText::reason(file)), path);
    // QSaveFile copies the old permissions as Qt sees them, which for root adds the write bit
    // of a read-only file: the exact bits are set here.
    if (permissions && ::fchmod(file.handle(), *permissions) != 0) {
        const QString description = RegularFile::systemErrorText(errno);
        file.cancelWriting();
        return Result<void>::fail(creationFailedMessage(description), path);
    }
    for (qsizetype done = 0; done < bytes.size();) {
        // A short write is retried: the next call then tells the error (disk full, too large).
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) {
            const QString description = FileErrorText::reason(file);
            file.cancelWriting();
            return Result<void>::fail(writingFailedMessage(description), path);
        }
        done += written;
    }
    if (!file.commit())
        return Result<void>::fail(writingFailedMessage(FileErrorText::reason(file)), path);
    if (Result<void> synced = syncFolderOf(path); !synced)
        return Result<void>::fail(writingFailedMessage(synced.failure().message), path);
    return {};
}

bool StockFileWriter::breaksRecord(QStringView text)
{
    for (QChar c : text) {
        if (breaksRecord(c.unicode()))
            return true;
    }
    return false;
}

QString StockFileWriter::creationFailedMessage(const QString &systemDescription)
{
    return QStringLiteral("Falha na criação do arquivo!\r") + systemDescription;
}

QString StockFileWriter::writingFailedMessage(const QString &systemDescription)
{
    return QStringLiteral("Falha na gravação do arquivo!\r") + systemDescription;
}
