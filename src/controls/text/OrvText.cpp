#include "OrvText.h"

#include "BoxSelection.h"

#include "AlignmentCode.h"
#include "ColourNumber.h"
#include "FocusExcursion.h"
#include "HostServices.h"
#include "Keys.h"
#include "QtHostServices.h"
#include "Twips.h"
#include "WindowsKey.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScopedValueRollback>
#include <QTimer>

#include <cmath>
#include <utility>

namespace {

// Mouse kinds handed from the box to the control.
constexpr int MousePress = 0;
constexpr int MouseMoveKind = 1;
constexpr int MouseRelease = 2;

// The character a key press types, as the key filter sees it; -1 for none. Tab moves the
// focus and is never a character here.
int characterOf(const QKeyEvent *event)
{
    const int typed = WindowsKey::keyAscii(event);
    return typed == 0 || typed == Keys::Tab ? -1 : typed;
}

// One-pixel line that covers its start point and stops short of its end point.
void drawRun(QPainter &painter, int x1, int y1, int x2, int y2, const QColor &colour)
{
    if (y1 == y2) {
        if (x2 > x1)
            painter.fillRect(QRect(x1, y1, x2 - x1, 1), colour);
        else if (x2 < x1)
            painter.fillRect(QRect(x2 + 1, y1, x1 - x2, 1), colour);
    } else if (x1 == x2) {
        if (y2 > y1)
            painter.fillRect(QRect(x1, y1, 1, y2 - y1), colour);
        else
            painter.fillRect(QRect(x1, y2 + 1, 1, y1 - y2), colour);
    }
}

} // namespace

/// The inner box: a borderless QLineEdit that hands its notifications to the control first.
class OrvTextBox : public QLineEdit
{
public:
    explicit OrvTextBox(OrvText *owner)
        : QLineEdit(owner)
        , m_owner(owner)
    {
    }
    void detach() { m_owner = nullptr; }

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        QLineEdit::focusInEvent(event);
        if (m_owner)
            m_owner->boxFocusIn(event->reason());
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        if (m_owner)
            m_owner->boxFocusOut(event->reason());
        QLineEdit::focusOutEvent(event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!m_owner || m_owner->boxKeyPress(event))
            QLineEdit::keyPressEvent(event);
        else
            event->accept();
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (m_owner)
            m_owner->boxMouse(event, MousePress);
        // The click that brings the focus in was preceded by the entry steps, whose selection
        // the box's own press would replace by a caret where the click landed.
        const bool entering = m_owner && m_owner->takeMouseEntry();
        QLineEdit::mousePressEvent(event);
        if (entering && event->button() == Qt::LeftButton && !hasSelectedText()) {
            m_entryPress = event->position().toPoint();
            m_entryPressHeld = true;
            selectAll();
        }
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (m_owner)
            m_owner->boxMouse(event, MouseMoveKind);
        if (m_entryPressHeld) {
            // A jitter of the entering click keeps the whole text selected; a real drag
            // selects from where the button went down, as in any box.
            if ((event->position().toPoint() - m_entryPress).manhattanLength()
                < QApplication::startDragDistance())
                return;
            m_entryPressHeld = false;
            setCursorPosition(cursorPositionAt(m_entryPress));
        }
        QLineEdit::mouseMoveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (m_owner)
            m_owner->boxMouse(event, MouseRelease);
        m_entryPressHeld = false;
        QLineEdit::mouseReleaseEvent(event);
    }

private:
    OrvText *m_owner;
    QPoint m_entryPress;
    bool m_entryPressHeld = false; ///< the entering click's button is still down
};

