#pragma once

#include "Result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

/// The result of one query on a connection that the host opened and hands in: created for one
/// query and dropped at its end. Every record is fetched by Open, so RecordCount is exact at
/// once and the records can be read in one forward pass (Eof / MoveNext).
///
/// Values: a database NULL is Recordset::Null() (QVariant::fromValue(nullptr)), kept apart from
/// Empty (an invalid QVariant, what is given for a field that does not exist) and from every
/// real value; IsNull() tells a Null apart.
///
/// Failures never throw: Open and the by-name reads give a failed Result whose message is the
/// description and whose source is the component that reported it (the driver's name, or
/// "Recordset" for what is refused here).
///
/// The connection is never opened, closed or otherwise changed here.
class Recordset
{
public:
    /// One field of the current record.
    struct Field
    {
        QString Name;
        QVariant Value;
    };

    /// `connection` is the host's connection; a default-constructed one stands for "none", and
    /// Open then fails.
    explicit Recordset(const QSqlDatabase &connection);

    /// Runs `statement` with `boundValues` in the place of its "?" placeholders, in order, and
    /// fetches every record. With no bound values the text runs as it is. A NUL inside a bound
    /// text is left out (no database text can hold one).
    Result<void> Open(const QString &statement, const QVariantList &boundValues = {});
    bool IsOpen() const { return m_open; }

    int RecordCount() const { return m_rowCount; }

    /// Fields.Count: the number of fields of the result.
    int FieldCount() const { return int(m_names.size()); }
    /// Fields(i).Name; an empty text for an index outside the fields.
    QString FieldName(int index) const;
    /// The index of the field so named (letter case ignored, the name used as written), or -1.
    int FieldIndex(const QString &name) const;
    /// Fields(i) of the current record; Empty value for an index outside, or past the end.
    Field FieldAt(int index) const;
    /// Fields(name) of the current record. A name that the result lacks is an error, and so is
    /// reading past the last record.
    Result<Field> FieldByName(const QString &name) const;
    /// The value of field `index` of the current record (see FieldAt).
    QVariant Value(int index) const;

    /// End of the records (the cursor is past the last one, or there is none).
    bool Eof() const { return !m_open || m_position >= m_rowCount; }
    void MoveNext();
    /// Releases the records. Harmless when not open.
    void Close();

    /// The value that stands for a database NULL.
    static QVariant Null();
    static bool IsNull(const QVariant &value);
    /// Empty: no value at all (an invalid QVariant).
    static bool IsEmpty(const QVariant &value) { return !value.isValid(); }

    /// The text of a value for a box or a cell: numbers in the Brazilian convention without
    /// group separators ("1234,5"), dates as day/month/year ("31/12/2025", with " hh:mm:ss"
    /// when there is a time of day), Booleans as "True"/"False", Null and Empty as "".
    static QString ValueText(const QVariant &value);

private:
    QSqlDatabase m_connection;
    QStringList m_names;
    QList<QVariant> m_values; ///< row after row, FieldCount() values each
    int m_rowCount = 0;
    int m_position = 0;
    bool m_open = false;
};
