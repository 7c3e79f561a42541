/*
 * Lookup field widget over OrvBusca1Model. It builds a code box, a name box, an arrow button and a
 * search button, passes their text, keys, clicks and focus changes to the model, and copies the
 * model's text changes back into the boxes. The model acts on the field through it as its view,
 * runs searches in an OrvBusca1ResultList and reads other controls through a
 * QtLookupControlResolver. Sizes come from OrvBusca1Layout in twips and are converted to pixels
 * here. Its own looks and list settings are saved and loaded together with the model's through one
 * property table. Reports are muted while InitProperties or ReadProperties runs.
 */
#include "OrvBusca1.h"

#include "BoxSelection.h"
#include "Keys.h"
#include "Twips.h"

#include "LookupPictures.h"
#include "OrvBusca1ResultList.h"
#include "OrvText.h"
#include "PropertyBag.h"
#include "QtHostServices.h"
#include "QtLookupControlResolver.h"
#include "WindowsKey.h"
#include "frmOrvBuscaAjuda.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>

#include <cmath>

namespace {

// QLineEdit's own "no limit" (its maximum length can never be 0).
constexpr int NoLengthLimit = 32767;

// The three kinds of mouse event that surfaceMouse tells apart; only a press can go on to act as a
// button click.
constexpr int MousePress = 0;
constexpr int MouseMoving = 1;
constexpr int MouseRelease = 2;

} // namespace

/// One of the field's two boxes: hands its notifications to the field first.
class LookupBox : public QLineEdit
{
public:
    // The box is a child widget of the field, so Qt deletes it with the field's children, after
    // ~OrvBusca1's body has run.
    LookupBox(OrvBusca1 *owner, const QString &name)
        : QLineEdit(owner)
        , m_owner(owner)
    {
        setObjectName(name);
    }
    // Called from ~OrvBusca1. Afterwards every handler below skips the owner, whose members are
    // already gone while the box can still receive events during child deletion.
    void detach() { m_owner = nullptr; }

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        // The base handler runs first, so the box already holds the focus when the field hears of
        // it.
        QLineEdit::focusInEvent(event);
        if (m_owner)
            m_owner->boxFocusIn(this, event->reason());
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QLineEdit::focusOutEvent(event);
        if (m_owner)
            m_owner->boxFocusOut(this, event->reason());
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // boxKeyPress returns true to let the box edit as usual. False means the field swallowed
        // the key or inserted a replacement itself, so the event is accepted to keep it from
        // reaching the parent.
        if (!m_owner || m_owner->boxKeyPress(this, event))
            QLineEdit::keyPressEvent(event);
        else
            event->accept();
    }
    void keyReleaseEvent(QKeyEvent *event) override
    {
        // The field raises KeyUp before the box handles the release.
        if (m_owner)
            m_owner->boxKeyRelease(event);
        QLineEdit::keyReleaseEvent(event);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        QLineEdit::mousePressEvent(event);
        // Only a left press counts as a click. A double click is reported for any button, in both
        // cases after the base handler.
        if (m_owner && event->button() == Qt::LeftButton)
            m_owner->boxClicked(this, false);
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        QLineEdit::mouseDoubleClickEvent(event);
        if (m_owner)
            m_owner->boxClicked(this, true);
    }

private:
    OrvBusca1 *m_owner;
};

// Without a host, the field makes its own QtHostServices and keeps it in m_ownHost, so m_host
// points at a live host for the field's whole life.
OrvBusca1::OrvBusca1(QWidget *parent, HostServices *host)
    : QWidget(parent)
{
    if (!host) {
        auto own = std::make_unique<QtHostServices>(this);
        host = own.get();
        m_ownHost = std::move(own);
    }
    m_host = host;
    // The model is a QObject child of the field. The list and the resolver are owned by unique_ptr
    // members and handed to the model as raw pointers, which the destructor clears.
    m_model = new OrvBusca1Model(*host, this);
    m_list = std::make_unique<OrvBusca1ResultList>(*this);
    m_resolver = std::make_unique<QtLookupControlResolver>(this);
    m_model->setView(this);
    m_model->setResultList(m_list.get());
    m_model->setControlResolver(m_resolver.get());

    // The field itself takes no focus. Its focus proxy is the name box, so focusing the field
    // focuses the name box.
    setFocusPolicy(Qt::NoFocus);
    // Created in the order of the Tab steps inside the field: code, name, search button.
    m_code = new LookupBox(this, QStringLiteral("txtID"));
    m_code->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    m_code->hide();
    m_name = new LookupBox(this, QStringLiteral("Text1"));
    m_arrow = new QToolButton(this);
    m_arrow->setObjectName(QStringLiteral("cmdSeta"));
    m_arrow->setIcon(QIcon(LookupPictures::arrow()));
    m_arrow->setIconSize(QSize(7, 6));
    m_arrow->setFocusPolicy(Qt::NoFocus);
    m_search = new QToolButton(this);
    m_search->setObjectName(QStringLiteral("cmdBusca"));
    m_search->setIcon(QIcon(LookupPictures::binoculars()));
    m_search->setIconSize(QSize(16, 16));
    m_search->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_name);

    // The comparison stops a loop. Setting the box's text raises textChanged, which calls
    // setNameText on the model, which could announce the same text again.
    connect(m_model, &OrvBusca1Model::nameTextChanged, this, [this](const QString &text) {
        if (m_name->text() != text)
            m_name->setText(text);
    });
    connect(m_model, &OrvBusca1Model::codeTextChanged, this, [this](const QString &text) {
        if (m_code->text() != text)
            m_code->setText(text);
    });
    connect(m_name, &QLineEdit::textChanged, this,
        [this](const QString &text) { m_model->setNameText(text); });
    connect(m_code, &QLineEdit::textChanged, this,
        [this](const QString &text) { m_model->setCodeText(text); });
    connect(m_arrow, &QToolButton::clicked, this, [this] { m_model->listAllPressed(); });
    connect(m_search, &QToolButton::clicked, this, [this] { m_model->searchButtonClicked(); });
    // While the settings load, their last step lays the field out once, with all of them.
    connect(m_model, &OrvBusca1Model::layoutSettingsChanged, this, [this] {
        // m_silent is set while InitProperties or ReadProperties runs. Each of them sets the code
        // box's visibility and lays out once at its end.
        if (m_silent)
            return;
        m_code->setVisible(m_model->Qor_ExibirID());
        runLayout();
    });
    connect(m_model, &OrvBusca1Model::codeMaxLengthChanged, this, [this] { applyCodeMaxLength(); });
    connect(m_model, &OrvBusca1Model::PropertyChanged, this,
        [this](const QString &name) { report(name); });

    // Direct connections run the host's slots inside the model's emit, before the model's call
    // goes on, whatever thread the receiver lives in.
    const auto direct = Qt::DirectConnection;
    connect(m_model, &OrvBusca1Model::Change, this, &OrvBusca1::Change, direct);
    connect(m_model, &OrvBusca1Model::KeyPress, this, &OrvBusca1::KeyPress, direct);
    connect(m_model, &OrvBusca1Model::BtnClick, this, &OrvBusca1::BtnClick, direct);
    connect(m_model, &OrvBusca1Model::TextClick, this, &OrvBusca1::TextClick, direct);
    connect(m_model, &OrvBusca1Model::TextDblClick, this, &OrvBusca1::TextDblClick, direct);
    connect(m_model, &OrvBusca1Model::IDClick, this, &OrvBusca1::IDClick, direct);
    connect(m_model, &OrvBusca1Model::IDDblClick, this, &OrvBusca1::IDDblClick, direct);
    connect(m_model, &OrvBusca1Model::TextRightClick, this, &OrvBusca1::TextRightClick, direct);
    connect(m_model, &OrvBusca1Model::AntesDeBuscar, this, &OrvBusca1::AntesDeBuscar, direct);
    connect(m_model, &OrvBusca1Model::AntesDeBuscarID, this, &OrvBusca1::AntesDeBuscarID, direct);
    connect(m_model, &OrvBusca1Model::AntesDoRefresh, this, &OrvBusca1::AntesDoRefresh, direct);
    connect(m_model, &OrvBusca1Model::AposLeitura, this, &OrvBusca1::AposLeitura, direct);

    // This calls the field's own setFont, which hides QWidget's. The Arial font therefore goes to
    // the two boxes, not to the field. InitProperties then gives both boxes the ambient font.
    setFont(QFont(QStringLiteral("Arial"), 8));
    // DesignWidth and DesignHeight are twips, converted with the field's logical DPI.
    resize(twipsToPixelsX(DesignWidth), twipsToPixelsY(DesignHeight));
    // InitProperties sets every default with reports muted, then lays the field out once.
    InitProperties();
}

