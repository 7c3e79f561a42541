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

constexpr int MousePress = 0;
constexpr int MouseMoving = 1;
constexpr int MouseRelease = 2;

} // namespace

/// One of the field's two boxes: hands its notifications to the field first.
class LookupBox : public QLineEdit
{
public:
    LookupBox(OrvBusca1 *owner, const QString &name)
        : QLineEdit(owner)
        , m_owner(owner)
    {
        setObjectName(name);
    }
    void detach() { m_owner = nullptr; }

protected:
    void focusInEvent(QFocusEvent *event) override
    {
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
        if (!m_owner || m_owner->boxKeyPress(this, event))
            QLineEdit::keyPressEvent(event);
        else
            event->accept();
    }
    void keyReleaseEvent(QKeyEvent *event) override
    {
        if (m_owner)
            m_owner->boxKeyRelease(event);
        QLineEdit::keyReleaseEvent(event);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        QLineEdit::mousePressEvent(event);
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

OrvBusca1::OrvBusca1(QWidget *parent, HostServices *host)
    : QWidget(parent)
{
    if (!host) {
        auto own = std::make_unique<QtHostServices>(this);
        host = own.get();
        m_ownHost = std::move(own);
    }
    m_host = host;
    m_model = new OrvBusca1Model(*host, this);
    m_list = std::make_unique<OrvBusca1ResultList>(*this);
    m_resolver = std::make_unique<QtLookupControlResolver>(this);
    m_model->setView(this);
    m_model->setResultList(m_list.get());
    m_model->setControlResolver(m_resolver.get());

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
        if (m_silent)
            return;
        m_code->setVisible(m_model->Qor_ExibirID());
        runLayout();
    });
    connect(m_model, &OrvBusca1Model::codeMaxLengthChanged, this, [this] { applyCodeMaxLength(); });
    connect(m_model, &OrvBusca1Model::PropertyChanged, this,
        [this](const QString &name) { report(name); });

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

    setFont(QFont(QStringLiteral("Arial"), 8));
    resize(twipsToPixelsX(DesignWidth), twipsToPixelsY(DesignHeight));
    InitProperties();
}

OrvBusca1::~OrvBusca1()
{
    // The boxes outlive this body (they go with the children): they must not call back.
    m_code->detach();
    m_name->detach();
    m_code->disconnect(this);
    m_name->disconnect(this);
    m_model->disconnect(this);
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
    const int lines = std::max<qsizetype>(1, Str.count(QLatin1Char('\n')) + 1);
    return float(pixelsToTwipsY(metrics.height() * lines));
}

float OrvBusca1::TextWidth(const QString &Str) const
{
    return float(pixelsToTwipsX(QFontMetrics(Font()).horizontalAdvance(Str)));
}

// ---------------------------------------------------------------- layout

void OrvBusca1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    runLayout();
}

void OrvBusca1::runLayout()
{
    if (m_frozen || m_layingOut)
        return;
    m_layingOut = true;
    OrvBusca1Layout::Input input;
    input.fieldWidth = pixelsToTwipsX(width());
    input.fieldHeight = pixelsToTwipsY(height());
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
    if (m_layout.fieldHeight > input.fieldHeight)
        resize(width(), twipsToPixelsY(m_layout.fieldHeight));
    m_layingOut = false;
}

void OrvBusca1::placeParts()
{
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
    if (m_frozen)
        return;
    const QString tip = toolTip();
    m_name->setToolTip(tip);
    m_code->setToolTip(m_name->toolTip());
    const QWidget *active = QApplication::activeWindow();
    if (!active || !active->focusWidget())
        return;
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
    m_excursion.end();
    // Back from a message box, the modal list, a popup or the menu bar: no new entry.
    if (FocusExcursion::isTemporary(reason))
        return;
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
        if (m_inside)
            m_excursion.begin(this, [this, box] { boxLeft(box); });
        return;
    }
    boxLeft(box);
}

void OrvBusca1::boxLeft(LookupBox *box)
{
    if (box == m_code)
        m_model->codeLostFocus();
    const QWidget *now = QApplication::focusWidget();
    if (!now || !isAncestorOf(now)) {
        m_inside = false;
        fieldLeft();
    }
}

void OrvBusca1::focusNameBox()
{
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
    return !m_code->isHidden();
}

// ---------------------------------------------------------------- keys and clicks

