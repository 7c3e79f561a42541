#pragma once

#include "ControlProperty.h"

#include <QObject>
#include <QString>
#include <QVariant>

class HostServices;
class PropertyBag;

/// The value logic of the typed text field OrvText, without any widget.
///
/// The model holds the text of the inner box Text1 and, beside it, the typed value (Value) and
/// its SQL form (TextSQL), both derived from the text after every change of it. It is driven
/// by plain calls that stand for the inner box's notifications: setBoxText() (the text changed,
/// by typing, pasting or an assignment of the model itself), keyPress() (a character was
/// typed), gotFocus(), lostFocus() and validate(). The widget mirrors the box text through
/// boxTextChanged() and keeps the selection length up to date.
class OrvTextModel : public QObject
{
    Q_OBJECT

public:
    /// Codes of DataType ("0=String, 1=Date, 2=Long or Int,3=Double, 4=Currency").
    enum DataKind : qint32 { String = 0, Date = 1, Long = 2, Double = 3, Currency = 4 };
    /// Codes of CharCase ("0=Normal, 1=UperCase, 2=LowerCase").
    enum CaseRule : qint32 { NormalCase = 0, UpperCase = 1, LowerCase = 2 };

    /// host may be nullptr: Enter then discards the character without moving the focus.
    explicit OrvTextModel(HostServices *host = nullptr, QObject *parent = nullptr);

    // Properties. Each setter reports the property's name through propertyChanged().

    QString Text() const { return m_text; }
    /// Puts the text into the box; a blank text becomes DefaultValue; then formats it with
    /// TextFormat and derives Value and TextSQL.
    void setText(const QString &text);

    QVariant Value() const { return m_value; }
    /// Stores the value as given; the text is untouched and its next change replaces it.
    void setValue(const QVariant &value);

    QVariant TextSQL() const { return m_textSQL; }
    void setTextSQL(const QVariant &value);

    qint32 DataType() const { return m_dataType; }
    /// A code above 4 is stored as 4; a blank DefaultValue becomes the integer 0 for a kind
    /// other than String. Text, Value and TextSQL are not recomputed.
    void setDataType(qint32 code);
    /// The code as saved, for loading a stored control: no clamping, no default, no report.
    void restoreDataType(qint32 code) { m_dataType = code; }

    QVariant DefaultValue() const { return m_defaultValue; }
    void setDefaultValue(const QVariant &value);

    QVariant TextFormat() const { return m_textFormat; }
    /// The current text is formatted anew only at the next leave or assignment of Text.
    void setTextFormat(const QVariant &pattern);

    qint32 MaxLength() const { return m_maxLength; }
    /// Enforced on typing only; assigned or pasted text may be longer. 0 means no limit.
    void setMaxLength(qint32 length);

    qint32 CharCase() const { return m_charCase; }
    void setCharCase(qint32 rule);

    bool EnterToTab() const { return m_enterToTab; }
    void setEnterToTab(bool on);

    /// Restores the field's saved settings: its value, length, text, case rule, SQL form, kind,
    /// Enter rule, default and format, in the order they are kept (the text's change handling
    /// runs with the settings read before it); a missing key gives its default. The saved
    /// value stands unless the text reads under the loaded kind.
    void ReadProperties(const PropertyBag &bag);
    /// The settings the model holds, each with the name it is saved and reported under and
    /// its default, in the order they are loaded; the field's table (OrvText) takes them.
    static PropertyTable<OrvTextModel> properties();

    // The inner box.

    /// The box's text becomes text: typed, pasted, or assigned by the model itself. When it
    /// differs from the text shown, boxTextChanged() is emitted and the change handling runs;
    /// the very text already shown changes nothing.
    void setBoxText(const QString &text);

    /// Length of the box's selection, kept up to date by the widget (0: nothing selected).
    int selectionLength() const { return m_selectionLength; }
    void setSelectionLength(int length) { m_selectionLength = qMax(0, length); }

    // Notifications of the inner box.

    /// The key filter for one typed character. Raises KeyPress first; on return KeyAscii is
    /// the character to insert, 0 when the character is discarded.
    void keyPress(int &KeyAscii);
    /// The box got the focus: the display formatting is stripped.
    void gotFocus();
    /// The box lost the focus: a blank text becomes the default, then the text is formatted.
    void lostFocus();
    /// The box is being validated: passed on to the host as Validate.
    void validate(bool &Cancel);

    // Steps the widget and the persistence call.

    /// Derives Value and TextSQL from the text; a conversion that fails leaves its item as it was.
    void UpdateValue();
    /// Strips display formatting ("." and "/", and "-" unless leading or trailing).
    void RemoveFormat();
    /// Formats the text with TextFormat.
    void ApplyFormat();

    /// DefaultValue as the text that replaces a blank one (the integer 0 gives "0").
    QString defaultText() const;

Q_SIGNALS:
    /// First step of the handling of every change of the text, before Value is derived.
    void Change();
    /// First step of the key filter; the host may alter or zero KeyAscii.
    void KeyPress(int &KeyAscii);
    /// The box is being validated; a host that sets Cancel keeps the focus in the field.
    void Validate(bool &Cancel);

    /// A property the designer must save was assigned (or derived anew).
    void propertyChanged(const QString &name);
    /// The box's text is now text: the widget shows it.
    void boxTextChanged(const QString &text);

private:
    void handleChange();
    /// Reports the setting of Getter under the name the table gives it.
    template <auto Getter> void reportSetting();

    HostServices *m_host = nullptr;
    QString m_text;
    QVariant m_value;
    QVariant m_textSQL;
    QVariant m_defaultValue;
    QVariant m_textFormat;
    qint32 m_dataType = String;
    qint32 m_maxLength = 0;
    qint32 m_charCase = NormalCase;
    bool m_enterToTab = true;
    int m_selectionLength = 0;
    int m_changeDepth = 0;
};