OrvBusca1::~OrvBusca1()
{
    // The boxes outlive this body (they go with the children): they must not call back.
    m_code->detach();
    m_name->detach();
    m_code->disconnect(this);
    m_name->disconnect(this);
    // Cutting the model's connections keeps its text and settings signals from reaching lambdas
    // that use boxes about to be deleted.
    m_model->disconnect(this);
    // The model outlives this body as a child QObject. Clearing its view, list and resolver keeps
    // it from calling into this widget or into objects the unique_ptr members are about to
    // destroy.
    m_model->setView(nullptr);
    m_model->setResultList(nullptr);
    m_model->setControlResolver(nullptr);
}

QLineEdit *OrvBusca1::txtID() const
{
    return m_code;
}

QLineEdit *OrvBusca1::Text1() const
{
    return m_name;
}

// ---------------------------------------------------------------- measures

int OrvBusca1::twipsToPixelsX(int twips) const
{
    // Horizontal measures use the horizontal logical DPI and vertical measures the vertical one,
    // since the two can differ.
    return Twips::toPixels(twips, logicalDpiX());
}

int OrvBusca1::twipsToPixelsY(int twips) const
{
    return Twips::toPixels(twips, logicalDpiY());
}

int OrvBusca1::pixelsToTwipsX(int pixels) const
{
    return Twips::fromPixels(pixels, logicalDpiX());
}

int OrvBusca1::pixelsToTwipsY(int pixels) const
{
    return Twips::fromPixels(pixels, logicalDpiY());
}

float OrvBusca1::TextHeight(const QString &Str) const
{
    const QFontMetrics metrics(Font());
    // The line count is the number of newlines plus one, so "a\nb" is two lines of the font's
    // height. The result is in twips and uses the name box's font.
    const int lines = std::max<qsizetype>(1, Str.count(QLatin1Char('\n')) + 1);
    return float(pixelsToTwipsY(metrics.height() * lines));
}

float OrvBusca1::TextWidth(const QString &Str) const
{
    // The string is measured as a single line in the name box's font and returned in twips.
    return float(pixelsToTwipsX(QFontMetrics(Font()).horizontalAdvance(Str)));
}

// ---------------------------------------------------------------- layout

void OrvBusca1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Every resize lays the field out again, unless runLayout's guards stop it.
    runLayout();
}

void OrvBusca1::runLayout()
{
    // m_frozen is set at the first entry and keeps the shape chosen then. m_layingOut stops the
    // resize further down from re-entering through resizeEvent.
    if (m_frozen || m_layingOut)
        return;
    m_layingOut = true;
    OrvBusca1Layout::Input input;
    input.fieldWidth = pixelsToTwipsX(width());
    input.fieldHeight = pixelsToTwipsY(height());
    // The name box's minimum height, in twips, lets the layout ask for a taller field when the
    // font needs one.
    input.nameBoxMinHeight = pixelsToTwipsY(m_name->minimumSizeHint().height());
    input.showCode = m_model->Qor_ExibirID();
    input.showArrow = m_model->Qor_ExibirSeta();
    input.showSearch = m_model->Qor_ExibirBrowse();
    input.codeWidth = m_model->Qor_IDWidth();
    m_layout = OrvBusca1Layout::compute(input);
    m_code->setVisible(m_layout.codeVisible);
    m_arrow->setVisible(m_layout.arrowVisible);
    m_search->setVisible(m_layout.searchVisible);
    placeParts();
    // The layout can only grow the field. If it needs more height than the widget has, the widget
    // is resized; that resize comes back through resizeEvent, but m_layingOut blocks it.
    if (m_layout.fieldHeight > input.fieldHeight)
        resize(width(), twipsToPixelsY(m_layout.fieldHeight));
    m_layingOut = false;
}