bool OrvBusca1::boxKeyPress(LookupBox *box, QKeyEvent *event)
{
    int KeyCode = WindowsKey::keyCode(event);
    int Shift = WindowsKey::shiftState(event->modifiers());
    if (KeyCode == Keys::F1)
        showHelp();
    Q_EMIT KeyDown(KeyCode, Shift);

    const int typed = WindowsKey::keyAscii(event);
    if (typed == 0 || typed == Keys::Tab)
        return true; // no character: the box's own keys (arrows, Delete...)
    int KeyAscii = typed;
    if (box == m_name)
        m_model->nameKeyPress(KeyAscii);
    else
        m_model->codeKeyPress(KeyAscii);
    if (KeyAscii == 0)
        return false;
    if (KeyAscii == typed)
        return true;
    // The rules or the host put another character in place of the typed one.
    if (KeyAscii == Keys::Backspace)
        box->backspace();
    else if (KeyAscii > 31 && KeyAscii <= 0xFFFF && KeyAscii != 0x7F)
        box->insert(QString(QChar(char16_t(KeyAscii))));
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
    if (box == m_name)
        doubleClick ? m_model->nameDoubleClicked() : m_model->nameClicked();
    else
        doubleClick ? m_model->codeDoubleClicked() : m_model->codeClicked();
}

void OrvBusca1::keyPressEvent(QKeyEvent *event)
{
    // A key the boxes left unhandled comes here too: it was raised there already.
    if (QApplication::focusWidget() != this) {
        event->ignore();
        return;
    }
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
    boxKeyRelease(event);
}

void OrvBusca1::surfaceMouse(QMouseEvent *event, int kind)
{
    int Button = WindowsKey::mouseButton(kind == MouseMoving ? event->buttons() : event->button());
    int Shift = WindowsKey::shiftState(event->modifiers());
    float x = float(pixelsToTwipsX(int(event->position().x())));
    float Y = float(pixelsToTwipsY(int(event->position().y())));
    if (kind == MousePress)
        Q_EMIT MouseDown(Button, Shift, x, Y);
    else if (kind == MouseMoving)
        Q_EMIT MouseMove(Button, Shift, x, Y);
    else
        Q_EMIT MouseUp(Button, Shift, x, Y);
    if (kind != MousePress || WindowsKey::mouseButton(event->button()) != 1)
        return;
    // A press beside a button acts as a click on it: only the horizontal span counts.
    const int at = pixelsToTwipsX(int(event->position().x()));
    const QRect &search = m_layout.searchButton;
    const QRect &arrow = m_layout.arrowButton;
    if (at >= search.left() && at <= search.left() + search.width())
        m_model->searchButtonClicked();
    else if (at >= arrow.left() && at <= arrow.left() + arrow.width())
        m_model->listAllPressed();
}

void OrvBusca1::mousePressEvent(QMouseEvent *event)
{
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
    frmOrvBuscaAjuda help(window());
    QMetaObject::invokeMethod(
        this, [this, window = QPointer<QWidget>(&help)] { Q_EMIT helpShown(window); },
        Qt::QueuedConnection);
    help.exec();
}

// ---------------------------------------------------------------- appearance

void OrvBusca1::report(const QString &name)
{
    if (!m_silent)
        Q_EMIT propertyChanged(name);
}

QFont OrvBusca1::ambientFont() const
{
    return parentWidget() ? parentWidget()->font() : QApplication::font();
}

void OrvBusca1::applyBoxColours()
{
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
        palette.setColor(QPalette::Active, QPalette::Text, colour);
        palette.setColor(QPalette::Inactive, QPalette::Text, colour);
        box->setPalette(palette);
    }
}

void OrvBusca1::applyFrame()
{
    m_name->setFrame(m_borderStyle != 0);
    m_code->setFrame(m_borderStyle != 0);
}

void OrvBusca1::applyCodeMaxLength()
{
    const int length = m_model->Qor_IDMaxLen();
    m_code->setMaxLength(length > 0 ? std::min(length, NoLengthLimit) : NoLengthLimit);
}

void OrvBusca1::setBackColor(quint32 colour)
{
    m_backColor = colour;
    applyBoxColours();
    report(QStringLiteral("BackColor"));
}

void OrvBusca1::setBackColorDisabled(quint32 colour)
{
    m_backColorDisabled = colour;
    applyBoxColours();
    report(QStringLiteral("BackColorDisabled"));
}

void OrvBusca1::setForeColor(quint32 colour)
{
    m_foreColor = colour;
    applyForeColor();
    report(QStringLiteral("ForeColor"));
}

QFont OrvBusca1::Font() const
{
    return m_name->font();
}

void OrvBusca1::setFont(const QFont &font)
{
    m_name->setFont(font);
    m_code->setFont(font);
    report(QStringLiteral("Font"));
}

void OrvBusca1::setBorderStyle(qint16 style)
{
    m_borderStyle = style;
    applyFrame();
    report(QStringLiteral("BorderStyle"));
}

