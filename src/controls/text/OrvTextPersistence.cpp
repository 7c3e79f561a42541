// OrvText: the settings of a new control, loading and saving them through a property bag, and
// the designer's descriptions of the field's own properties.
#include "OrvText.h"

#include "AlignmentCode.h"
#include "PropertyBag.h"

#include <QHash>
#include <QLineEdit>

void OrvText::InitProperties()
{
    const bool wasSilent = m_silent;
    m_silent = true;
    m_backColor = DefaultBackColor;
    m_backColorDisabled = DefaultBackColorDisabled;
    m_b3d = false;
    m_b3dBevel = 1;
    m_b3dSpace = 1;
    m_b3dInset = false;
    m_model->setValue(0);
    m_rsName.clear();
    m_rsField.clear();
    m_rsWrite = true;
    m_enabled = true;
    m_backStyle = 1;
    m_linkItem.clear();
    m_linkMode = 0;
    m_linkTimeout = 0;
    m_linkTopic.clear();
    m_model->setMaxLength(0);
    m_oleDragMode = 0;
    m_oleDropMode = 0;
    m_rightToLeft = false;
    m_autoSelection = true;
    m_model->setCharCase(OrvTextModel::NormalCase);
    m_model->setTextSQL(0);
    m_model->restoreDataType(OrvTextModel::String);
    m_model->setEnterToTab(true);
    m_model->setDefaultValue(QString());
    m_model->setTextFormat(QString());
    setSurfaceEnabled(true);
    m_silent = wasSilent;

    m_model->UpdateValue();
    applyForeColor();
    applyBackground();
}

void OrvText::WriteProperties(PropertyBag &bag)
{
    bag.writeProperty(
        QStringLiteral("BackColorDisabled"), m_backColorDisabled, DefaultBackColorDisabled);
    bag.writeProperty(QStringLiteral("BackColor"), m_backColor, DefaultBackColor);
    bag.writeProperty(QStringLiteral("ForeColor"), m_foreColor, DefaultForeColor);
    bag.writeProperty(QStringLiteral("Enabled"), m_enabled, true);
    bag.writeProperty(QStringLiteral("B3d"), m_b3d, false);
    bag.writeProperty(QStringLiteral("B3dBevel"), m_b3dBevel, qint16(1));
    bag.writeProperty(QStringLiteral("B3dSpace"), m_b3dSpace, qint16(1));
    bag.writeProperty(QStringLiteral("B3dInset"), m_b3dInset, false);
    bag.writeProperty(QStringLiteral("Value"), Value(), 0);
    bag.writeProperty(QStringLiteral("RsName"), m_rsName, QString());
    bag.writeProperty(QStringLiteral("RsField"), m_rsField, QString());
    bag.writeProperty(QStringLiteral("RsWrite"), m_rsWrite, true);
    bag.writeProperty(QStringLiteral("Font"), Font(), ambientFont());
    bag.writeProperty(QStringLiteral("BackStyle"), m_backStyle, qint16(1));
    bag.writeProperty(QStringLiteral("BorderStyle"), m_borderStyle, qint16(1));
    bag.writeProperty(QStringLiteral("Alignment"), m_alignment, qint16(0));
    bag.writeProperty(QStringLiteral("Appearance"), m_appearance, qint16(1));
    bag.writeProperty(QStringLiteral("LinkItem"), m_linkItem, QString());
    bag.writeProperty(QStringLiteral("LinkMode"), m_linkMode, qint16(0));
    bag.writeProperty(QStringLiteral("LinkTimeout"), m_linkTimeout, qint16(0));
    bag.writeProperty(QStringLiteral("LinkTopic"), m_linkTopic, QString());
    bag.writeProperty(QStringLiteral("Locked"), Locked(), false);
    bag.writeProperty(QStringLiteral("MaxLength"), MaxLength(), 0);
    bag.writeProperty(QStringLiteral("OLEDragMode"), m_oleDragMode, qint16(0));
    bag.writeProperty(QStringLiteral("OLEDropMode"), m_oleDropMode, qint16(0));
    bag.writeProperty(QStringLiteral("PasswordChar"), m_passwordChar, QString());
    bag.writeProperty(QStringLiteral("RightToLeft"), m_rightToLeft, false);
    bag.writeProperty(QStringLiteral("SelLength"), SelLength(), 0);
    bag.writeProperty(QStringLiteral("SelStart"), SelStart(), 0);
    bag.writeProperty(QStringLiteral("SelText"), SelText(), QString());
    bag.writeProperty(QStringLiteral("Text"), Text(), QStringLiteral("Text1"));
    bag.writeProperty(QStringLiteral("ToolTipText"), ToolTipText(), QString());
    bag.writeProperty(QStringLiteral("AutoSelection"), m_autoSelection, true);
    bag.writeProperty(QStringLiteral("CharCase"), CharCase(), 0);
    bag.writeProperty(QStringLiteral("TextSQL"), TextSQL(), 0);
    bag.writeProperty(QStringLiteral("DataType"), DataType(), 0);
    bag.writeProperty(QStringLiteral("EnterToTab"), EnterToTab(), true);
    bag.writeProperty(QStringLiteral("DefaultValue"), DefaultValue(), QString());
    bag.writeProperty(QStringLiteral("TextFormat"), TextFormat(), QString());

    setSurfaceEnabled(m_enabled);
    m_model->UpdateValue();
    applyBackground();
}

