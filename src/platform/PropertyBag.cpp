/*
 * Keeps a control's named settings as JSON values in a list, matching names without regard to
 * letter case. writeProperty first compares the value with its default through sameValue and drops
 * the entry when they match; otherwise encode turns the QVariant into JSON. readProperty finds the
 * entry through indexOf and turns it back with decode, giving the default when decode returns
 * nullopt. fromJson and fromJsonText store the JSON as it comes without decoding it, so a value
 * that cannot be read only shows up at read time, as the default.
 */
#include "PropertyBag.h"

#include "Money.h"
#include "NumberText.h"

#include <QColor>
#include <QDate>
#include <QFont>
#include <QJsonDocument>

#include <cmath>

namespace {

const QString EmptyKey = QStringLiteral("empty");
const QString DoubleKey = QStringLiteral("double");
const QString MoneyKey = QStringLiteral("money");
const QString DateKey = QStringLiteral("date");
const QString FontKey = QStringLiteral("font");

// Bool is not in this list, so booleans take their own branches in sameValue and encode rather
// than being treated as 0 or 1.
bool isInteger(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Char:
        return true;
    default:
        return false;
    }
}

bool isMoney(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<Money>();
}

// Money counts as a number here, so sameValue's mixed-number branch also compares Money with plain
// numbers.
bool isNumber(const QVariant &value)
{
    const int type = value.typeId();
    return isInteger(type) || type == QMetaType::Double || type == QMetaType::Float
        || isMoney(value);
}

// A stored Null is a variant holding nullptr, as decode builds it; this is distinct from an
// invalid (unset) variant.
bool isNull(const QVariant &value)
{
    return value.typeId() == QMetaType::Nullptr;
}

// The numeric reading of a variant: numbers as themselves, texts in the Brazilian convention.
std::optional<double> numberOf(const QVariant &value)
{
    if (isMoney(value))
        return value.value<Money>().toDouble();
    if (isNumber(value))
        return value.toDouble();
    // Types other than numbers and texts give nullopt, so sameValue finds them unequal to any
    // number.
    if (value.typeId() == QMetaType::QString)
        return NumberText::readDouble(value.toString());
    return std::nullopt;
}

// Builds the one-key object that decode recognises by counting its keys and reading the single key
// as the kind.
QJsonObject tagged(const QString &kind, const QJsonValue &value)
{
    return QJsonObject { { kind, value } };
}

QJsonObject fontObject(const QFont &font)
{
    return QJsonObject { { QStringLiteral("family"), font.family() },
        { QStringLiteral("pointSize"), font.pointSizeF() }, { QStringLiteral("bold"), font.bold() },
        { QStringLiteral("italic"), font.italic() },
        { QStringLiteral("underline"), font.underline() },
        { QStringLiteral("strikeOut"), font.strikeOut() } };
}

// Missing keys read as an empty family and false flags. The size is set only when it is positive
// and finite; otherwise the QFont keeps its default size.
std::optional<QFont> fontFrom(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    QFont font(object.value(QStringLiteral("family")).toString());
    const double size = object.value(QStringLiteral("pointSize")).toDouble();
    if (size > 0 && std::isfinite(size))
        font.setPointSizeF(size);
    font.setBold(object.value(QStringLiteral("bold")).toBool());
    font.setItalic(object.value(QStringLiteral("italic")).toBool());
    font.setUnderline(object.value(QStringLiteral("underline")).toBool());
    font.setStrikeOut(object.value(QStringLiteral("strikeOut")).toBool());
    return font;
}

} // namespace

// A stored {"empty": true} decodes to an invalid QVariant, which is returned as the value instead
// of the default. For example, after writeProperty("X", QVariant(), 5), reading "X" with default 5
// gives an invalid variant.
QVariant PropertyBag::readProperty(const QString &name, const QVariant &defaultValue) const
{
    const qsizetype at = indexOf(name);
    if (at < 0)
        return defaultValue;
    const auto value = decode(m_entries.at(at).value);
    return value ? *value : defaultValue;
}

