#include "OrvTextModel.h"

#include "DateText.h"
#include "DisplayPattern.h"
#include "HostServices.h"
#include "Keys.h"
#include "Money.h"
#include "NumberText.h"
#include "PropertyBag.h"
#include "VariantText.h"

#include <QDate>

namespace {

// A host Change handler that keeps assigning new texts would otherwise recurse without end;
// past this depth the text is still shown but its change handling no longer runs.
constexpr int MaxChangeDepth = 32;

const QString TextName = QStringLiteral("Text");
const QString ValueName = QStringLiteral("Value");
const QString TextSQLName = QStringLiteral("TextSQL");

bool isDigit(int code)
{
    return code >= '0' && code <= '9';
}

} // namespace

OrvTextModel::OrvTextModel(HostServices *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_text(QStringLiteral("Text1"))
    , m_value(0)
    , m_textSQL(0)
    , m_defaultValue(QString())
    , m_textFormat(QString())
{
    // A new field derives its value from the box's initial text.
    UpdateValue();
}

void OrvTextModel::setText(const QString &text)
{
    setBoxText(text);
    if (m_text.trimmed().isEmpty())
        setBoxText(defaultText());
    ApplyFormat();
    // A text the format strips to nothing (a lone "/" in a money field) shows the default as
    // an empty one does: the shown text, set again, then shows the same.
    if (m_text.trimmed().isEmpty() && !text.trimmed().isEmpty()) {
        setBoxText(defaultText());
        ApplyFormat();
    }
    Q_EMIT propertyChanged(TextName);
    UpdateValue();
}

void OrvTextModel::setValue(const QVariant &value)
{
    m_value = value;
    Q_EMIT propertyChanged(ValueName);
}

void OrvTextModel::setTextSQL(const QVariant &value)
{
    m_textSQL = value;
    Q_EMIT propertyChanged(TextSQLName);
}

void OrvTextModel::setDataType(qint32 code)
{
    m_dataType = qMin(code, qint32(Currency));
    Q_EMIT propertyChanged(QStringLiteral("DataType"));
    if (defaultText().trimmed().isEmpty() && m_dataType > String) {
        m_defaultValue = 0;
        Q_EMIT propertyChanged(QStringLiteral("DefaultValue"));
    }
}

void OrvTextModel::setDefaultValue(const QVariant &value)
{
    m_defaultValue = value;
    Q_EMIT propertyChanged(QStringLiteral("DefaultValue"));
}

void OrvTextModel::setTextFormat(const QVariant &pattern)
{
    m_textFormat = pattern;
    Q_EMIT propertyChanged(QStringLiteral("TextFormat"));
}

void OrvTextModel::setMaxLength(qint32 length)
{
    m_maxLength = length;
    Q_EMIT propertyChanged(QStringLiteral("MaxLength"));
}

void OrvTextModel::setCharCase(qint32 rule)
{
    m_charCase = rule;
    Q_EMIT propertyChanged(QStringLiteral("CharCase"));
}

void OrvTextModel::setEnterToTab(bool on)
{
    m_enterToTab = on;
    Q_EMIT propertyChanged(QStringLiteral("EnterToTab"));
}

void OrvTextModel::ReadProperties(const PropertyBag &bag)
{
    const auto read = [&bag](const char *name, const QVariant &defaultValue) {
        return bag.readProperty(QLatin1String(name), defaultValue);
    };
    const QVariant savedValue = read("Value", 0);
    setValue(savedValue);
    setMaxLength(read("MaxLength", 0).toInt());
    // The text as saved: its change handling runs with the settings read so far.
    setBoxText(read("Text", QStringLiteral("Text1")).toString());
    setCharCase(read("CharCase", 0).toInt());
    setTextSQL(read("TextSQL", 0));
    restoreDataType(read("DataType", 0).toInt());
    setEnterToTab(read("EnterToTab", true).toBool());
    setDefaultValue(read("DefaultValue", QString()));
    setTextFormat(read("TextFormat", QString()));
    // The text's change handling above derived a Value before the kind was read; the saved
    // Value stands unless the text reads under the loaded kind.
    setValue(savedValue);
    UpdateValue();
}

void OrvTextModel::setBoxText(const QString &text)
{
    // Assigning the text already shown is no change: this ends the case conversion's
    // re-entry after one level and leaves the caret alone.
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT boxTextChanged(m_text);
    if (m_changeDepth >= MaxChangeDepth)
        return;
    ++m_changeDepth;
    handleChange();
    --m_changeDepth;
}

void OrvTextModel::handleChange()
{
    Q_EMIT Change();
    if (m_charCase == UpperCase)
        setBoxText(m_text.toUpper());
    else if (m_charCase == LowerCase)
        setBoxText(m_text.toLower());
    UpdateValue();
    Q_EMIT propertyChanged(TextName);
    Q_EMIT propertyChanged(TextSQLName);
    Q_EMIT propertyChanged(ValueName);
}

void OrvTextModel::keyPress(int &KeyAscii)
{
    Q_EMIT KeyPress(KeyAscii);

    if (KeyAscii == Keys::Backspace)
        return;
    if (KeyAscii == Keys::Enter) {
        if (m_enterToTab) {
            KeyAscii = 0;
            if (m_host)
                m_host->moveFocus(true);
        }
        return;
    }
    // A text already beyond the limit (assigned or pasted) does not grow by typing either.
    if (m_maxLength > 0 && m_text.size() >= m_maxLength && m_selectionLength == 0) {
        KeyAscii = 0;
        return;
    }

    const int key = KeyAscii;
    switch (m_dataType) {
    case Date:
        if (key != '/' && !isDigit(key))
            KeyAscii = 0;
        break;
    case Long:
        if (key != '-' && !isDigit(key))
            KeyAscii = 0;
        break;
    case Double:
    case Currency:
        if ((key == ',' || key == '.') && m_text.contains(QLatin1Char(',')))
            KeyAscii = 0;
        else if (key == '.')
            KeyAscii = ',';
        else if (key != '-' && key != ',' && !isDigit(key))
            KeyAscii = 0;
        break;
    default:
        // Outside the 16-bit range there is no character to convert.
        if (key > 0 && key <= 0xFFFF) {
            if (m_charCase == UpperCase)
                KeyAscii = QChar(char16_t(key)).toUpper().unicode();
            else if (m_charCase == LowerCase)
                KeyAscii = QChar(char16_t(key)).toLower().unicode();
        }
        break;
    }
}

void OrvTextModel::gotFocus()
{
    RemoveFormat();
}

void OrvTextModel::lostFocus()
{
    if (m_text.trimmed().isEmpty())
        setBoxText(defaultText());
    ApplyFormat();
}

void OrvTextModel::validate(bool &Cancel)
{
    Q_EMIT Validate(Cancel);
}

void OrvTextModel::UpdateValue()
{
    const QString t = m_text;
    switch (m_dataType) {
    case String:
        m_value = t;
        m_textSQL = t;
        break;
    case Date:
        if (const auto date = DateText::read(t))
            m_value = *date;
        m_textSQL = DateText::quoted(t);
        break;
    case Long:
        if (const auto number = NumberText::readLong(t))
            m_value = *number;
        m_textSQL = t;
        break;
    case Double:
        if (const auto number = NumberText::readDouble(t)) {
            m_value = *number;
            m_textSQL = NumberText::invariant(*number);
        }
        break;
    case Currency:
        if (const auto money = NumberText::readMoney(t)) {
            m_value = QVariant::fromValue(*money);
            m_textSQL = NumberText::invariant(*money);
        }
        break;
    default:
        break;
    }
}

void OrvTextModel::RemoveFormat()
{
    if (m_textFormat.toString().trimmed().isEmpty())
        return;
    setBoxText(QString(m_text).remove(QLatin1Char('.')));
    setBoxText(QString(m_text).remove(QLatin1Char('/')));
    if (m_text.startsWith(QLatin1Char('-')) || m_text.endsWith(QLatin1Char('-')))
        return;
    setBoxText(QString(m_text).remove(QLatin1Char('-')));
}

void OrvTextModel::ApplyFormat()
{
    const QString pattern = m_textFormat.toString();
    if (pattern.trimmed().isEmpty() || m_text.trimmed().isEmpty())
        return;
    RemoveFormat();
    setBoxText(DisplayPattern::format(m_text, pattern));
}

QString OrvTextModel::defaultText() const
{
    return VariantText::text(m_defaultValue);
}