void OrvText::ReadProperties(const PropertyBag &bag)
{
    const auto read = [&bag](const char *name, const QVariant &defaultValue) {
        return bag.readProperty(QLatin1String(name), defaultValue);
    };
    const auto readShort = [&read](const char *name, qint16 defaultValue) {
        return qint16(read(name, defaultValue).toInt());
    };
    const bool wasSilent = m_silent;
    m_silent = true;

    m_backColorDisabled = read("BackColorDisabled", DefaultBackColorDisabled).toUInt();
    m_backColor = read("BackColor", DefaultBackColor).toUInt();
    m_foreColor = read("ForeColor", DefaultForeColor).toUInt();
    applyForeColor();
    m_enabled = read("Enabled", true).toBool();
    setSurfaceEnabled(m_enabled);

    m_b3d = read("B3d", false).toBool();
    m_b3dBevel = readShort("B3dBevel", 1);
    m_b3dSpace = readShort("B3dSpace", 1);
    m_b3dInset = read("B3dInset", false).toBool();
    m_rsName = read("RsName", QString()).toString();
    m_rsField = read("RsField", QString()).toString();
    m_rsWrite = read("RsWrite", true).toBool();

    const QVariant font = read("Font", ambientFont());
    box()->setFont(
        font.metaType() == QMetaType::fromType<QFont>() ? font.value<QFont>() : ambientFont());
    m_backStyle = readShort("BackStyle", 1);
    m_borderStyle = readShort("BorderStyle", 1); // as saved, unclamped
    applyFrame();

    const bool surfaceEnabled = QFrame::isEnabled();
    setSurfaceEnabled(true);
    const qint16 alignment = readShort("Alignment", 0);
    if (const std::optional<Qt::Alignment> horizontal = AlignmentCode::horizontal(alignment)) {
        m_alignment = alignment;
        box()->setAlignment(*horizontal | Qt::AlignVCenter);
    }
    setSurfaceEnabled(surfaceEnabled);

    m_appearance = readShort("Appearance", 1);
    applyFrame();
    m_linkItem = read("LinkItem", QString()).toString();
    m_linkMode = readShort("LinkMode", 0);
    m_linkTimeout = readShort("LinkTimeout", 0);
    m_linkTopic = read("LinkTopic", QString()).toString();
    box()->setReadOnly(read("Locked", false).toBool());
    m_oleDragMode = readShort("OLEDragMode", 0);
    m_oleDropMode = readShort("OLEDropMode", 0);

    setPasswordChar(read("PasswordChar", QString()).toString());
    m_rightToLeft = read("RightToLeft", false).toBool();
    setSelLength(read("SelLength", 0).toInt());
    setSelStart(read("SelStart", 0).toInt());
    const QString selected = read("SelText", QString()).toString();
    if (!selected.isEmpty() || box()->hasSelectedText())
        box()->insert(selected);

    // The value, the length, the text and the rules that read it are the model's.
    m_model->ReadProperties(bag);

    box()->setToolTip(read("ToolTipText", QString()).toString());
    m_autoSelection = read("AutoSelection", true).toBool();

    m_silent = wasSilent;
    // Derived once more now that the load is over, so that the change is reported.
    m_model->UpdateValue();
    layoutBox();
    update();
}

QString OrvText::propertyDescription(const QString &name)
{
    static const QHash<QString, QString> descriptions {
        { QStringLiteral("datatype"),
            QStringLiteral("0=String, 1=Date, 2=Long or Int,3=Double, 4=Currency") },
        { QStringLiteral("charcase"), QStringLiteral("0=Normal, 1=UperCase, 2=LowerCase") },
        { QStringLiteral("entertotab"),
            QStringLiteral("If true, the ENTER key is swapped with TAB key") },
        { QStringLiteral("defaultvalue"),
            QStringLiteral("The default value when the text propertye is empty. ") },
        { QStringLiteral("textformat"),
            QStringLiteral("The format that the text will be displayed") },
        { QStringLiteral("textsql"),
            QStringLiteral("If the text property has a numeric value, the textvalue will be a "
                           "convertion of numeric to string.") },
        { QStringLiteral("autoselection"),
            QStringLiteral("Return or set a value that indicate wheter the text is selected when "
                           "the control receives the focus") },
    };
    return descriptions.value(name.toLower());
}