void OrvBusca1::placeParts()
{
    // Each rectangle in m_layout is in twips. x and width use the horizontal DPI, y and height the
    // vertical one, each converted on its own.
    const auto pixels = [this](const QRect &twips) {
        return QRect(twipsToPixelsX(twips.x()), twipsToPixelsY(twips.y()),
            twipsToPixelsX(twips.width()), twipsToPixelsY(twips.height()));
    };
    m_code->setGeometry(pixels(m_layout.codeBox));
    m_name->setGeometry(pixels(m_layout.nameBox));
    m_arrow->setGeometry(pixels(m_layout.arrowButton));
    m_search->setGeometry(pixels(m_layout.searchButton));
}

// ---------------------------------------------------------------- focus

void OrvBusca1::fieldEntered()
{
    // Once frozen, later entries change nothing. The tooltips, the recorded Top and the shape all
    // stay as they were at the first entry.
    if (m_frozen)
        return;
    const QString tip = toolTip();
    m_name->setToolTip(tip);
    // The field's tooltip is copied to both boxes on each entry until the field is frozen.
    m_code->setToolTip(m_name->toolTip());
    const QWidget *active = QApplication::activeWindow();
    // Without an active window that has a focus widget, nothing is recorded or frozen, so a later
    // entry tries again.
    if (!active || !active->focusWidget())
        return;
    // The field's Top in twips is recorded once, for fieldLeft to put back.
    m_topAtFirstFocus = pixelsToTwipsY(y());
    m_topRecorded = true;
    m_frozen = true;
    // The field as tall as its name box, the parts at its top.
    resize(width(), m_name->height());
    m_layout.fieldHeight = pixelsToTwipsY(m_name->height());
    for (QWidget *part : { static_cast<QWidget *>(m_arrow), static_cast<QWidget *>(m_name),
             static_cast<QWidget *>(m_code) })
        part->move(part->x(), 0);
}

void OrvBusca1::fieldLeft()
{
    // Only a Top recorded at the first entry is put back; without one the field stays.
    if (m_topRecorded)
        move(x(), twipsToPixelsY(m_topAtFirstFocus));
}

void OrvBusca1::boxFocusIn(LookupBox *box, Qt::FocusReason reason)
{
    // An excursion begun at an earlier temporary focus loss is ended first, whatever the reason
    // for this gain.
    m_excursion.end();
    // Back from a message box, the modal list, a popup or the menu bar: no new entry.
    if (FocusExcursion::isTemporary(reason))
        return;
    // m_inside keeps a move between the code box and the name box from counting as a new entry.
    // fieldEntered runs only when the focus comes from outside the field.
    if (!m_inside) {
        m_inside = true;
        fieldEntered();
    }
    if (box == m_name)
        m_model->nameGotFocus();
    else
        m_model->codeGotFocus();
}

void OrvBusca1::boxFocusOut(LookupBox *box, Qt::FocusReason reason)
{
    // A message box, the modal list, a popup or the menu bar takes the focus for a while:
    // the field is not left, unless the focus then goes to another control.
    if (FocusExcursion::isTemporary(reason)) {
        // The excursion is begun only while the field counts as entered. Its callback runs boxLeft
        // with this same box when FocusExcursion calls it.
        if (m_inside)
            m_excursion.begin(this, [this, box] { boxLeft(box); });
        return;
    }
    boxLeft(box);
}

void OrvBusca1::boxLeft(LookupBox *box)
{
    // Leaving the code box is reported to the model even when the focus stays inside the field.
    // Leaving the name box is not reported here.
    if (box == m_code)
        m_model->codeLostFocus();
    const QWidget *now = QApplication::focusWidget();
    // Moving to the other box or to the search button keeps m_inside set. Only a focus outside the
    // field's children, or no focus at all, counts as leaving.
    if (!now || !isAncestorOf(now)) {
        m_inside = false;
        fieldLeft();
    }
}

void OrvBusca1::focusNameBox()
{
    // The view services the model calls to move focus and selection among the field's parts.
    m_name->setFocus(Qt::OtherFocusReason);
}

void OrvBusca1::focusCodeBox()
{
    m_code->setFocus(Qt::OtherFocusReason);
}

void OrvBusca1::focusSearchButton()
{
    m_search->setFocus(Qt::OtherFocusReason);
}

void OrvBusca1::selectAllNameText()
{
    m_name->selectAll();
}

void OrvBusca1::selectAllCodeText()
{
    m_code->selectAll();
}

void OrvBusca1::setSearchButtonEnabled(bool enabled)
{
    m_search->setEnabled(enabled);
}

bool OrvBusca1::codeBoxVisible() const
{
    // isHidden, not isVisible: the answer follows the code box's own setting even while the field
    // itself is not shown.
    return !m_code->isHidden();
}

// ---------------------------------------------------------------- keys and clicks

bool OrvBusca1::boxKeyPress(LookupBox *box, QKeyEvent *event)
{
    // Key codes and shift states are converted to the Windows-style values the host events carry.
    int KeyCode = WindowsKey::keyCode(event);
    int Shift = WindowsKey::shiftState(event->modifiers());
    // F1 opens the help window modally before KeyDown is raised, so KeyDown arrives only after the
    // help window closes.
    if (KeyCode == Keys::F1)
        showHelp();
    Q_EMIT KeyDown(KeyCode, Shift);

    const int typed = WindowsKey::keyAscii(event);
    // Keys that type no character, and Tab, go to the box unchanged without passing through the
    // model's key rules.
    if (typed == 0 || typed == Keys::Tab)
        return true; // no character: the box's own keys (arrows, Delete...)
    int KeyAscii = typed;
    // The model's key handlers may change KeyAscii; the checks below read the value they leave.
    if (box == m_name)
        m_model->nameKeyPress(KeyAscii);
    else
        m_model->codeKeyPress(KeyAscii);
    // A value of 0 swallows the key: the box never sees it.
    if (KeyAscii == 0)
        return false;
    // An unchanged character lets the box handle the original event, so its normal editing and
    // undo apply.
    if (KeyAscii == typed)
        return true;
    // The rules or the host put another character in place of the typed one.
    if (KeyAscii == Keys::Backspace)
        box->backspace();
    else if (KeyAscii > 31 && KeyAscii <= 0xFFFF && KeyAscii != 0x7F)
        box->insert(QString(QChar(char16_t(KeyAscii))));
    // A replacement of 65 inserts "A" at the cursor. A replacement that is a control character,
    // 0x7F or above 0xFFFF inserts nothing. In every replaced case the original event is
    // swallowed.
    return false;
}