/// The character the box masks its text with.
class OrvText::MaskStyle : public QProxyStyle
{
public:
    QChar mask = QLatin1Char('*');

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
        QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return mask.unicode();
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

/// The host services the model sees: the outer host's, except that a focus move goes
/// through the control's focus chain.
class OrvText::FocusHost : public HostServices
{
public:
    FocusHost(OrvText *owner, HostServices *outer)
        : m_owner(owner)
        , m_outer(outer)
    {
    }
    void message(const QString &text) override { m_outer->message(text); }
    bool ask(const QString &text, bool defaultNo) override { return m_outer->ask(text, defaultNo); }
    void setBusy(bool busy) override { m_outer->setBusy(busy); }
    void processPendingEvents() override { m_outer->processPendingEvents(); }
    void setClipboardText(const QString &text) override { m_outer->setClipboardText(text); }
    void moveFocus(bool forward) override { m_owner->moveFocus(forward); }
    HostServices *outer() const { return m_outer; }

private:
    OrvText *m_owner;
    HostServices *m_outer;
};

OrvText::OrvText(QWidget *parent, HostServices *host)
    : QFrame(parent)
{
    setUp(host, nullptr);
    InitProperties();
}

OrvText::OrvText(OrvTextModel &model, QWidget *parent, HostServices *host)
    : QFrame(parent)
{
    setUp(host, &model);
    // The model's settings are its owner's: only the widget's own state starts afresh.
    applyForeColor();
    applyBackground();
}

void OrvText::setUp(HostServices *host, OrvTextModel *external)
{
    if (!host) {
        m_ownHost = std::make_unique<QtHostServices>(this);
        host = m_ownHost.get();
    }
    m_focusHost = std::make_unique<FocusHost>(this, host);
    m_model = external ? external : new OrvTextModel(m_focusHost.get(), this);

    m_box = new OrvTextBox(this);
    m_box->setObjectName(QStringLiteral("Text1"));
    m_box->setFrame(false);
    m_box->setText(m_model->Text());
    m_box->setCursorPosition(0);
    m_box->setFont(QFont(QStringLiteral("Arial"), 9));
    // Created after the box, so that it is deleted after it.
    m_maskStyle = new MaskStyle;
    m_maskStyle->setParent(this);
    m_box->setStyle(m_maskStyle);

    setFocusPolicy(Qt::NoFocus);
    setFocusProxy(m_box);

    connect(m_model, &OrvTextModel::boxTextChanged, this, [this](const QString &text) {
        if (m_box->text() == text)
            return;
        // The caret stays where it was (a case conversion does not throw it to the end).
        const int caret = m_box->cursorPosition();
        m_box->setText(text);
        m_box->setCursorPosition(qMin(caret, int(text.size())));
    });
    connect(m_box, &QLineEdit::textChanged, this,
        [this](const QString &text) { m_model->setBoxText(text); });
    connect(m_box, &QLineEdit::selectionChanged, this,
        [this] { m_model->setSelectionLength(int(m_box->selectedText().size())); });
    connect(m_model, &OrvTextModel::propertyChanged, this, &OrvText::report);
    connect(m_model, &OrvTextModel::Change, this, &OrvText::Change, Qt::DirectConnection);
    connect(m_model, &OrvTextModel::KeyPress, this, &OrvText::KeyPress, Qt::DirectConnection);
    connect(m_model, &OrvTextModel::Validate, this, &OrvText::Validate, Qt::DirectConnection);

    applyFrame();
    resize(qRound(2370 / twipsPerPixelX()), qRound(285 / twipsPerPixelY()));
}

OrvText::~OrvText()
{
    // The box outlives this body (it is deleted with the children): it must not call back.
    m_box->detach();
    m_box->disconnect(this);
    m_model->disconnect(this);
}

QLineEdit *OrvText::box() const
{
    return m_box;
}

// ---------------------------------------------------------------------------------------
// Appearance

void OrvText::setBackColor(quint32 colour)
{
    m_backColor = colour;
    QPalette palette = m_box->palette();
    palette.setColor(QPalette::Base, colourOf(colour));
    m_box->setPalette(palette);
    reportSetting<&OrvText::BackColor>();
}

void OrvText::setBackColorDisabled(quint32 colour)
{
    m_backColorDisabled = colour;
    reportSetting<&OrvText::BackColorDisabled>();
}

void OrvText::setForeColor(quint32 colour)
{
    m_foreColor = colour;
    applyForeColor();
    reportSetting<&OrvText::ForeColor>();
}

void OrvText::Refresh()
{
    setSurfaceEnabled(m_enabled);
    applyBackground();
}

void OrvText::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    // QWidget::setEnabled is the Enabled setting; the field's own passing steps are not.
    if (event->type() != QEvent::EnabledChange || m_adjustingEnabled)
        return;
    // A parent's state passes down to the field without changing its own setting.
    const bool on = !testAttribute(Qt::WA_ForceDisabled);
    if (on == m_enabled)
        return;
    m_enabled = on;
    m_box->setEnabled(m_enabled);
    reportSetting<&OrvText::Enabled>();
    applyBackground();
}

void OrvText::setSurfaceEnabled(bool on)
{
    const QScopedValueRollback<bool> adjusting(m_adjustingEnabled, true);
    QFrame::setEnabled(on);
    m_box->setEnabled(on);
}

void OrvText::setB3d(bool on)
{
    m_b3d = on;
    reportSetting<&OrvText::B3d>();
    layoutBox();
    update();
}

