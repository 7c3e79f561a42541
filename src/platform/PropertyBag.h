#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

/// The named values in which a control's design settings are kept with its window.
///
/// Names are matched without regard to letter case ("DataType" finds "datatype"). A name that
/// is missing reads as the default the reader gives; a value equal to its default is not
/// written. Values are QVariants stored as JSON: strings, booleans and whole numbers as
/// themselves (colours are whole numbers), Null as JSON null, and the rest as a one-key
/// object naming the kind: {"double": 2.5}, {"money": "1234,5"}, {"date": "2025-12-31"},
/// {"font": {"family": "Arial", "pointSize": 9, "bold": true, ...}}, {"empty": true}.
class PropertyBag
{
public:
    /// The stored value, or defaultValue when the name is missing or unreadable.
    QVariant readProperty(const QString &name, const QVariant &defaultValue = {}) const;
    /// Stores the value; a value equal to its default is not written (and a stale entry of
    /// that name is dropped, so that reading gives the default again).
    void writeProperty(
        const QString &name, const QVariant &value, const QVariant &defaultValue = {});

    bool contains(const QString &name) const;
    void remove(const QString &name);
    /// The stored names, in the order they were first written.
    QStringList names() const;
    bool isEmpty() const { return m_entries.isEmpty(); }
    int size() const { return int(m_entries.size()); }

    QJsonObject toJson() const;
    static PropertyBag fromJson(const QJsonObject &object);
    /// The bag as compact JSON text, and back; nullopt for text that is not a JSON object.
    QByteArray toJsonText() const;
    static std::optional<PropertyBag> fromJsonText(QByteArrayView text);

    /// Equality as the saving step sees it: numbers compare by value whatever their type, and
    /// a text that reads as a number equals that number ("0" equals 0).
    static bool sameValue(const QVariant &a, const QVariant &b);

    static QJsonValue encode(const QVariant &value);
    /// nullopt for JSON that is no stored value (an array, an object of an unknown kind).
    static std::optional<QVariant> decode(const QJsonValue &value);

private:
    struct Entry
    {
        QString name;
        QJsonValue value;
    };
    qsizetype indexOf(const QString &name) const;

    QList<Entry> m_entries;
};