void OrvBusca1::boxKeyRelease(QKeyEvent *event)
{
    int KeyCode = WindowsKey::keyCode(event);
    int Shift = WindowsKey::shiftState(event->modifiers());
    Q_EMIT KeyUp(KeyCode, Shift);
}

void OrvBusca1::boxClicked(LookupBox *box, bool doubleClick)
{
    // Qt delivers a press before the double click, so the model hears a click and then a double
    // click for the same gesture.
    if (box == m_name)
        doubleClick ? m_model->nameDoubleClicked() : m_model->nameClicked();
    else
        doubleClick ? m_model->codeDoubleClicked() : m_model->codeClicked();
}

void OrvBusca1::keyPressEvent(QKeyEvent *event)
{
    // A key the boxes left unhandled comes here too: it was raised there already.
    if (QApplication::focusWidget() != this) {
        // Ignored, the key goes on to the parent widget.
        event->ignore();
        return;
    }
    // Only when the field itself holds the focus does it raise KeyDown, and KeyPress for a
    // character, directly, without the model's key rules.
    int KeyCode = WindowsKey::keyCode(event);
    int Shift = WindowsKey::shiftState(event->modifiers());
    Q_EMIT KeyDown(KeyCode, Shift);
    int KeyAscii = WindowsKey::keyAscii(event);
    if (KeyAscii != 0)
        Q_EMIT KeyPress(KeyAscii);
}

void OrvBusca1::keyReleaseEvent(QKeyEvent *event)
{
    if (QApplication::focusWidget() != this) {
        event->ignore();
        return;
    }
    // The same KeyUp conversion the boxes use.
    boxKeyRelease(event);
}

void OrvBusca1::surfaceMouse(QMouseEvent *event, int kind)
{
    // For a move, the buttons held down are reported, since a move event's button() is NoButton.
    // For a press or a release, the button that changed is reported.
    int Button = WindowsKey::mouseButton(kind == MouseMoving ? event->buttons() : event->button());
    int Shift = WindowsKey::shiftState(event->modifiers());
    // Positions are in the field's own coordinates, converted to twips.
    float x = float(pixelsToTwipsX(int(event->position().x())));
    float Y = float(pixelsToTwipsY(int(event->position().y())));
    if (kind == MousePress)
        Q_EMIT MouseDown(Button, Shift, x, Y);
    else if (kind == MouseMoving)
        Q_EMIT MouseMove(Button, Shift, x, Y);
    else
        Q_EMIT MouseUp(Button, Shift, x, Y);
    // Only a press whose button code is 1 goes on to the button check; moves and releases stop
    // after their event.
    if (kind != MousePress || WindowsKey::mouseButton(event->button()) != 1)
        return;
    // A press beside a button acts as a click on it: only the horizontal span counts.
    const int at = pixelsToTwipsX(int(event->position().x()));
    const QRect &search = m_layout.searchButton;
    const QRect &arrow = m_layout.arrowButton;
    // Example: the search button at left 2000 with width 300. A press at x 2150, or exactly at
    // 2300, clicks it whatever its height. When the two spans overlap, the search button is tested
    // first.
    if (at >= search.left() && at <= search.left() + search.width())
        m_model->searchButtonClicked();
    else if (at >= arrow.left() && at <= arrow.left() + arrow.width())
        m_model->listAllPressed();
}

void OrvBusca1::mousePressEvent(QMouseEvent *event)
{
    // A press that a box or button accepts stays with that child, so these handlers see the
    // field's uncovered surface.
    surfaceMouse(event, MousePress);
}

void OrvBusca1::mouseMoveEvent(QMouseEvent *event)
{
    surfaceMouse(event, MouseMoving);
}

void OrvBusca1::mouseReleaseEvent(QMouseEvent *event)
{
    surfaceMouse(event, MouseRelease);
}

void OrvBusca1::showHelp()
{
    // The help window is a dialog on the stack, parented to the field's top-level window. exec
    // blocks until it closes.
    frmOrvBuscaAjuda help(window());
    // Queued, so helpShown fires inside exec's event loop once the window is up. The QPointer
    // becomes null if the window is already gone by then.
    QMetaObject::invokeMethod(
        this, [this, window = QPointer<QWidget>(&help)] { Q_EMIT helpShown(window); },
        Qt::QueuedConnection);
    help.exec();
}

// ---------------------------------------------------------------- appearance

void OrvBusca1::report(const QString &name)
{
    // Muted while properties load, so InitProperties and ReadProperties raise no propertyChanged.
    if (!m_silent)
        Q_EMIT propertyChanged(name);
}

template <auto Getter> void OrvBusca1::reportSetting()
{
    // The reported name is the one the property table gives the getter, so setters and saving use
    // the same name.
    report(ControlProperties::nameOf<Getter>(properties()));
}

template <auto Getter, typename T> void OrvBusca1::assign(T &member, const T &value)
{
    // The member is written first, so a handler of propertyChanged already reads the new value.
    member = value;
    reportSetting<Getter>();
}

QFont OrvBusca1::ambientFont() const
{
    // The parent's font, or the application's when there is no parent. It is the default for Font
    // and FontList.
    return parentWidget() ? parentWidget()->font() : QApplication::font();
}