void OrvText::setB3dBevel(qint16 rings)
{
    m_b3dBevel = rings;
    reportSetting<&OrvText::B3dBevel>();
    layoutBox();
    update();
}

void OrvText::setB3dSpace(qint16 space)
{
    m_b3dSpace = space;
    reportSetting<&OrvText::B3dSpace>();
    layoutBox();
    update();
}

void OrvText::setB3dInset(bool on)
{
    m_b3dInset = on;
    reportSetting<&OrvText::B3dInset>();
    layoutBox();
    update();
}

QFont OrvText::Font() const
{
    return m_box->font();
}

void OrvText::setFont(const QFont &font)
{
    m_box->setFont(font);
    reportSetting<&OrvText::Font>();
}

void OrvText::setBorderStyle(qint16 style)
{
    if (style < 0)
        return; // no such border
    if (style >= 2) {
        m_borderStyle = 1;
        applyFrame();
        return;
    }
    m_borderStyle = style;
    applyFrame();
    reportSetting<&OrvText::BorderStyle>();
}

void OrvText::setAppearance(qint16 appearance)
{
    if (appearance < 0 || appearance >= 2)
        return;
    m_appearance = appearance;
    applyFrame();
    reportSetting<&OrvText::Appearance>();
}

void OrvText::setAlignment(qint16 alignment)
{
    const std::optional<Qt::Alignment> horizontal = AlignmentCode::horizontal(alignment);
    if (!horizontal)
        return; // no such alignment
    setSurfaceEnabled(true);
    m_alignment = alignment;
    m_box->setAlignment(*horizontal | Qt::AlignVCenter);
    reportSetting<&OrvText::Alignment>();
    setSurfaceEnabled(m_enabled);
    applyBackground();
}

void OrvText::setPasswordChar(const QString &mask)
{
    m_passwordChar = mask.left(1);
    if (m_passwordChar.isEmpty()) {
        m_box->setEchoMode(QLineEdit::Normal);
    } else {
        m_maskStyle->mask = m_passwordChar.at(0);
        // The box reads the mask character from its style when the style changes.
        QEvent styleChange(QEvent::StyleChange);
        QApplication::sendEvent(m_box, &styleChange);
        m_box->setEchoMode(QLineEdit::Password);
    }
    reportSetting<&OrvText::PasswordChar>();
}

void OrvText::setAutoSelection(bool on)
{
    m_autoSelection = on;
    reportSetting<&OrvText::AutoSelection>();
}

// ---------------------------------------------------------------------------------------
// The box

bool OrvText::Locked() const
{
    return m_box->isReadOnly();
}

void OrvText::setLocked(bool on)
{
    m_box->setReadOnly(on);
    reportSetting<&OrvText::Locked>();
}

QString OrvText::ToolTipText() const
{
    return m_box->toolTip();
}

void OrvText::setToolTipText(const QString &tip)
{
    m_box->setToolTip(tip);
    reportSetting<&OrvText::ToolTipText>();
}

qint32 OrvText::SelStart() const
{
    return BoxSelection::start(*m_box);
}

void OrvText::setSelStart(qint32 start)
{
    BoxSelection::setStart(*m_box, start);
    reportSetting<&OrvText::SelStart>();
}

qint32 OrvText::SelLength() const
{
    return BoxSelection::length(*m_box);
}

void OrvText::setSelLength(qint32 length)
{
    BoxSelection::setLength(*m_box, length);
    reportSetting<&OrvText::SelLength>();
}

QString OrvText::SelText() const
{
    return m_box->selectedText();
}

void OrvText::setSelText(const QString &text)
{
    m_box->insert(text);
    reportSetting<&OrvText::SelText>();
}

// ---------------------------------------------------------------------------------------
// Stored and saved only

void OrvText::setRsName(const QString &name)
{
    m_rsName = name;
    reportSetting<&OrvText::RsName>();
}

void OrvText::setRsField(const QString &field)
{
    m_rsField = field;
    reportSetting<&OrvText::RsField>();
}

void OrvText::setRsWrite(bool on)
{
    m_rsWrite = on;
    reportSetting<&OrvText::RsWrite>();
}

void OrvText::setBackStyle(qint16 style)
{
    m_backStyle = style;
    reportSetting<&OrvText::BackStyle>();
}

void OrvText::setLinkItem(const QString &item)
{
    m_linkItem = item;
    reportSetting<&OrvText::LinkItem>();
}