// For example, writeProperty("Width", "0", 0) finds the text "0" equal to 0 and stores nothing. A
// replacement keeps the entry's place in the list but takes the new name's letter case.
void PropertyBag::writeProperty(
    const QString &name, const QVariant &value, const QVariant &defaultValue)
{
    const qsizetype at = indexOf(name);
    if (sameValue(value, defaultValue)) {
        if (at >= 0)
            m_entries.removeAt(at);
        return;
    }
    if (at >= 0)
        m_entries[at] = Entry { name, encode(value) };
    else
        m_entries.append(Entry { name, encode(value) });
}

bool PropertyBag::contains(const QString &name) const
{
    return indexOf(name) >= 0;
}

void PropertyBag::remove(const QString &name)
{
    const qsizetype at = indexOf(name);
    if (at >= 0)
        m_entries.removeAt(at);
}

// Replacements happen in place, so each name keeps the position where it was first written.
QStringList PropertyBag::names() const
{
    QStringList result;
    result.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        result.append(entry.name);
    return result;
}

// QJsonObject keeps its keys sorted, so the write order shown by names() is not kept through JSON.
// Entries never differ only by case, so no insert overwrites another entry.
QJsonObject PropertyBag::toJson() const
{
    QJsonObject object;
    for (const Entry &entry : m_entries)
        object.insert(entry.name, entry.value);
    return object;
}

// Values are copied as raw JSON; decoding waits until readProperty. "Later" follows the object's
// own key order.
PropertyBag PropertyBag::fromJson(const QJsonObject &object)
{
    PropertyBag bag;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Two names that differ only in case are one property: the later one wins.
        const qsizetype at = bag.indexOf(it.key());
        if (at >= 0)
            bag.m_entries[at] = Entry { it.key(), it.value() };
        else
            bag.m_entries.append(Entry { it.key(), it.value() });
    }
    return bag;
}

QByteArray PropertyBag::toJsonText() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Indented);
}

// Both a parse error and valid JSON that is not an object, such as an array, give nullopt.
std::optional<PropertyBag> PropertyBag::fromJsonText(QByteArrayView text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return fromJson(document.object());
}

// The order of the checks matters. Null and Bool are settled before the number branch, so true
// never equals 1 and null never equals 0. Two Money values compare exactly, while Money against a
// double compares by double. A number against a text that does not read as a number is unequal.
bool PropertyBag::sameValue(const QVariant &a, const QVariant &b)
{
    // Empty equals the empty text and zero, as an unset variant does.
    if (!a.isValid() || !b.isValid()) {
        if (!a.isValid() && !b.isValid())
            return true;
        const QVariant &other = a.isValid() ? a : b;
        if (other.typeId() == QMetaType::QString)
            return other.toString().isEmpty();
        if (isNumber(other))
            return numberOf(other) == 0.0;
        return false;
    }
    if (isNull(a) || isNull(b))
        return isNull(a) && isNull(b);
    if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool)
        return a.typeId() == b.typeId() && a.toBool() == b.toBool();
    if (isMoney(a) && isMoney(b))
        return a.value<Money>() == b.value<Money>();
    if (isNumber(a) || isNumber(b)) {
        const auto x = numberOf(a);
        const auto y = numberOf(b);
        return x && y && *x == *y;
    }
    if (a.typeId() == QMetaType::QFont && b.typeId() == QMetaType::QFont)
        return a.value<QFont>() == b.value<QFont>();
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    // The remaining pairs, such as dates or mixed non-numeric types, fall back to QVariant's own
    // equality.
    return a == b;
}