void OrvBusca1::applyBoxColours()
{
    // A disabled field paints both boxes with BackColorDisabled, an enabled one with BackColor.
    // OrvText::colourOf turns the stored number into a QColor.
    const QColor colour = OrvText::colourOf(m_enabled ? m_backColor : m_backColorDisabled);
    for (QLineEdit *box : { static_cast<QLineEdit *>(m_name), static_cast<QLineEdit *>(m_code) }) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::Base, colour);
        box->setPalette(palette);
    }
}

void OrvBusca1::applyForeColor()
{
    const QColor colour = OrvText::colourOf(m_foreColor);
    for (QLineEdit *box : { static_cast<QLineEdit *>(m_name), static_cast<QLineEdit *>(m_code) }) {
        QPalette palette = box->palette();
        // Only the Active and Inactive groups are set, so the Disabled group keeps the style's
        // text colour.
        palette.setColor(QPalette::Active, QPalette::Text, colour);
        palette.setColor(QPalette::Inactive, QPalette::Text, colour);
        box->setPalette(palette);
    }
}

void OrvBusca1::applyFrame()
{
    // BorderStyle 0 removes both frames; any other value shows them.
    m_name->setFrame(m_borderStyle != 0);
    m_code->setFrame(m_borderStyle != 0);
}

void OrvBusca1::applyCodeMaxLength()
{
    const int length = m_model->Qor_IDMaxLen();
    // A value of 0 or less means no limit. A positive value is capped at 32767: 40000 gives 32767,
    // 8 gives 8.
    m_code->setMaxLength(length > 0 ? std::min(length, NoLengthLimit) : NoLengthLimit);
}

void OrvBusca1::setBackColor(quint32 colour)
{
    m_backColor = colour;
    applyBoxColours();
    reportSetting<&OrvBusca1::BackColor>();
}

void OrvBusca1::setBackColorDisabled(quint32 colour)
{
    m_backColorDisabled = colour;
    applyBoxColours();
    reportSetting<&OrvBusca1::BackColorDisabled>();
}

void OrvBusca1::setForeColor(quint32 colour)
{
    m_foreColor = colour;
    applyForeColor();
    reportSetting<&OrvBusca1::ForeColor>();
}

QFont OrvBusca1::Font() const
{
    // Read from the name box; setFont gives the code box the same font.
    return m_name->font();
}

void OrvBusca1::setFont(const QFont &font)
{
    m_name->setFont(font);
    m_code->setFont(font);
    reportSetting<&OrvBusca1::Font>();
}

void OrvBusca1::setBorderStyle(qint16 style)
{
    m_borderStyle = style;
    applyFrame();
    reportSetting<&OrvBusca1::BorderStyle>();
}

void OrvBusca1::setAppearance(qint16 appearance)
{
    m_appearance = appearance;
    reportSetting<&OrvBusca1::Appearance>();
}

bool OrvBusca1::Locked() const
{
    // Read from the name box only.
    return m_name->isReadOnly();
}

void OrvBusca1::setLocked(bool on)
{
    m_name->setReadOnly(on);
    reportSetting<&OrvBusca1::Locked>();
}

QString OrvBusca1::ToolTipText() const
{
    return m_name->toolTip();
}

void OrvBusca1::setToolTipText(const QString &tip)
{
    m_name->setToolTip(tip);
    reportSetting<&OrvBusca1::ToolTipText>();
}

qint32 OrvBusca1::SelStart() const
{
    // SelStart, SelLength and SelText all work on the name box through BoxSelection.
    return BoxSelection::start(*m_name);
}

void OrvBusca1::setSelStart(qint32 start)
{
    BoxSelection::setStart(*m_name, start);
    reportSetting<&OrvBusca1::SelStart>();
}

qint32 OrvBusca1::SelLength() const
{
    return BoxSelection::length(*m_name);
}

void OrvBusca1::setSelLength(qint32 length)
{
    BoxSelection::setLength(*m_name, length);
    reportSetting<&OrvBusca1::SelLength>();
}

QString OrvBusca1::SelText() const
{
    return m_name->selectedText();
}

void OrvBusca1::setSelText(const QString &text)
{
    // QLineEdit::insert replaces the name box's selection with the text, or inserts it at the
    // cursor when nothing is selected.
    m_name->insert(text);
    reportSetting<&OrvBusca1::SelText>();
}

void OrvBusca1::setBackStyle(qint16 style)
{
    m_backStyle = style;
    reportSetting<&OrvBusca1::BackStyle>();
}

bool OrvBusca1::Enabled()
{
    // Reading Enabled also repaints the box colours. The answer is m_enabled, not the widget's
    // state.
    applyBoxColours();
    return m_enabled;
}

void OrvBusca1::setEnabled(bool on)
{
    m_enabled = on;
    // QWidget::setEnabled is called by name because this class's setEnabled hides it.
    QWidget::setEnabled(on);
    reportSetting<&OrvBusca1::Enabled>();
    applyBoxColours();
}

// ---------------------------------------------------------------- list settings

void OrvBusca1::setQor_LinhasLista(qint32 value)
{
    // The list settings are stored in the field and reported. Nothing here applies them to a
    // widget.
    assign<&OrvBusca1::Qor_LinhasLista>(m_linhasLista, value);
}

void OrvBusca1::setQor_PosicaoLista(float value)
{
    assign<&OrvBusca1::Qor_PosicaoLista>(m_posicaoLista, value);
}

void OrvBusca1::setQor_Lista_Formatstring(const QString &value)
{
    assign<&OrvBusca1::Qor_Lista_Formatstring>(m_listaFormatString, value);
}

void OrvBusca1::setQor_Lista_Formatos(const QString &value)
{
    assign<&OrvBusca1::Qor_Lista_Formatos>(m_listaFormatos, value);
}

void OrvBusca1::setQor_Lista_Cols(qint32 value)
{
    assign<&OrvBusca1::Qor_Lista_Cols>(m_listaCols, value);
}

void OrvBusca1::setLarguraForm(qint16 value)
{
    assign<&OrvBusca1::LarguraForm>(m_larguraForm, value);
}

