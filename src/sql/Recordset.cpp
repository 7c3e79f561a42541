/*
 * Runs one query on a connection handed in by the host and copies its whole result into memory:
 * field names in m_names, and the values row after row in m_values. Open must succeed before
 * anything can be read. Reads go through an index that MoveNext only moves forward until Eof.
 * Close, and every new Open, clears whatever an earlier query left.
 */
#include "Recordset.h"

#include "VariantText.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// The source named in failures that this class refuses itself, as opposed to failures reported by
// the driver.
const QString ownSource = QStringLiteral("Recordset");

/// A database text cannot hold a NUL: PostgreSQL's driver cuts its command at one and
/// SQLite's LIKE stops at one, so each would compare another text than the one given.
/// The NULs are left out of a bound text instead, the same on every database.
QVariant boundValue(const QVariant &value)
{
    // Only text values are changed; every other type is bound as it was given.
    if (value.metaType().id() != QMetaType::QString)
        return value;
    QString text = value.toString();
    // A text with no NUL is returned as the same variant, unchanged.
    if (!text.contains(QChar(0)))
        return value;
    text.remove(QChar(0));
    return text;
}

} // namespace

Recordset::Recordset(const QSqlDatabase &connection)
    : m_connection(connection)
{
}

Result<void> Recordset::Open(const QString &statement, const QVariantList &boundValues)
{
    // Closing first means that a failed Open leaves the recordset closed and empty.
    Close();
    if (!m_connection.isValid())
        return Result<void>::fail(
            QStringLiteral("Nenhuma conexão com o banco de dados."), ownSource);
    // Failures reported by the driver name the driver as their source.
    const QString source = m_connection.driverName();
    if (!m_connection.isOpen()) {
        return Result<void>::fail(
            QStringLiteral("A conexão com o banco de dados não está aberta."), source);
    }

    QSqlQuery query(m_connection);
    // The records are read only once, in order, so the driver need not keep them for going back.
    query.setForwardOnly(true);
    bool ran = false;
    // Without bound values the text runs directly; otherwise it is prepared and the values are
    // bound to the placeholders in order.
    if (boundValues.isEmpty()) {
        ran = query.exec(statement);
    } else {
        ran = query.prepare(statement);
        if (ran) {
            for (const QVariant &value : boundValues)
                query.addBindValue(boundValue(value));
            ran = query.exec();
        }
    }
    // A driver that reports an empty text still produces a readable message.
    if (!ran) {
        const QString text = query.lastError().text().trimmed();
        return Result<void>::fail(
            text.isEmpty() ? QStringLiteral("Erro desconhecido do banco de dados.") : text, source);
    }
    // A statement that returns no records has already run by this point; only the recordset is
    // refused.
    if (!query.isSelect())
        return Result<void>::fail(QStringLiteral("O comando não devolve registros."), ownSource);

    const QSqlRecord record = query.record();
    const int fieldCount = record.count();
    for (int i = 0; i < fieldCount; ++i)
        m_names.append(record.fieldName(i));

    int rows = 0;
    while (query.next()) {
        for (int i = 0; i < fieldCount; ++i)
            m_values.append(query.isNull(i) ? Null() : query.value(i));
        ++rows;
    }
    // Records fetched before the error are dropped. m_open stays false because Close ran at the
    // start.
    if (query.lastError().isValid()) {
        // A failure while fetching (a value the driver cannot read) fails the whole query.
        const QString text = query.lastError().text().trimmed();
        m_names.clear();
        m_values.clear();
        return Result<void>::fail(text, source);
    }
    m_rowCount = rows;
    m_position = 0;
    m_open = true;
    return {};
}

QString Recordset::FieldName(int index) const
{
    return index >= 0 && index < m_names.size() ? m_names.at(index) : QString();
}

int Recordset::FieldIndex(const QString &name) const
{
    for (int i = 0; i < m_names.size(); ++i) {
        // The first name that matches, ignoring letter case, is returned, so a duplicate name
        // resolves to its earlier field.
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant Recordset::Value(int index) const
{
    if (Eof() || index < 0 || index >= m_names.size())
        return {};
    // Values are stored row-major. For example, with 3 fields, record 2 and field 1, the value is
    // at index 2 × 3 + 1 = 7.
    return m_values.at(qsizetype(m_position) * m_names.size() + index);
}

Recordset::Field Recordset::FieldAt(int index) const
{
    return { FieldName(index), Value(index) };
}

Result<Recordset::Field> Recordset::FieldByName(const QString &name) const
{
    const int index = FieldIndex(name);
    if (index < 0) {
        return Result<Field>::fail(
            QStringLiteral("O campo \"%1\" não existe no resultado da consulta.").arg(name),
            ownSource);
    }
    // The name is checked first, so a wrong name is reported even when there is no current record.
    if (Eof())
        return Result<Field>::fail(QStringLiteral("Não há registro atual."), ownSource);
    return FieldAt(index);
}

void Recordset::MoveNext()
{
    // The position stops at m_rowCount, so Eof stays true once it is reached.
    if (!Eof())
        ++m_position;
}

void Recordset::Close()
{
    m_open = false;
    m_names.clear();
    m_values.clear();
    m_rowCount = 0;
    m_position = 0;
}

QVariant Recordset::Null()
{
    // A nullptr variant is valid, so IsEmpty does not take it for Empty, and IsNull recognises it
    // by its type.
    return QVariant::fromValue(nullptr);
}

bool Recordset::IsNull(const QVariant &value)
{
    return value.metaType().id() == QMetaType::Nullptr;
}

QString Recordset::ValueText(const QVariant &value)
{
    return VariantText::text(value);
}