void OrvText::setLinkMode(qint16 mode)
{
    m_linkMode = mode;
    reportSetting<&OrvText::LinkMode>();
}

void OrvText::setLinkTimeout(qint16 timeout)
{
    m_linkTimeout = timeout;
    reportSetting<&OrvText::LinkTimeout>();
}

void OrvText::setLinkTopic(const QString &topic)
{
    m_linkTopic = topic;
    reportSetting<&OrvText::LinkTopic>();
}

void OrvText::setOLEDragMode(qint16 mode)
{
    m_oleDragMode = mode;
    reportSetting<&OrvText::OLEDragMode>();
}

void OrvText::setOLEDropMode(qint16 mode)
{
    m_oleDropMode = mode;
    reportSetting<&OrvText::OLEDropMode>();
}

void OrvText::setRightToLeft(bool on)
{
    m_rightToLeft = on;
    reportSetting<&OrvText::RightToLeft>();
}

bool OrvText::CanPropertyChange(const QString &PropertyName) const
{
    Q_UNUSED(PropertyName);
    return false;
}

void OrvText::LinkExecute(const QString &Command)
{
    Q_UNUSED(Command);
}

// ---------------------------------------------------------------------------------------
// Colours, measures

QColor OrvText::colourOf(quint32 number)
{
    return ColourNumber::toColour(number, QApplication::palette());
}

double OrvText::twipsPerPixelX() const
{
    return Twips::perPixel(logicalDpiX());
}

double OrvText::twipsPerPixelY() const
{
    return Twips::perPixel(logicalDpiY());
}

QRect OrvText::boxGeometryTwips() const
{
    const QRect area = contentsRect();
    const int width = qRound(area.width() * twipsPerPixelX());
    const int height = qRound(area.height() * twipsPerPixelY());
    if (!m_b3d)
        return QRect(10, 0, width - 40, height);
    if (m_b3dBevel == 0)
        return QRect(25, 25, width, height);
    if (m_b3dBevel == 1)
        return QRect(25, 25, width - 80, height - 80);
    return QRect(25, 25, width - 20 * m_b3dBevel, height - 20 * m_b3dBevel);
}

// ---------------------------------------------------------------------------------------
// Layout and painting

void OrvText::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    layoutBox();
}

void OrvText::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    drawBevel(painter);
}

void OrvText::layoutBox()
{
    const QRect twips = boxGeometryTwips();
    const double tx = twipsPerPixelX();
    const double ty = twipsPerPixelY();
    const QPoint origin = contentsRect().topLeft();
    m_box->setGeometry(origin.x() + qRound(twips.x() / tx), origin.y() + qRound(twips.y() / ty),
        qMax(0, qRound(twips.width() / tx)), qMax(0, qRound(twips.height() / ty)));
    applyBackground();
}

void OrvText::drawBevel(QPainter &painter)
{
    if (!m_b3d || m_b3dBevel <= 0)
        return;
    const QRect box = m_box->geometry();
    const QColor dark = colourOf(BevelDark);
    const QColor light = colourOf(BevelLight);
    const int first = m_b3dSpace;
    const int last = int(m_b3dSpace) + int(m_b3dBevel) - 1;
    for (int k = first; k <= last; ++k) {
        const int xl = box.x() - (k + 1);
        const int yt = box.y() - (k + 1);
        const int xr = box.x() + box.width() + k;
        const int yb = box.y() + box.height() + k;
        if (m_b3dInset) {
            drawRun(painter, xl, yt, xr, yt, dark);
            drawRun(painter, xl, yt, xl, yb, dark);
            drawRun(painter, xl, yb, xr + 1, yb, light);
            drawRun(painter, xr, yt, xr, yb, light);
        } else {
            drawRun(painter, xr, yb, xr, yt, dark);
            drawRun(painter, xr, yb, xl, yb, dark);
            drawRun(painter, xr, yt, xl - 1, yt, light);
            drawRun(painter, xl, yb, xl, yt, light);
        }
    }
}

void OrvText::applyBackground()
{
    QPalette palette = m_box->palette();
    palette.setColor(QPalette::Base, colourOf(m_enabled ? m_backColor : m_backColorDisabled));
    m_box->setPalette(palette);
}

void OrvText::applyForeColor()
{
    QPalette palette = m_box->palette();
    const QColor colour = colourOf(m_foreColor);
    palette.setColor(QPalette::Active, QPalette::Text, colour);
    palette.setColor(QPalette::Inactive, QPalette::Text, colour);
    m_box->setPalette(palette);
}