void OrvBusca1::setAppearance(qint16 appearance)
{
    m_appearance = appearance;
    report(QStringLiteral("Appearance"));
}

bool OrvBusca1::Locked() const
{
    return m_name->isReadOnly();
}

void OrvBusca1::setLocked(bool on)
{
    m_name->setReadOnly(on);
    report(QStringLiteral("Locked"));
}

QString OrvBusca1::ToolTipText() const
{
    return m_name->toolTip();
}

void OrvBusca1::setToolTipText(const QString &tip)
{
    m_name->setToolTip(tip);
    report(QStringLiteral("ToolTipText"));
}

qint32 OrvBusca1::SelStart() const
{
    return BoxSelection::start(*m_name);
}

void OrvBusca1::setSelStart(qint32 start)
{
    BoxSelection::setStart(*m_name, start);
    report(QStringLiteral("SelStart"));
}

qint32 OrvBusca1::SelLength() const
{
    return BoxSelection::length(*m_name);
}

void OrvBusca1::setSelLength(qint32 length)
{
    BoxSelection::setLength(*m_name, length);
    report(QStringLiteral("SelLength"));
}

QString OrvBusca1::SelText() const
{
    return m_name->selectedText();
}

void OrvBusca1::setSelText(const QString &text)
{
    m_name->insert(text);
    report(QStringLiteral("SelText"));
}

void OrvBusca1::setBackStyle(qint16 style)
{
    m_backStyle = style;
    report(QStringLiteral("BackStyle"));
}

bool OrvBusca1::Enabled()
{
    applyBoxColours();
    return m_enabled;
}

void OrvBusca1::setEnabled(bool on)
{
    m_enabled = on;
    QWidget::setEnabled(on);
    report(QStringLiteral("Enabled"));
    applyBoxColours();
}

// ---------------------------------------------------------------- list settings

#define CAT44_LIST_SETTING(Setter, Type, member, Name)                                             \
    void OrvBusca1::Setter(Type value)                                                             \
    {                                                                                              \
        member = value;                                                                            \
        report(QStringLiteral(Name));                                                              \
    }

CAT44_LIST_SETTING(setQor_LinhasLista, qint32, m_linhasLista, "Qor_LinhasLista")
CAT44_LIST_SETTING(setQor_PosicaoLista, float, m_posicaoLista, "Qor_PosicaoLista")
CAT44_LIST_SETTING(
    setQor_Lista_Formatstring, const QString &, m_listaFormatString, "Qor_Lista_Formatstring")
CAT44_LIST_SETTING(setQor_Lista_Formatos, const QString &, m_listaFormatos, "Qor_Lista_Formatos")
CAT44_LIST_SETTING(setQor_Lista_Cols, qint32, m_listaCols, "Qor_Lista_Cols")
CAT44_LIST_SETTING(setLarguraForm, qint16, m_larguraForm, "LarguraForm")
CAT44_LIST_SETTING(setBackColorList, quint32, m_backColorList, "BackColorList")
CAT44_LIST_SETTING(setBackColorBkg, quint32, m_backColorBkg, "BackColorBkg")
CAT44_LIST_SETTING(setBackColorFixed, quint32, m_backColorFixed, "BackColorFixed")
CAT44_LIST_SETTING(setForeColorFixed, quint32, m_foreColorFixed, "ForeColorFixed")
CAT44_LIST_SETTING(setForeColorList, quint32, m_foreColorList, "ForeColorList")
CAT44_LIST_SETTING(setBorderStyleList, float, m_borderStyleList, "BorderStyleList")
CAT44_LIST_SETTING(setFontList, const QFont &, m_fontList, "FontList")

#undef CAT44_LIST_SETTING

// ---------------------------------------------------------------- persistence

QString OrvBusca1::defaultListFormatString()
{
    return QStringLiteral("<Nome") + QString(59, QLatin1Char(' ')) + QStringLiteral("|<Código")
        + QString(3, QLatin1Char(' '));
}

qint32 OrvBusca1::roundHalfEven(double value)
{
    if (!std::isfinite(value))
        return 0;
    // The default rounding mode of the floating-point environment takes a half to even
    // (6.5 gives 6), where qRound would take it away from zero.
    const double rounded = std::nearbyint(value);
    if (rounded >= 2147483647.0)
        return 2147483647;
    if (rounded <= -2147483648.0)
        return -2147483647 - 1;
    return qint32(rounded);
}

void OrvBusca1::InitProperties()
{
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
    m.setSilent(wasSilent);
    m_silent = wasSilent;
    applyBoxColours();
    applyCodeMaxLength();
    m_code->setVisible(m.Qor_ExibirID());
    runLayout();
}