QJsonValue PropertyBag::encode(const QVariant &value)
{
    // Tagging an unset value lets it round-trip as an invalid variant. A missing name would read
    // as the default instead.
    if (!value.isValid())
        return tagged(EmptyKey, true);
    if (isNull(value))
        return QJsonValue(QJsonValue::Null);
    if (isMoney(value))
        return tagged(MoneyKey, value.value<Money>().toText());
    const int type = value.typeId();
    if (type == QMetaType::Bool)
        return value.toBool();
    // Unsigned values above the qint64 maximum are stored as double text and read back as a
    // double, not a whole number.
    if (type == QMetaType::ULongLong || type == QMetaType::ULong) {
        const qulonglong number = value.toULongLong();
        if (number > qulonglong(std::numeric_limits<qint64>::max()))
            return tagged(DoubleKey, QString::number(double(number), 'g', 17));
        return qint64(number);
    }
    if (isInteger(type))
        return value.toLongLong();
    if (type == QMetaType::Double || type == QMetaType::Float)
        // As text, so that every double (and NaN or infinity) comes back exactly.
        return tagged(DoubleKey, QString::number(value.toDouble(), 'g', 17));
    // An invalid date gives an empty text. decode rejects that text, so it reads back as the
    // default.
    if (type == QMetaType::QDate)
        return tagged(DateKey, value.toDate().toString(Qt::ISODate));
    if (type == QMetaType::QFont)
        return tagged(FontKey, fontObject(value.value<QFont>()));
    // Alpha is dropped, and the number decodes as a plain int, not a QColor. For example, red 255,
    // green 128, blue 0 gives 255 | 32768 = 33023.
    if (type == QMetaType::QColor) {
        const QColor colour = value.value<QColor>();
        // The colour number of the settings: red in the low byte.
        return qint64(colour.red() | (colour.green() << 8) | (colour.blue() << 16));
    }
    // Any other type is kept by its text form and reads back as a QString.
    return value.toString();
}

std::optional<QVariant> PropertyBag::decode(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QVariant::fromValue(nullptr);
    case QJsonValue::Bool:
        return QVariant(value.toBool());
    case QJsonValue::String:
        return QVariant(value.toString());
    // Whole numbers within the int32 range come back as int and larger ones as qint64. For
    // example, 7 becomes int 7, 5000000000 becomes qint64, and a fractional number becomes a
    // double.
    case QJsonValue::Double: {
        const QVariant number = value.toVariant();
        if (number.typeId() == QMetaType::LongLong) {
            const qint64 whole = number.toLongLong();
            if (whole >= std::numeric_limits<qint32>::min()
                && whole <= std::numeric_limits<qint32>::max())
                return QVariant(qint32(whole));
            return QVariant(whole);
        }
        return QVariant(value.toDouble());
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        // Only a single-key object is a tagged value; an empty object or one with several keys is
        // unreadable.
        if (object.size() != 1)
            return std::nullopt;
        const QString kind = object.begin().key();
        const QJsonValue inner = object.begin().value();
        if (kind == EmptyKey)
            return QVariant();
        // The double tag accepts either a JSON number or text; text that does not parse makes the
        // value unreadable.
        if (kind == DoubleKey) {
            if (inner.isDouble())
                return QVariant(inner.toDouble());
            bool ok = false;
            const double number = inner.toString().toDouble(&ok);
            if (!ok)
                return std::nullopt;
            return QVariant(number);
        }
        if (kind == MoneyKey) {
            const auto money = NumberText::readMoney(inner.toString());
            if (!money)
                return std::nullopt;
            return QVariant::fromValue(*money);
        }
        if (kind == DateKey) {
            const QDate date = QDate::fromString(inner.toString(), Qt::ISODate);
            if (!date.isValid())
                return std::nullopt;
            return QVariant(date);
        }
        if (kind == FontKey) {
            const auto font = fontFrom(inner);
            if (!font)
                return std::nullopt;
            return QVariant::fromValue(*font);
        }
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Linear search; the first case-insensitive match wins. Because every write goes through this
// search, each name is held at most once whatever its case.
qsizetype PropertyBag::indexOf(const QString &name) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
