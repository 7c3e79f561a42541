/*
 * Turns a QVariant into the text the controls show: empty when invalid or null, Money by its own
 * text, then by meta type id a fixed set of Brazilian forms. Any other type falls back to
 * QVariant::toString. numberText writes doubles and floats in fixed notation with "," as the
 * decimal point.
 */
#include "VariantText.h"

#include "Money.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <charconv>
#include <cmath>

namespace {

/// The shortest digits that read back as the same value, never in exponent form.
template <typename Number> QString numberText(Number value)
{
    if (!std::isfinite(value))
        return QString::number(double(value));
    // The fixed form has the shortest round-trip digits of the argument's own type, so a float 0.1
    // gives "0.1" rather than the digits of its widening to double.
    char digits[400]; // the longest fixed form of a double (about 330 characters) fits
    const std::to_chars_result written
        = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
    // If the fixed text does not fit, Qt's shortest form is used instead, and that form may carry
    // an exponent.
    if (written.ec != std::errc())
        return QString::number(double(value), 'g', QLocale::FloatingPointShortest);
    QString text = QString::fromLatin1(digits, written.ptr - digits);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

} // namespace

namespace VariantText {

QString text(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    // Money is a user type, so it is checked before the switch on built-in ids.
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>().toText();
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
        return numberText(value.toDouble());
    case QMetaType::Float:
        return numberText(value.toFloat());
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        // Only a time of exactly midnight drops the time part; 00:00:01 keeps it.
        if (moment.time() == QTime(0, 0))
            return moment.date().toString(QStringLiteral("dd/MM/yyyy"));
        return moment.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

} // namespace VariantText