void OrvBusca1::setBackColorList(quint32 value)
{
    assign<&OrvBusca1::BackColorList>(m_backColorList, value);
}

void OrvBusca1::setBackColorBkg(quint32 value)
{
    assign<&OrvBusca1::BackColorBkg>(m_backColorBkg, value);
}

void OrvBusca1::setBackColorFixed(quint32 value)
{
    assign<&OrvBusca1::BackColorFixed>(m_backColorFixed, value);
}

void OrvBusca1::setForeColorFixed(quint32 value)
{
    assign<&OrvBusca1::ForeColorFixed>(m_foreColorFixed, value);
}

void OrvBusca1::setForeColorList(quint32 value)
{
    assign<&OrvBusca1::ForeColorList>(m_foreColorList, value);
}

void OrvBusca1::setBorderStyleList(float value)
{
    assign<&OrvBusca1::BorderStyleList>(m_borderStyleList, value);
}

void OrvBusca1::setFontList(const QFont &value)
{
    assign<&OrvBusca1::FontList>(m_fontList, value);
}

// ---------------------------------------------------------------- persistence

QString OrvBusca1::defaultListFormatString()
{
    // Two columns, Nome and Código, matching the Qor_Lista_Cols default of 2 and the column
    // numbers InitProperties gives the model.
    return QStringLiteral("<Nome") + QString(59, QLatin1Char(' ')) + QStringLiteral("|<Código")
        + QString(3, QLatin1Char(' '));
}

qint32 OrvBusca1::roundHalfEven(double value)
{
    // NaN and infinities give 0.
    if (!std::isfinite(value))
        return 0;
    // The default rounding mode of the floating-point environment takes a half to even
    // (6.5 gives 6), where qRound would take it away from zero.
    const double rounded = std::nearbyint(value);
    // Results outside qint32 are clamped to its limits: 3e9 gives 2147483647, and -3e9 gives
    // -2147483648.
    if (rounded >= 2147483647.0)
        return 2147483647;
    if (rounded <= -2147483648.0)
        return -2147483647 - 1;
    return qint32(rounded);
}

void OrvBusca1::InitProperties()
{
    // The previous mute state is saved, so a call made while already muted stays muted afterwards.
    const bool wasSilent = m_silent;
    m_silent = true;
    m_model->setSilent(true);
    OrvBusca1Model &m = *m_model;
    m.restoreTipoDeDado(0);
    // Both background colours start as the name box's own: the window background.
    m_backColorDisabled = WindowBackground;
    m.setNavigator(QString());
    m.setAutoSelecao(true);
    m.setValorDefault(QVariant());
    m.setFormatoID(QString());
    m.setEnterToTab(true);
    m.restoreId(QVariant());
    m.setNavColumn(QString());
    m.setTabela(QStringLiteral("Tabela"));
    m.setQor_AceitaApostrofe(false);
    m.setQor_ExibirBrowse(true);
    m.setQor_ExibirID(false);
    m.setQor_IDMaxLen(0);
    m.setQor_IDWidth(500);
    m.setQor_TipoCaracter(1);
    // List settings are written straight into the members, so they raise no report even without
    // muting.
    m_linhasLista = 10;
    m_posicaoLista = 0;
    m.setQor_AceitaAspas(false);
    m.setQor_SubApostrofe(QStringLiteral("`"));
    m.setQor_SubAspas(QStringLiteral("`"));
    m.setQor_NomeID(QStringLiteral("Codigo"));
    m.setQor_CampoLista(QStringLiteral("Nome"));
    m.setQor_Lista_SQL(OrvBusca1Model::defaultListaSQL());
    m.setQor_SQLID(OrvBusca1Model::defaultSQLID());
    m_listaCols = 2;
    m_listaFormatString = defaultListFormatString();
    m.setQor_Lista_ColID(1);
    m.setQor_Lista_ColCampo(0);
    m_backColorList = m_backColorBkg = m_backColorFixed = m_foreColorFixed = m_foreColorList = 0;
    m_borderStyleList = 0;
    m_larguraForm = 0;
    m.setQor_ExibirSeta(true);
    m_backColor = WindowBackground;
    m_fontList = ambientFont();
    m_name->setFont(ambientFont());
    m_code->setFont(ambientFont());
    // Reports are unmuted before the looks are applied. applyBoxColours and applyCodeMaxLength
    // report nothing themselves.
    m.setSilent(wasSilent);
    m_silent = wasSilent;
    applyBoxColours();
    applyCodeMaxLength();
    m_code->setVisible(m.Qor_ExibirID());
    // The one layout after all the defaults; the layoutSettingsChanged handler skipped each change
    // while muted.
    runLayout();
}