void OrvText::applyFrame()
{
    if (m_borderStyle <= 0) {
        setFrameStyle(QFrame::NoFrame);
    } else if (m_appearance == 0) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
    } else {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(2);
    }
    layoutBox();
}

QFont OrvText::ambientFont() const
{
    return parentWidget() ? parentWidget()->font() : QApplication::font();
}

void OrvText::report(const QString &name)
{
    if (!m_silent)
        Q_EMIT propertyChanged(name);
}

template <auto Getter> void OrvText::reportSetting()
{
    report(ControlProperties::nameOf<Getter>(properties()));
}

// ---------------------------------------------------------------------------------------
// Notifications of the box

void OrvText::boxFocusIn(Qt::FocusReason reason)
{
    m_excursion.end();
    // Coming back to the window, or after a refused leave, is no new entry into the field.
    if (m_entered)
        return;
    m_entered = true;
    // A click gives the focus before the box sees the press, which would put the caret
    // where it landed: the press selects the text again.
    m_mouseEntry = reason == Qt::MouseFocusReason && m_autoSelection;
    m_model->gotFocus();
    if (m_autoSelection)
        m_box->setSelection(0, int(m_box->text().size()));
    else
        m_box->deselect();
    Q_EMIT GotFocus();
}

void OrvText::boxFocusOut(Qt::FocusReason reason)
{
    // Another window, a popup or the menu bar takes the focus for a while: the field is not
    // left, unless the focus then goes to another control.
    if (FocusExcursion::isTemporary(reason)) {
        if (m_entered)
            m_excursion.begin(this, [this] { leave(); });
        return;
    }
    leave();
}

void OrvText::leave()
{
    bool Cancel = false;
    m_model->validate(Cancel);
    if (Cancel) {
        // The host refuses the leave: the focus comes back once the move is done.
        QTimer::singleShot(0, m_box, [box = QPointer<QLineEdit>(m_box)] {
            if (box)
                box->setFocus(Qt::OtherFocusReason);
        });
        return;
    }
    m_entered = false;
    m_mouseEntry = false;
    m_model->lostFocus();
    Q_EMIT LostFocus();
}

bool OrvText::takeMouseEntry()
{
    return std::exchange(m_mouseEntry, false);
}

bool OrvText::boxKeyPress(QKeyEvent *event)
{
    m_mouseEntry = false;
    int KeyCode = WindowsKey::keyCode(event);
    int Shift = WindowsKey::shiftState(event->modifiers());
    bool copied = false;
    if (Shift == Keys::CtrlMask && KeyCode == Keys::LetterC) {
        m_focusHost->outer()->setClipboardText(m_model->Text());
        copied = true;
    } else if (Shift == 0 && KeyCode == Keys::Down) {
        moveFocus(true);
    } else if (Shift == 0 && KeyCode == Keys::Up) {
        moveFocus(false);
    }
    Q_EMIT KeyDown(KeyCode, Shift);
    // The box's own copy would put only the selection on the clipboard.
    if (copied)
        return false;

    const int typed = characterOf(event);
    if (typed < 0)
        return true;
    m_model->setSelectionLength(int(m_box->selectedText().size()));
    int KeyAscii = typed;
    m_model->keyPress(KeyAscii);
    if (KeyAscii == 0)
        return false;
    if (KeyAscii == typed)
        return true;
    // The filter or the host put another character in place of the typed one.
    if (KeyAscii == Keys::Backspace)
        m_box->backspace();
    else if (KeyAscii > 31 && KeyAscii <= 0xFFFF && KeyAscii != 0x7F)
        m_box->insert(QString(QChar(char16_t(KeyAscii))));
    return false;
}

void OrvText::boxMouse(QMouseEvent *event, int kind)
{
    int Button
        = WindowsKey::mouseButton(kind == MouseMoveKind ? event->buttons() : event->button());
    int Shift = WindowsKey::shiftState(event->modifiers());
    float X = float(event->position().x() * twipsPerPixelX());
    float Y = float(event->position().y() * twipsPerPixelY());
    if (kind == MousePress)
        Q_EMIT MouseDown(Button, Shift, X, Y);
    else if (kind == MouseMoveKind)
        Q_EMIT MouseMove(Button, Shift, X, Y);
    else
        Q_EMIT MouseUp(Button, Shift, X, Y);
}

void OrvText::moveFocus(bool forward)
{
    // As an injected Tab would, the move happens once the current key has been handled.
    QTimer::singleShot(0, this, [this, forward] { focusNextPrevChild(forward); });
}
