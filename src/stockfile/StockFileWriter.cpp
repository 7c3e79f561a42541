#include "StockFileWriter.h"

#include "StockFileFormat.h"
#include "StockText.h"

#include <QSaveFile>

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

constexpr bool breaksRecord(char16_t c)
{
    return c < 32 || c == StockFileFormat::Separator;
}

const QString refusalTail
    = QStringLiteral(" contém um caractere não permitido (\"|\" ou caractere de controle).\r"
                     "O arquivo não foi gravado.");

QString fieldRefusal(StockField field)
{
    return QStringLiteral("O campo ") + stockFieldName(field) + refusalTail;
}

QString itemRefusal(qsizetype row, StockColumn column)
{
    return QStringLiteral("O item da linha %1, coluna %2,").arg(row).arg(stockColumnName(column))
        + refusalTail;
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
            if (breaksRecord(*p))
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
StockFileWriter::Result buildText(const StockDeclaration &declaration, QString &text)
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
            return { false, fieldRefusal(field) };
    }
    out.separator();
    out.put(QString::number(declaration.items.size()));
    if (!putField(HeaderFieldAfterCount))
        return { false, fieldRefusal(HeaderFieldAfterCount) };
    out.endLine();

    for (qsizetype row = 0; row < declaration.items.size(); ++row) {
        const StockItem &item = declaration.items.at(row);
        out.put(ItemType);
        for (StockColumn column : ItemColumns) {
            out.separator();
            if (!out.putValue(item.view(column), transformOf(column)))
                return { false, itemRefusal(row + 1, column) }; // grid rows count from 1
        }
        out.endLine();
    }

    out.put(TotalsType);
    for (StockField field : TotalsFields) {
        if (!putField(field))
            return { false, fieldRefusal(field) };
    }
    out.endLine();

    text = out.take();
    return { true, {} };
}

} // namespace

StockFileWriter::Result StockFileWriter::encode(
    const StockDeclaration &declaration, QByteArray &bytes)
{
    bytes.clear();
    QString text;
    Result result = buildText(declaration, text);
    if (!result.ok)
        return result;
    const QByteArray encoded = ConverteUTF8(text);
    // The text begins with the header's "1", so the mark always goes in front.
    static constexpr char bom[] = "\xEF\xBB\xBF";
    bytes.reserve(3 + encoded.size());
    bytes.append(bom, 3);
    bytes.append(encoded);
    return result;
}

StockFileWriter::Result StockFileWriter::write(
    const StockDeclaration &declaration, const QString &path)
{
    QByteArray bytes;
    Result result = encode(declaration, bytes);
    if (!result.ok)
        return result;

    // QSaveFile would take an empty name for a temporary file in the current folder and fail
    // only on the rename; it is a failure to create the file.
    if (path.isEmpty())
        return { false, creationFailedMessage(QStringLiteral("No file name specified")) };

    // QSaveFile writes to a temporary file beside the target and renames it over the target
    // on commit, so the old file is never deleted before the new one is complete. Leaving
    // this scope without commit() removes the temporary file. Unbuffered, so that every write
    // reaches the system here and a short write (a full disk) cannot go unnoticed in a flush.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return { false, creationFailedMessage(file.errorString()) };
    for (qsizetype done = 0; done < bytes.size();) {
        // A short write is retried: the next call then tells the error (disk full, too large).
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) {
            const QString description = file.errorString();
            file.cancelWriting();
            return { false, writingFailedMessage(description) };
        }
        done += written;
    }
    if (!file.commit())
        return { false, writingFailedMessage(file.errorString()) };
    return { true, {} };
}

QString StockFileWriter::creationFailedMessage(const QString &systemDescription)
{
    return QStringLiteral("Falha na criação do arquivo!\r") + systemDescription;
}

QString StockFileWriter::writingFailedMessage(const QString &systemDescription)
{
    return QStringLiteral("Falha na gravação do arquivo!\r") + systemDescription;
}