// One static table, built on the first call. It lists each saved property with its getter, its
// setter and its default. writeProperties and readProperties walk it, and reportSetting looks
// names up in it. The forwarded entries are the model's own properties, reached through m_model.
PropertyTable<OrvBusca1> OrvBusca1::properties()
{
    using namespace ControlProperties;
    using F = OrvBusca1;
    using M = OrvBusca1Model;
    using P = ControlProperty<F>;
    constexpr auto model = &F::m_model;
    // Font and FontList have no fixed default: ambient gives the window's font at the time it is
    // asked.
    const auto ambient = [](const F &f) { return QVariant(f.ambientFont()); };
    // A saved font that is no font gives the window's.
    static constexpr auto fontOf = [](const F &f, const QVariant &value) {
        return value.metaType() == QMetaType::fromType<QFont>() ? value.value<QFont>()
                                                                : f.ambientFont();
    };
    // Most setters here write members or boxes directly and report nothing; ReadProperties applies
    // the looks afterwards. The entry rows call the public setters, whose reports ReadProperties
    // mutes.
    static const P table[] = {
        { QLatin1String("BackColorDisabled"), key<&F::BackColorDisabled>(),
            [](const F &f) { return QVariant(f.m_backColorDisabled); },
            [](F &f, const QVariant &value, const QVariant &) {
                f.m_backColorDisabled = value.toUInt();
            },
            WindowBackground },
        forwarded<&M::TipoDeDado, model>(),
        { QLatin1String("BackColor"), key<&F::BackColor>(),
            [](const F &f) { return QVariant(f.m_backColor); },
            [](F &f, const QVariant &value, const QVariant &) { f.m_backColor = value.toUInt(); },
            WindowBackground },
        { QLatin1String("ForeColor"), key<&F::ForeColor>(),
            [](const F &f) { return QVariant(f.m_foreColor); },
            [](F &f, const QVariant &value, const QVariant &) { f.m_foreColor = value.toUInt(); },
            WindowText },
        { QLatin1String("Enabled"), key<&F::Enabled>(),
            [](const F &f) { return QVariant(f.m_enabled); },
            [](F &f, const QVariant &value, const QVariant &) {
                f.m_enabled = value.toBool();
                // The widget's state follows the saved Enabled. The colours come from
                // ReadProperties' later call to applyBoxColours.
                f.QWidget::setEnabled(f.m_enabled);
            },
            true },
        { QLatin1String("Font"), key<&F::Font>(), [](const F &f) { return QVariant(f.Font()); },
            [](F &f, const QVariant &value, const QVariant &) {
                const QFont font = fontOf(f, value);
                f.m_name->setFont(font);
                f.m_code->setFont(font);
            },
            {}, ambient },
        { QLatin1String("BackStyle"), key<&F::BackStyle>(),
            [](const F &f) { return QVariant(f.m_backStyle); },
            [](F &f, const QVariant &value, const QVariant &) {
                f.m_backStyle = qint16(value.toInt());
            },
            qint16(0) },
        { QLatin1String("BorderStyle"), key<&F::BorderStyle>(),
            [](const F &f) { return QVariant(f.m_borderStyle); },
            [](F &f, const QVariant &value, const QVariant &) {
                f.m_borderStyle = qint16(value.toInt());
            },
            qint16(1) },
        { QLatin1String("Appearance"), key<&F::Appearance>(),
            [](const F &f) { return QVariant(f.m_appearance); },
            [](F &f, const QVariant &value, const QVariant &) {
                f.m_appearance = qint16(value.toInt());
            },
            qint16(1) },
        // The code box takes the name box's looks.
        { QLatin1String("Locked"), key<&F::Locked>(),
            [](const F &f) { return QVariant(f.Locked()); },
            [](F &f, const QVariant &value, const QVariant &) {
                f.m_name->setReadOnly(value.toBool());
                // The code box copies the name box's read-only state.
                f.m_code->setReadOnly(f.m_name->isReadOnly());
            },
            false },
        // The text before the selection within it.
        { QLatin1String("Text"), key<&F::Text>(), [](const F &f) { return QVariant(f.Text()); },
            [](F &f, const QVariant &value, const QVariant &) {
                // setText raises textChanged, so the model's name text follows the saved Text.
                f.m_name->setText(value.toString());
            },
            QString() },
        entry<&F::SelStart, &F::setSelStart>(QLatin1String("SelStart"), 0),
        entry<&F::SelLength, &F::setSelLength>(QLatin1String("SelLength"), 0),
        { QLatin1String("SelText"), key<&F::SelText>(),
            [](const F &f) { return QVariant(f.SelText()); },
            [](F &f, const QVariant &value, const QVariant &) {
                // An empty saved selection inserts nothing. Any other text replaces the name box's
                // current selection.
                if (const QString selected = value.toString(); !selected.isEmpty())
                    f.m_name->insert(selected);
            },
            QString() },
        { QLatin1String("ToolTipText"), key<&F::ToolTipText>(),
            [](const F &f) { return QVariant(f.ToolTipText()); },
            [](F &f, const QVariant &value, const QVariant &) {
                f.m_name->setToolTip(value.toString());
                f.m_code->setToolTip(f.m_name->toolTip());
            },
            QString() },
        forwarded<&M::Navigator, model>(),
        forwarded<&M::ValorDefault, model>(),
        forwarded<&M::AutoSelecao, model>(),
        forwarded<&M::FormatoID, model>(),
        forwarded<&M::EnterToTab, model>(),
        forwarded<&M::Id, model>(),
        forwarded<&M::NavColumn, model>(),
        forwarded<&M::Tabela, model>(),
        forwarded<&M::Qor_AceitaApostrofe, model>(),
        forwarded<&M::Qor_ExibirBrowse, model>(),
        forwarded<&M::Qor_ExibirID, model>(),
        forwarded<&M::Qor_IDMaxLen, model>(),
        forwarded<&M::Qor_IDWidth, model>(),
        forwarded<&M::Qor_TipoCaracter, model>(),
        // Saved as a double; read as single precision, then a whole number, half to even.
        { QLatin1String("Qor_LinhasLista"), key<&F::Qor_LinhasLista>(),
            [](const F &f) { return QVariant(double(f.m_linhasLista)); },
            [](F &f, const QVariant &value, const QVariant &) {
                // A saved 2.5 gives 2 and 3.5 gives 4. The float step changes large values first:
                // 16777217.0 becomes 16777216.
                f.m_linhasLista = roundHalfEven(double(value.toFloat()));
            },
            10.0 },
        { QLatin1String("Qor_PosicaoLista"), key<&F::Qor_PosicaoLista>(),
            [](const F &f) { return QVariant(double(f.m_posicaoLista)); },
            [](F &f, const QVariant &value, const QVariant &) {
                // Kept as a float. The placement rule compares it with 0 and 1 exactly.
                f.m_posicaoLista = value.toFloat();
            },
            0.0 },
        forwarded<&M::Qor_AceitaAspas, model>(),
        forwarded<&M::Qor_SubApostrofe, model>(),
        forwarded<&M::Qor_SubAspas, model>(),
        forwarded<&M::Qor_NomeID, model>(),
        forwarded<&M::Qor_CampoLista, model>(),
        forwarded<&M::Qor_Lista_SQL, model>(),
        forwarded<&M::Qor_SQLID, model>(),
        entry<&F::Qor_Lista_Cols, &F::setQor_Lista_Cols>(QLatin1String("Qor_Lista_Cols"), 2),
        entry<&F::Qor_Lista_Formatstring, &F::setQor_Lista_Formatstring>(
            QLatin1String("Qor_Lista_Formatstring"), defaultListFormatString()),
        entry<&F::Qor_Lista_Formatos, &F::setQor_Lista_Formatos>(
            QLatin1String("Qor_Lista_Formatos"), QString()),
        forwarded<&M::Qor_Lista_ColID, model>(),
        forwarded<&M::Qor_Lista_ColCampo, model>(),
        entry<&F::BackColorList, &F::setBackColorList>(QLatin1String("BackColorList"), 0),
        entry<&F::BackColorBkg, &F::setBackColorBkg>(QLatin1String("BackColorBkg"), 0),
        entry<&F::BackColorFixed, &F::setBackColorFixed>(QLatin1String("BackColorFixed"), 0),
        entry<&F::ForeColorFixed, &F::setForeColorFixed>(QLatin1String("ForeColorFixed"), 0),
        entry<&F::ForeColorList, &F::setForeColorList>(QLatin1String("ForeColorList"), 0),
        { QLatin1String("BorderStyleList"), key<&F::BorderStyleList>(),
            [](const F &f) { return QVariant(double(f.m_borderStyleList)); },
            [](F &f, const QVariant &value, const QVariant &) {
                f.m_borderStyleList = value.toFloat();
            },
            0.0 },
        { QLatin1String("FontList"), key<&F::FontList>(),
            [](const F &f) { return QVariant(f.m_fontList); },
            [](F &f, const QVariant &value, const QVariant &) { f.m_fontList = fontOf(f, value); },
            {}, ambient },
        entry<&F::LarguraForm, &F::setLarguraForm>(QLatin1String("LarguraForm"), qint16(0)),
        forwarded<&M::Qor_ExibirSeta, model>(),
    };
    // The static array serves as the table and lives for the whole program.
    return table;
}