void OrvBusca1::WriteProperties(PropertyBag &bag)
{
    const OrvBusca1Model &m = *m_model;
    const auto write
        = [&bag](const char *key, const QVariant &value, const QVariant &defaultValue) {
              bag.writeProperty(QLatin1String(key), value, defaultValue);
          };
    write("BackColorDisabled", m_backColorDisabled, WindowBackground);
    write("TipoDeDado", m.TipoDeDado(), 0);
    write("BackColor", m_backColor, WindowBackground);
    write("ForeColor", m_foreColor, WindowText);
    write("Enabled", m_enabled, true);
    write("Font", Font(), ambientFont());
    write("BackStyle", m_backStyle, qint16(0));
    write("BorderStyle", m_borderStyle, qint16(1));
    write("Appearance", m_appearance, qint16(1));
    write("Locked", Locked(), false);
    write("SelLength", SelLength(), 0);
    write("SelStart", SelStart(), 0);
    write("SelText", SelText(), QString());
    write("Text", Text(), QString());
    write("ToolTipText", ToolTipText(), QString());
    write("Navigator", m.Navigator(), QString());
    write("AutoSelecao", m.AutoSelecao(), true);
    write("ValorDefault", m.ValorDefault(), QVariant());
    write("FormatoID", m.FormatoID(), QString());
    write("EnterToTab", m.EnterToTab(), true);
    write("ID", m.Id(), QVariant());
    write("NavColumn", m.NavColumn(), QString());
    write("Tabela", m.Tabela(), QStringLiteral("Tabela"));
    write("Qor_AceitaApostrofe", m.Qor_AceitaApostrofe(), false);
    write("Qor_ExibirBrowse", m.Qor_ExibirBrowse(), true);
    write("Qor_ExibirID", m.Qor_ExibirID(), false);
    write("Qor_IDMaxlen", m.Qor_IDMaxLen(), 0);
    write("Qor_IDWidth", m.Qor_IDWidth(), 500);
    write("Qor_TipoCaracter", double(m.Qor_TipoCaracter()), 1.0);
    write("Qor_LinhasLista", double(m_linhasLista), 10.0);
    write("Qor_PosicaoLista", double(m_posicaoLista), 0.0);
    write("Qor_AceitaAspas", m.Qor_AceitaAspas(), false);
    write("Qor_SubApostrofe", m.Qor_SubApostrofe(), QStringLiteral("`"));
    write("Qor_SubAspas", m.Qor_SubAspas(), QStringLiteral("`"));
    write("Qor_NomeID", m.Qor_NomeID(), QStringLiteral("Codigo"));
    write("Qor_CampoLista", m.Qor_CampoLista(), QStringLiteral("Nome"));
    write("Qor_Lista_SQL", m.Qor_Lista_SQL(), OrvBusca1Model::defaultListaSQL());
    write("Qor_SQLID", m.Qor_SQLID(), OrvBusca1Model::defaultSQLID());
    write("Qor_Lista_Cols", m_listaCols, 2);
    write("Qor_Lista_Formatstring", m_listaFormatString, defaultListFormatString());
    write("Qor_Lista_Formatos", m_listaFormatos, QString());
    write("Qor_Lista_ColID", m.Qor_Lista_ColID(), 1);
    write("Qor_Lista_ColCampo", m.Qor_Lista_ColCampo(), 0);
    write("BackColorList", m_backColorList, 0);
    write("BackColorBkg", m_backColorBkg, 0);
    write("BackColorFixed", m_backColorFixed, 0);
    write("ForeColorFixed", m_foreColorFixed, 0);
    write("ForeColorList", m_foreColorList, 0);
    write("BorderStyleList", double(m_borderStyleList), 0.0);
    write("FontList", m_fontList, ambientFont());
    write("LarguraForm", m_larguraForm, qint16(0));
    write("Qor_ExibirSeta", m.Qor_ExibirSeta(), true);
}

