// OrvText: the settings of a new control, loading and saving them through a property bag, and
// the designer's descriptions of the field's own properties.
#include "OrvText.h"

#include "AlignmentCode.h"
#include "PropertyBag.h"

#include <QHash>
#include <QLineEdit>

// Gives a new control its default settings. m_silent is raised for all the assignments and then
// set back to the value it had, not simply cleared, so a call made inside another silent step
// stays silent. Value and TextSQL start as the integer 0, not as text.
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
    // restoreDataType, not setDataType: the code is stored without clamping or a report, and
    // DefaultValue is left alone. DefaultValue is then assigned a blank string on the next lines.
    m_model->restoreDataType(OrvTextModel::String);
    m_model->setEnterToTab(true);
    m_model->setDefaultValue(QString());
    m_model->setTextFormat(QString());
    setSurfaceEnabled(true);
    m_silent = wasSilent;

    // Runs only once m_silent is back to the caller's value, so that Value and TextSQL are derived
    // from the text the box holds and reported. A conversion that fails keeps the 0 assigned
    // above.
    m_model->UpdateValue();
    applyForeColor();
    applyBackground();
}

// The field's persisted settings. Each entry has a saved name, a key, a getter, a setter taking
// the loaded value, and a default. An optional last function gives a default that depends on the
// control. The array order is the order in which settings are written and read.
PropertyTable<OrvText> OrvText::properties()
{
    using namespace ControlProperties;
    using F = OrvText;
    using M = OrvTextModel;
    // Member pointer through which the forwarded entries reach the model's getters and setters.
    // Those entries are loaded by OrvTextModel::ReadProperties, as ReadProperties below does.
    constexpr auto model = &F::m_model;
    // Built once; every call of properties() returns the same static array.
    static const ControlProperty<F> table[] = {
        member<&F::BackColorDisabled, &F::m_backColorDisabled>(
            QLatin1String("BackColorDisabled"), DefaultBackColorDisabled),
        member<&F::BackColor, &F::m_backColor>(QLatin1String("BackColor"), DefaultBackColor),
        { QLatin1String("ForeColor"), key<&F::ForeColor>(),
            [](const F &f) { return QVariant(f.m_foreColor); },
            [](F &f, const QVariant &value, const QVariant &) {
                // Stored as an unsigned colour value and applied to the box at once.
                f.m_foreColor = value.toUInt();
                f.applyForeColor();
            },
            DefaultForeColor },
        { QLatin1String("Enabled"), key<&F::Enabled>(),
            [](const F &f) { return QVariant(f.m_enabled); },
            [](F &f, const QVariant &value, const QVariant &) {
                f.m_enabled = value.toBool();
                // The saved flag and the surface's enabled state are kept together.
                // setSurfaceEnabled alone would leave Enabled() reporting the old flag.
                f.setSurfaceEnabled(f.m_enabled);
            },
            true },
        member<&F::B3d, &F::m_b3d>(QLatin1String("B3d"), false),
        member<&F::B3dBevel, &F::m_b3dBevel>(QLatin1String("B3dBevel"), qint16(1)),
        member<&F::B3dSpace, &F::m_b3dSpace>(QLatin1String("B3dSpace"), qint16(1)),
        member<&F::B3dInset, &F::m_b3dInset>(QLatin1String("B3dInset"), false),
        loadedApart(forwarded<&M::Value, model>()),
        member<&F::RsName, &F::m_rsName>(QLatin1String("RsName"), QString()),
        member<&F::RsField, &F::m_rsField>(QLatin1String("RsField"), QString()),
        member<&F::RsWrite, &F::m_rsWrite>(QLatin1String("RsWrite"), true),
        // The default is the font of the window around the field; a saved font that is no
        // font gives it too.
        { QLatin1String("Font"), key<&F::Font>(), [](const F &f) { return QVariant(f.Font()); },
            [](F &f, const QVariant &value, const QVariant &) {
                // A saved value whose type is not QFont, including an absent one, gives the
                // surrounding window's font. That is also the default, computed per control by the
                // function below, since the fixed default is empty.
                f.box()->setFont(value.metaType() == QMetaType::fromType<QFont>()
                        ? value.value<QFont>()
                        : f.ambientFont());
            },
            {}, [](const F &f) { return QVariant(f.ambientFont()); } },
        member<&F::BackStyle, &F::m_backStyle>(QLatin1String("BackStyle"), qint16(1)),
        // As saved, unclamped.
        { QLatin1String("BorderStyle"), key<&F::BorderStyle>(),
            [](const F &f) { return QVariant(f.m_borderStyle); },
            [](F &f, const QVariant &value, const QVariant &) {
                f.m_borderStyle = qint16(value.toInt());
                f.applyFrame();
            },
            qint16(1) },
        // An alignment that is none is left out; the box takes it while enabled.
        { QLatin1String("Alignment"), key<&F::Alignment>(),
            [](const F &f) { return QVariant(f.m_alignment); },
            [](F &f, const QVariant &value, const QVariant &) {
                // The box takes the alignment only while enabled, so the surface is enabled for
                // the assignment and then set back to the state read here.
                const bool surfaceEnabled = f.QFrame::isEnabled();
                f.setSurfaceEnabled(true);
                const qint16 alignment = qint16(value.toInt());
                // A code for which AlignmentCode::horizontal gives no value changes neither
                // m_alignment nor the box. The vertical part is always centred.
                if (const auto horizontal = AlignmentCode::horizontal(alignment)) {
                    f.m_alignment = alignment;
                    f.box()->setAlignment(*horizontal | Qt::AlignVCenter);
                }
                f.setSurfaceEnabled(surfaceEnabled);
            },
            qint16(0) },
        { QLatin1String("Appearance"), key<&F::Appearance>(),
            [](const F &f) { return QVariant(f.m_appearance); },
            [](F &f, const QVariant &value, const QVariant &) {
                f.m_appearance = qint16(value.toInt());
                f.applyFrame();
            },
            qint16(1) },
        member<&F::LinkItem, &F::m_linkItem>(QLatin1String("LinkItem"), QString()),
        member<&F::LinkMode, &F::m_linkMode>(QLatin1String("LinkMode"), qint16(0)),
        member<&F::LinkTimeout, &F::m_linkTimeout>(QLatin1String("LinkTimeout"), qint16(0)),
        member<&F::LinkTopic, &F::m_linkTopic>(QLatin1String("LinkTopic"), QString()),
        { QLatin1String("Locked"), key<&F::Locked>(),
            [](const F &f) { return QVariant(f.Locked()); },
            [](F &f, const QVariant &value, const QVariant &) {
                // Kept only as the box's read-only flag; the getter reads it back from the box.
                f.box()->setReadOnly(value.toBool());
            },
            false },
        loadedApart(forwarded<&M::MaxLength, model>()),
        member<&F::OLEDragMode, &F::m_oleDragMode>(QLatin1String("OLEDragMode"), qint16(0)),
        member<&F::OLEDropMode, &F::m_oleDropMode>(QLatin1String("OLEDropMode"), qint16(0)),
        entry<&F::PasswordChar, &F::setPasswordChar>(QLatin1String("PasswordChar"), QString()),
        member<&F::RightToLeft, &F::m_rightToLeft>(QLatin1String("RightToLeft"), false),
        entry<&F::SelLength, &F::setSelLength>(QLatin1String("SelLength"), 0),
        entry<&F::SelStart, &F::setSelStart>(QLatin1String("SelStart"), 0),
        { QLatin1String("SelText"), key<&F::SelText>(),
            [](const F &f) { return QVariant(f.SelText()); },
            [](F &f, const QVariant &value, const QVariant &) {
                const QString selected = value.toString();
                // QLineEdit::insert replaces the selection with the text. An empty value with
                // nothing selected therefore does nothing, while an empty value over a selection
                // deletes it.
                if (!selected.isEmpty() || f.box()->hasSelectedText())
                    f.box()->insert(selected);
            },
            QString() },
        loadedApart(forwarded<&M::Text, model>()),
        { QLatin1String("ToolTipText"), key<&F::ToolTipText>(),
            [](const F &f) { return QVariant(f.ToolTipText()); },
            [](F &f, const QVariant &value, const QVariant &) {
                f.box()->setToolTip(value.toString());
            },
            QString() },
        member<&F::AutoSelection, &F::m_autoSelection>(QLatin1String("AutoSelection"), true),
        loadedApart(forwarded<&M::CharCase, model>()),
        loadedApart(forwarded<&M::TextSQL, model>()),
        loadedApart(forwarded<&M::DataType, model>()),
        loadedApart(forwarded<&M::EnterToTab, model>()),
        loadedApart(forwarded<&M::DefaultValue, model>()),
        loadedApart(forwarded<&M::TextFormat, model>()),
    };
    return table;
}

