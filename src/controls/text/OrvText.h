#pragma once

#include "FocusExcursion.h"
#include "OrvTextModel.h"

#include <QFrame>
#include <QRect>
#include <QString>
#include <QVariant>

#include <memory>

class HostServices;
class PropertyBag;
class OrvTextBox;
class QLineEdit;
class QKeyEvent;
class QMouseEvent;
class QPainter;

/// The typed text field: a surface (border, 3D appearance, optional bevel) holding one
/// borderless single-line box named "Text1". The value rules live in OrvTextModel; this widget
/// forwards the box's notifications to it, shows what it says, and adds the layout in twips,
/// the colours, the focus steps, the navigation keys and the persistence of the settings.
///
/// Colours are colour numbers: 24-bit RGB with red in the low byte, or 0x80000000 plus a
/// system colour index. Measures are twips (1/1440 inch), converted at the screen's logical
/// DPI (15 twips per pixel at 96 DPI).
class OrvText : public QFrame
{
    Q_OBJECT
    // The settings a form designer shows and saves (Qt Designer, .ui files).
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(int DataType READ DataType WRITE setDataType)
    Q_PROPERTY(QString TextFormat READ TextFormatPattern WRITE setTextFormatPattern)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE setMaxLength)
    Q_PROPERTY(int Alignment READ Alignment WRITE setAlignment)
    Q_PROPERTY(int CharCase READ CharCase WRITE setCharCase)
    Q_PROPERTY(bool EnterToTab READ EnterToTab WRITE setEnterToTab)

public:
    static constexpr quint32 DefaultBackColor = 16777215; // white
    static constexpr quint32 DefaultBackColorDisabled = 14737632; // light grey
    static constexpr quint32 DefaultForeColor = 0x80000008u; // system window text
    static constexpr quint32 BevelDark = 8421504;
    static constexpr quint32 BevelLight = 16777215;

    /// host: message boxes and the clipboard; nullptr gives the desktop's own (QtHostServices).
    explicit OrvText(QWidget *parent = nullptr, HostServices *host = nullptr);
    /// Shows a value model that another object owns (a window model holding its fields'
    /// models); the model must outlive the widget. The model keeps its settings and its own
    /// host (through which Enter moves the focus); `host` serves the widget's own needs.
    explicit OrvText(OrvTextModel &model, QWidget *parent = nullptr, HostServices *host = nullptr);
    ~OrvText() override;

    OrvTextModel *model() const { return m_model; }
    /// The inner box "Text1".
    QLineEdit *box() const;

    // Value properties (OrvTextModel).
    QString Text() const { return m_model->Text(); }
    void setText(const QString &text) { m_model->setText(text); }
    QVariant Value() const { return m_model->Value(); }
    void setValue(const QVariant &value) { m_model->setValue(value); }
    QVariant TextSQL() const { return m_model->TextSQL(); }
    void setTextSQL(const QVariant &value) { m_model->setTextSQL(value); }
    qint32 DataType() const { return m_model->DataType(); }
    void setDataType(qint32 code) { m_model->setDataType(code); }
    QVariant DefaultValue() const { return m_model->DefaultValue(); }
    void setDefaultValue(const QVariant &value) { m_model->setDefaultValue(value); }
    QVariant TextFormat() const { return m_model->TextFormat(); }
    void setTextFormat(const QVariant &pattern) { m_model->setTextFormat(pattern); }
    /// The display pattern as text (none: empty), as a form designer edits it.
    QString TextFormatPattern() const { return TextFormat().toString(); }
    void setTextFormatPattern(const QString &pattern) { setTextFormat(pattern); }
    qint32 MaxLength() const { return m_model->MaxLength(); }
    void setMaxLength(qint32 length) { m_model->setMaxLength(length); }
    qint32 CharCase() const { return m_model->CharCase(); }
    void setCharCase(qint32 rule) { m_model->setCharCase(rule); }
    bool EnterToTab() const { return m_model->EnterToTab(); }
    void setEnterToTab(bool on) { m_model->setEnterToTab(on); }

    // Appearance.
    quint32 BackColor() const { return m_backColor; }
    /// Paints the box at once, whatever the enabled state.
    void setBackColor(quint32 colour);
    quint32 BackColorDisabled() const { return m_backColorDisabled; }
    void setBackColorDisabled(quint32 colour);
    quint32 ForeColor() const { return m_foreColor; }
    void setForeColor(quint32 colour);
    /// The Enabled setting. QWidget::setEnabled sets it: the state then drives the box, the
    /// surface and the background colour, and "Enabled" is reported.
    bool Enabled() const { return m_enabled; }
    bool B3d() const { return m_b3d; }
    void setB3d(bool on);
    qint16 B3dBevel() const { return m_b3dBevel; }
    void setB3dBevel(qint16 rings);
    qint16 B3dSpace() const { return m_b3dSpace; }
    void setB3dSpace(qint16 space);
    bool B3dInset() const { return m_b3dInset; }
    void setB3dInset(bool on);
    QFont Font() const;
    void setFont(const QFont &font);
    qint16 BorderStyle() const { return m_borderStyle; }
    /// 2 or more gives the single-line border without reporting it.
    void setBorderStyle(qint16 style);
    qint16 Appearance() const { return m_appearance; }
    /// 2 or more is ignored.
    void setAppearance(qint16 appearance);
    qint16 Alignment() const { return m_alignment; }
    void setAlignment(qint16 alignment);
    QString PasswordChar() const { return m_passwordChar; }
    /// Only the first character is kept; an empty string switches the masking off.
    void setPasswordChar(const QString &mask);
    bool AutoSelection() const { return m_autoSelection; }
    void setAutoSelection(bool on);

    // The box.
    bool Locked() const;
    void setLocked(bool on);
    QString ToolTipText() const;
    void setToolTipText(const QString &tip);
    qint32 SelStart() const;
    void setSelStart(qint32 start);
    qint32 SelLength() const;
    void setSelLength(qint32 length);
    QString SelText() const;
    void setSelText(const QString &text);

    // Stored and saved only.
    QString RsName() const { return m_rsName; }
    void setRsName(const QString &name);
    QString RsField() const { return m_rsField; }
    void setRsField(const QString &field);
    bool RsWrite() const { return m_rsWrite; }
    void setRsWrite(bool on);
    qint16 BackStyle() const { return m_backStyle; }
    void setBackStyle(qint16 style);
    QString LinkItem() const { return m_linkItem; }
    void setLinkItem(const QString &item);
    qint16 LinkMode() const { return m_linkMode; }
    void setLinkMode(qint16 mode);
    qint16 LinkTimeout() const { return m_linkTimeout; }
    void setLinkTimeout(qint16 timeout);
    QString LinkTopic() const { return m_linkTopic; }
    void setLinkTopic(const QString &topic);
    qint16 OLEDragMode() const { return m_oleDragMode; }
    void setOLEDragMode(qint16 mode);
    qint16 OLEDropMode() const { return m_oleDropMode; }
    void setOLEDropMode(qint16 mode);
    bool RightToLeft() const { return m_rightToLeft; }
    void setRightToLeft(bool on);

    // Methods.
    /// Gives the box and the surface the Enabled state again and paints the background by its
    /// rule (after a BackColor painted at once).
    void Refresh();
    bool CanPropertyChange(const QString &PropertyName) const;
    void LinkExecute(const QString &Command);
    void LinkPoke() { }
    void LinkRequest() { }
    void LinkSend() { }
    void OLEDrag() { }

    // Persistence: a new control, a saved control loaded, the control saved.
    void InitProperties();
    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag);
    /// Every saved setting, the model's among the field's own, in the order they are saved.
    static PropertyTable<OrvText> properties();

    /// The text the designer shows for one of the field's own properties; empty for others.
    static QString propertyDescription(const QString &name);
    /// A colour number as a colour: RGB with red in the low byte, or a system colour.
    static QColor colourOf(quint32 number);

    /// The box's place on the surface in twips, as the layout computes it (before rounding).
    QRect boxGeometryTwips() const;
    double twipsPerPixelX() const;
    double twipsPerPixelY() const;