void OrvBusca1::WriteProperties(PropertyBag &bag)
{
    ControlProperties::writeProperties(properties(), *this, bag);
}

void OrvBusca1::ReadProperties(const PropertyBag &bag)
{
    const bool wasSilent = m_silent;
    m_silent = true;
    m_model->setSilent(true);
    // Every setter runs muted. The looks are then applied once, each from the values just loaded.
    ControlProperties::readProperties(properties(), *this, bag);
    applyBoxColours();
    applyForeColor();
    applyFrame();
    applyCodeMaxLength();
    m_code->setVisible(m_model->Qor_ExibirID());
    m_model->setSilent(wasSilent);
    m_silent = wasSilent;
    // The layout runs after unmuting, once, with every loaded setting in place.
    runLayout();
}

QString OrvBusca1::propertyDescription(const QString &name)
{
    static const QHash<QString, QString> descriptions {
        { QStringLiteral("navigator"), QStringLiteral("Nome do navegador associado") },
        { QStringLiteral("navcolumn"), QStringLiteral("Nome da coluna no Recordset") },
        { QStringLiteral("tabela"), QStringLiteral("Nome do Recordset associado") },
        { QStringLiteral("qor_aceitaapostrofe"),
            QStringLiteral("Permite a digitação de apóstrofe") },
        { QStringLiteral("qor_tipocaracter"),
            QStringLiteral("0=Normal  1=Maiúsculo  2=Minúsculo") },
        { QStringLiteral("qor_aceitaaspas"), QStringLiteral("Permite a digitação de Aspas (\")") },
        { QStringLiteral("qor_subapostrofe"), QStringLiteral("Substituto do Apóstrofe") },
        { QStringLiteral("qor_subaspas"), QStringLiteral("Substituto para Aspas") },
        { QStringLiteral("qor_nomeid"),
            QStringLiteral("Nome do campo que representa o ID na tabela") },
        { QStringLiteral("qor_campolista"), QStringLiteral("Campo a ser apresentado na lista") },
        { QStringLiteral("qor_lista_sql"),
            QStringLiteral("Cláusula SQL para efetuar a busca.\nEx. Select Codigo, Nome from "
                           "tabela where\nNome "
                           "like '#1%' order by Nome\nOnde #1 será preenchido automaticamente com "
                           "Qor_CampoLista.  #(Text1.Text) = buscar o conteúdo de um controle.") },
        { QStringLiteral("qor_sqlid"),
            QStringLiteral("Cláusula bara reapresentar o campo desejado através do ID. Exemplo: "
                           "Select Nome from "
                           "Clientes where Codigo = #2  (#2 = Busca.ID)") },
        { QStringLiteral("qor_lista_cols"),
            QStringLiteral("Quantidade de colunas na grade do Browse") },
        { QStringLiteral("qor_lista_formatstring"),
            QStringLiteral("Propriedade FORMATSTRING da grade do browse") },
        { QStringLiteral("qor_lista_colid"),
            QStringLiteral("Coluna do browse que conterá o campo que representa o ID da tabela") },
        { QStringLiteral("qor_lista_colcampo"),
            QStringLiteral(
                "Coluna do browse que conterá o campo da lista (Normalmente a 2a. coluna (1))") },
        { QStringLiteral("backcolorlist"), QStringLiteral("Cor de fundo da lista") },
        { QStringLiteral("backcolorbkg"),
            QStringLiteral("Cor de fundo da lista na área sem grade") },
        { QStringLiteral("backcolorfixed"), QStringLiteral("Cor de fundo do cabeçalho") },
        { QStringLiteral("forecolorfixed"), QStringLiteral("Cor de frente no cabeçalho") },
        { QStringLiteral("forecolorlist"), QStringLiteral("Cor de frente na lista") },
        { QStringLiteral("fontlist"), QStringLiteral("Fonte da lista") },
        { QStringLiteral("larguraform"),
            QStringLiteral("Largura da janela de busca (0 = Largura do Controle)") },
    };
    // The keys are lower case and the name is lowered before lookup, so "Qor_NomeID" and
    // "QOR_NOMEID" find the same text. A name without a description gives an empty string.
    return descriptions.value(name.toLower());
}