void OrvText::WriteProperties(PropertyBag &bag)
{
    // Every table entry is written through its getter, including the model's entries. Afterwards
    // the enabled state, Value and TextSQL, and the background are applied again from the fields.
    ControlProperties::writeProperties(properties(), *this, bag);

    setSurfaceEnabled(m_enabled);
    m_model->UpdateValue();
    applyBackground();
}

void OrvText::ReadProperties(const PropertyBag &bag)
{
    const bool wasSilent = m_silent;
    m_silent = true;
    // The field's own entries are read first. The model then loads its settings in its own order,
    // with the text's change handling running as it goes.
    ControlProperties::readProperties(properties(), *this, bag);
    // The value, the length, the text and the rules that read it are the model's, loaded
    // with its own steps.
    m_model->ReadProperties(bag);

    m_silent = wasSilent;
    // Derived once more now that the load is over, so that the change is reported.
    m_model->UpdateValue();
    // The box is laid out again and the control repainted once, after every setting is in place,
    // rather than after each setting.
    layoutBox();
    update();
}

QString OrvText::propertyDescription(const QString &name)
{
    // Keys are lowercase and only these seven properties have a description.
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
    // The name is lowercased, so "DataType" and "DATATYPE" both find "datatype". Any other name
    // gives an empty string.
    return descriptions.value(name.toLower());
}