Q_SIGNALS:
    void Change();
    void KeyPress(int &KeyAscii);
    void Validate(bool &Cancel);
    void KeyDown(int &KeyCode, int &Shift);
    void MouseDown(int &Button, int &Shift, float &X, float &Y);
    void MouseMove(int &Button, int &Shift, float &X, float &Y);
    void MouseUp(int &Button, int &Shift, float &X, float &Y);
    /// After the field's own steps on entering and leaving (the value is already formatted).
    void GotFocus();
    void LostFocus();
    /// A property the designer must save was assigned.
    void propertyChanged(const QString &name);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class OrvTextBox;
    class FocusHost;

    void setUp(HostServices *host, OrvTextModel *external);
    void boxFocusIn(Qt::FocusReason reason);
    void boxFocusOut(Qt::FocusReason reason);
    /// The field is left: Validate, then the leave steps (or the focus back when refused).
    void leave();
    /// false when the key is consumed.
    bool boxKeyPress(QKeyEvent *event);
    void boxMouse(QMouseEvent *event, int kind);
    /// True once after the field was entered by a click with AutoSelection on: the click's
    /// press must leave the text selected.
    bool takeMouseEntry();
    void moveFocus(bool forward);

    void report(const QString &name);
    /// Reports the setting of Getter under the name the table gives it.
    template <auto Getter> void reportSetting();
    /// The surface and the box enabled or not, without touching the Enabled setting.
    void setSurfaceEnabled(bool on);
    void layoutBox();
    void applyBackground();
    void applyForeColor();
    void applyFrame();
    void drawBevel(QPainter &painter);
    QFont ambientFont() const;

    std::unique_ptr<FocusHost> m_focusHost;
    std::unique_ptr<HostServices> m_ownHost;
    OrvTextModel *m_model = nullptr;
    OrvTextBox *m_box = nullptr;
    class MaskStyle;
    MaskStyle *m_maskStyle = nullptr;

    quint32 m_backColor = DefaultBackColor;
    quint32 m_backColorDisabled = DefaultBackColorDisabled;
    quint32 m_foreColor = DefaultForeColor;
    bool m_enabled = true;
    bool m_adjustingEnabled = false; ///< the field's own enabling steps are under way
    bool m_b3d = false;
    qint16 m_b3dBevel = 1;
    qint16 m_b3dSpace = 1;
    bool m_b3dInset = false;
    qint16 m_borderStyle = 1;
    qint16 m_appearance = 1;
    qint16 m_alignment = 0;
    QString m_passwordChar;
    bool m_autoSelection = true;
    QString m_rsName;
    QString m_rsField;
    bool m_rsWrite = true;
    qint16 m_backStyle = 1;
    QString m_linkItem;
    qint16 m_linkMode = 0;
    qint16 m_linkTimeout = 0;
    QString m_linkTopic;
    qint16 m_oleDragMode = 0;
    qint16 m_oleDropMode = 0;
    bool m_rightToLeft = false;
    bool m_silent = false; ///< loading: assignments are not reported
    bool m_entered = false; ///< the entry steps ran and the field has not been left since
    bool m_mouseEntry = false; ///< entered by a click whose press has not reached the box yet
    FocusExcursion m_excursion; ///< the focus is away for a while (a menu, another window)
};