void OrvBusca1::ReadProperties(const PropertyBag &bag)
{
    const auto read = [&bag](const char *key, const QVariant &defaultValue) {
        return bag.readProperty(QLatin1String(key), defaultValue);
    };
    const auto readFont = [&read, this](const char *key) {
        const QVariant font = read(key, ambientFont());
        return font.metaType() == QMetaType::fromType<QFont>() ? font.value<QFont>()
                                                               : ambientFont();
    };
    const bool wasSilent = m_silent;
    m_silent = true;
    OrvBusca1Model &m = *m_model;
    m.setSilent(true);

    m_backColorDisabled = read("BackColorDisabled", WindowBackground).toUInt();
    m.restoreTipoDeDado(read("TipoDeDado", 0).toInt());
    m_backColor = read("BackColor", WindowBackground).toUInt();
    m_foreColor = read("ForeColor", WindowText).toUInt();
    m_enabled = read("Enabled", true).toBool();
    QWidget::setEnabled(m_enabled);
    m_name->setFont(readFont("Font"));
    m_code->setFont(readFont("Font"));
    m_backStyle = qint16(read("BackStyle", 0).toInt());
    m_borderStyle = qint16(read("BorderStyle", 1).toInt());
    m_appearance = qint16(read("Appearance", 1).toInt());
    m_name->setReadOnly(read("Locked", false).toBool());
    m_name->setText(read("Text", QString()).toString());
    setSelStart(read("SelStart", 0).toInt());
    setSelLength(read("SelLength", 0).toInt());
    const QString selected = read("SelText", QString()).toString();
    if (!selected.isEmpty())
        m_name->insert(selected);
    m_name->setToolTip(read("ToolTipText", QString()).toString());
    // The code box takes the name box's looks.
    m_code->setReadOnly(m_name->isReadOnly());
    m_code->setToolTip(m_name->toolTip());
    applyBoxColours();
    applyForeColor();
    applyFrame();

    m.setNavigator(read("Navigator", QString()).toString());
    m.setValorDefault(read("ValorDefault", QVariant()));
    m.setAutoSelecao(read("AutoSelecao", true).toBool());
    m.setFormatoID(read("FormatoID", QString()).toString());
    m.setEnterToTab(read("EnterToTab", true).toBool());
    m.restoreId(read("ID", QVariant()));
    m.setNavColumn(read("NavColumn", QString()).toString());
    m.setTabela(read("Tabela", QStringLiteral("Tabela")).toString());

    m.setQor_AceitaApostrofe(read("Qor_AceitaApostrofe", false).toBool());
    m.setQor_ExibirBrowse(read("Qor_ExibirBrowse", true).toBool());
    m.setQor_ExibirID(read("Qor_ExibirID", false).toBool());
    m.setQor_IDMaxLen(read("Qor_IDMaxlen", 0).toInt());
    m.setQor_IDWidth(read("Qor_IDWidth", 500).toInt());
    m.setQor_TipoCaracter(read("Qor_TipoCaracter", 1.0).toFloat());
    m_linhasLista = roundHalfEven(double(read("Qor_LinhasLista", 10.0).toFloat()));
    m_posicaoLista = read("Qor_PosicaoLista", 0.0).toFloat();
    m.setQor_AceitaAspas(read("Qor_AceitaAspas", false).toBool());
    m.setQor_SubApostrofe(read("Qor_SubApostrofe", QStringLiteral("`")).toString());
    m.setQor_SubAspas(read("Qor_SubAspas", QStringLiteral("`")).toString());
    m.setQor_NomeID(read("Qor_NomeID", QStringLiteral("Codigo")).toString());
    m.setQor_CampoLista(read("Qor_CampoLista", QStringLiteral("Nome")).toString());
    m.setQor_Lista_SQL(read("Qor_Lista_SQL", OrvBusca1Model::defaultListaSQL()).toString());
    m.setQor_SQLID(read("Qor_SQLID", OrvBusca1Model::defaultSQLID()).toString());
    m_listaCols = read("Qor_Lista_Cols", 2).toInt();
    m_listaFormatString = read("Qor_Lista_Formatstring", defaultListFormatString()).toString();
    m_listaFormatos = read("Qor_Lista_Formatos", QString()).toString();
    m.setQor_Lista_ColID(read("Qor_Lista_ColID", 1).toInt());
    m.setQor_Lista_ColCampo(read("Qor_Lista_ColCampo", 0).toInt());
    applyCodeMaxLength();
    m_code->setVisible(m.Qor_ExibirID());

    m_backColorList = read("BackColorList", 0).toUInt();
    m_backColorBkg = read("BackColorBkg", 0).toUInt();
    m_backColorFixed = read("BackColorFixed", 0).toUInt();
    m_foreColorFixed = read("ForeColorFixed", 0).toUInt();
    m_foreColorList = read("ForeColorList", 0).toUInt();
    m_borderStyleList = read("BorderStyleList", 0.0).toFloat();
    m_fontList = readFont("FontList");
    m_larguraForm = qint16(read("LarguraForm", 0).toInt());
    m.setQor_ExibirSeta(read("Qor_ExibirSeta", true).toBool());

    m.setSilent(wasSilent);
    m_silent = wasSilent;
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
    return descriptions.value(name.toLower());
}
