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
    reportSetting<&OrvTextModel::Text>();
    UpdateValue();
}

void OrvTextModel::setValue(const QVariant &value)
{
    m_value = value;
    reportSetting<&OrvTextModel::Value>();
}

void OrvTextModel::setTextSQL(const QVariant &value)
{
    m_textSQL = value;
    reportSetting<&OrvTextModel::TextSQL>();
}

void OrvTextModel::setDataType(qint32 code)
{
    m_dataType = qMin(code, qint32(Currency));
    reportSetting<&OrvTextModel::DataType>();
    if (defaultText().trimmed().isEmpty() && m_dataType > String) {
        m_defaultValue = 0;
        reportSetting<&OrvTextModel::DefaultValue>();
    }
}

void OrvTextModel::setDefaultValue(const QVariant &value)
{
    m_defaultValue = value;
    reportSetting<&OrvTextModel::DefaultValue>();
}

void OrvTextModel::setTextFormat(const QVariant &pattern)
{
    m_textFormat = pattern;
    reportSetting<&OrvTextModel::TextFormat>();
}

void OrvTextModel::setMaxLength(qint32 length)
{
    m_maxLength = length;
    reportSetting<&OrvTextModel::MaxLength>();
}

void OrvTextModel::setCharCase(qint32 rule)
{
    m_charCase = rule;
    reportSetting<&OrvTextModel::CharCase>();
}

void OrvTextModel::setEnterToTab(bool on)
{
    m_enterToTab = on;
    reportSetting<&OrvTextModel::EnterToTab>();
}

template <auto Getter> void OrvTextModel::reportSetting()
{
    Q_EMIT propertyChanged(ControlProperties::nameOf<Getter>(properties()));
}

PropertyTable<OrvTextModel> OrvTextModel::properties()
{
    using namespace ControlProperties;
    using M = OrvTextModel;
    static const ControlProperty<M> table[] = {
        entry<&M::Value, &M::setValue>(QLatin1String("Value"), 0),
        entry<&M::MaxLength, &M::setMaxLength>(QLatin1String("MaxLength"), 0),
        // The text as saved: its change handling runs with the settings read so far.
        entry<&M::Text, &M::setBoxText>(QLatin1String("Text"), QStringLiteral("Text1")),
        entry<&M::CharCase, &M::setCharCase>(QLatin1String("CharCase"), 0),
        entry<&M::TextSQL, &M::setTextSQL>(QLatin1String("TextSQL"), 0),
        { QLatin1String("DataType"), key<&M::DataType>(),
            [](const M &m) { return QVariant(m.DataType()); },
            [](M &m, const QVariant &value, const QVariant &) { m.restoreDataType(value.toInt()); },
            0 },
        entry<&M::EnterToTab, &M::setEnterToTab>(QLatin1String("EnterToTab"), true),
        entry<&M::DefaultValue, &M::setDefaultValue>(QLatin1String("DefaultValue"), QString()),
        entry<&M::TextFormat, &M::setTextFormat>(QLatin1String("TextFormat"), QString()),
    };
    return table;
}

void OrvTextModel::ReadProperties(const PropertyBag &bag)
{
    ControlProperties::readProperties(properties(), *this, bag);
    // The text's change handling derived a Value before the kind was read; the saved Value
    // stands unless the text reads under the loaded kind.
    const ControlProperty<OrvTextModel> &value
        = *ControlProperties::find<&OrvTextModel::Value>(properties());
    setValue(bag.readProperty(value.name, value.defaultValue));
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
    reportSetting<&OrvTextModel::Text>();
    reportSetting<&OrvTextModel::TextSQL>();
    reportSetting<&OrvTextModel::Value>();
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
