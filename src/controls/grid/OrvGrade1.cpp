/*
 * Puts a widget face on the grid model. A QTableView shows the model's FlexGrid, and QLineEdit
 * editors and one QPlainTextEdit show the model's GridEditor states. Event filters turn keys,
 * mouse and focus on those widgets into the model's events. Changes flow both ways:
 * m_syncingCurrent, m_syncingEditor and m_applyingLayout keep an update pushed to one side from
 * coming back as if the user had made it. The model side keeps sizes in twips, which are converted
 * at this widget's logical DPI.
 */
#include "OrvGrade1.h"

#include "FocusExcursion.h"
#include "GridTitleHeader.h"
#include "HostServices.h"
#include "Keys.h"
#include "PropertyBag.h"
#include "QtHostServices.h"
#include "Twips.h"
#include "WindowsKey.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

namespace {

// The flex grid draws a cell's text within the same small margin as a title's. The style's
// own cell margin is a little wider than its title margin, which would cut a value as wide
// as its column's title (a unit "PCT" under "Und."): the view's cells take the title's.
class CellMarginStyle : public QProxyStyle
{
public:
    int pixelMetric(
        PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        // Item views put their text PM_FocusFrameHMargin + 1 pixels from the cell's edges.
        if (metric == PM_FocusFrameHMargin)
            return std::max(0, QProxyStyle::pixelMetric(PM_HeaderMargin, option, widget) - 1);
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

OrvGrade1::OrvGrade1(QWidget *parent)
    : OrvGrade1(std::make_unique<QtHostServices>(), parent)
{
}

// The model is built on *host in the delegated call, and only then does m_ownHost take the host,
// so both stay alive together with this widget.
OrvGrade1::OrvGrade1(std::unique_ptr<HostServices> host, QWidget *parent)
    : OrvGrade1(std::make_unique<OrvGrade1Model>(*host), nullptr, parent)
{
    m_ownHost = std::move(host);
}

// The host stays the caller's; only the model is owned.
OrvGrade1::OrvGrade1(HostServices &host, QWidget *parent)
    : OrvGrade1(std::make_unique<OrvGrade1Model>(host), nullptr, parent)
{
}

// A borrowed model: m_ownModel stays empty and the caller keeps the model alive.
OrvGrade1::OrvGrade1(OrvGrade1Model &model, QWidget *parent)
    : OrvGrade1(nullptr, &model, parent)
{
}

// Every other constructor ends here: own is a model to keep, or null, and shown is a caller's
// model to display, or null. m_model points at shown when one is given.
OrvGrade1::OrvGrade1(std::unique_ptr<OrvGrade1Model> own, OrvGrade1Model *shown, QWidget *parent)
    : QWidget(parent)
    , m_ownModel(std::move(own))
    , m_model(shown ? shown : m_ownModel.get())
{
    FlexGrid &g = grid();
    // Row removals are seen before the view's selection model moves its current cell, so
    // that its move is not mistaken for the user's.
    connect(&g, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { m_rowsChanging = true; });
    connect(&g, &QAbstractItemModel::rowsRemoved, this, [this] {
        m_rowsChanging = false;
        applyTitleRow();
        syncCurrentToView();
    });
    connect(
        &g, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] { m_rowsChanging = true; });
    // After rows are inserted, the hidden title row is applied again and the view's current cell
    // is set again from the grid.
    connect(&g, &QAbstractItemModel::rowsInserted, this, [this] {
        m_rowsChanging = false;
        applyTitleRow();
        syncCurrentToView();
    });
    // A column change refits every width and hidden column, since new view sections do not have
    // the grid's widths.
    connect(&g, &QAbstractItemModel::columnsInserted, this, [this] { applyLayout(); });
    connect(&g, &QAbstractItemModel::columnsRemoved, this, [this] { applyLayout(); });
    connect(&g, &QAbstractItemModel::layoutChanged, this, [this] { syncCurrentToView(); });
    // A reset can leave the view's sections and hidden rows out of step with the grid, so the
    // whole layout and the current cell are applied again.
    connect(&g, &QAbstractItemModel::modelReset, this, [this] {
        applyLayout();
        syncCurrentToView();
    });

    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("Grade"));
    auto *cellStyle = new CellMarginStyle;
    // setStyle does not take ownership of the style, so this widget parents it.
    cellStyle->setParent(this);
    m_view->setStyle(cellStyle);
    // The header reads its titles from the grid, not from the view's header data.
    m_titles = new GridTitleHeader(g, m_view);
    m_view->setHorizontalHeader(m_titles);
    m_view->setModel(&g);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers); // the control's own editors edit
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_view->setWordWrap(false);
    m_view->setCornerButtonEnabled(false);
    // Tab moves between cells in the view; gridKeyEvent still hands Tab to the view after the
    // model's KeyPress.
    m_view->setTabKeyNavigation(true);
    // Fixed section sizes: nothing is measured per row, so 100 000 rows scroll smoothly.
    QHeaderView *rows = m_view->verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(1);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    m_titles->setSectionResizeMode(QHeaderView::Fixed);
    // The view's filter catches keys and focus, and the viewport's catches the mouse, as
    // eventFilter separates them.
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    // Tracking lets MouseMove arrive with no button held, so gridMouseMove sees plain pointer
    // moves.
    m_view->viewport()->setMouseTracking(true);
    setFocusProxy(m_view);
    // The palette before any grid colour, so applyAppearance can fall back to it for a colour the
    // grid leaves unset.
    m_basePalette = m_view->palette();

    m_multi = new QPlainTextEdit(this);
    m_multi->setObjectName(QStringLiteral("txtMulti"));
    m_multi->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_multi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_multi->hide();
    m_multi->installEventFilter(this);
    connect(m_multi, &QPlainTextEdit::textChanged, this,
        [this] { takeEditorText(OrvGrade1Model::MultiLineEditor); });
    // The multi-line editor comes before the grid in the tab order, as the line editors do.
    setTabOrder(m_multi, m_view);

    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex &current) { viewCurrentChanged(current); });
    connect(
        m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { followScroll(); });
    connect(
        m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { followScroll(); });
    connect(m_titles, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (!m_applyingLayout) // the user dragged a column border
            grid().setColWidth(column, pixelsToTwipsX(size));
    });

    connect(&g, &FlexGrid::RowColChange, this, [this] { syncCurrentToView(); });
    // A TopRow set by code scrolls the view to put that row at the top, keeping its first visible
    // column. A scroll made in the view sets TopRow under m_syncingCurrent, so it is not sent
    // back.
    connect(&g, &FlexGrid::topRowChanged, this, [this](int row) {
        if (!m_syncingCurrent)
            m_view->scrollTo(grid().index(row, std::max(0, m_view->columnAt(0))),
                QAbstractItemView::PositionAtTop);
    });
    connect(&g, &FlexGrid::layoutValuesChanged, this, [this] { applyLayout(); });
    connect(&g, &FlexGrid::appearanceChanged, this, [this] { applyAppearance(); });
    connect(
        &g, &FlexGrid::focusRequested, this, [this] { m_view->setFocus(Qt::OtherFocusReason); });
    // Only a change that starts in row 0 repaints the titles, which the header draws and the
    // view's cells do not.
    connect(&g, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &topLeft) {
        if (topLeft.row() == 0)
            m_titles->viewport()->update();
    });
    // The grid asks this widget for a cell's rectangle in twips through this callback;
    // cellRectTwips answers it.
    g.setCellRectProvider([this](int row, int col) { return cellRectTwips(row, col); });
    // Titles are fitted with the real font from now on, including those already set.
    g.setTitleWidthMeasure(
        [this](const QString &title, const QFont &font) { return titleWidthTwips(title, font); });

    connect(
        m_model, &OrvGrade1Model::editorChanged, this, [this](int editor) { showEditor(editor); });
    connect(m_model, &OrvGrade1Model::focusRequested, this,
        [this](OrvGrade1Model::Focus focus, int editor) { giveFocus(focus, editor); });
    connect(m_model, &OrvGrade1Model::propertyChanged, this,
        [this](const QString &name) { propertyChanged(name); });

    // Editors are made up to the model's count before the first layout, so showEditor finds a
    // widget for each of them.
    ensureEditors(m_model->editorCount());
    // QWidget's own setEnabled is called, taking the model's value.
    QWidget::setEnabled(m_model->Enabled());
    applyLayout();
    applyAppearance();
    syncCurrentToView();
}

OrvGrade1::~OrvGrade1()
{
    // The children show the model's grid: they go before the model does, and their last
    // focus events (a focused child being deleted) no longer reach the model.
    m_view->removeEventFilter(this);
    m_view->viewport()->removeEventFilter(this);
    m_multi->removeEventFilter(this);
    for (QLineEdit *editor : m_editors)
        editor->removeEventFilter(this);
    disconnect(m_model, nullptr, this, nullptr);
    disconnect(&grid(), nullptr, this, nullptr);
    // Both callbacks capture this. They are cleared so that a borrowed grid that outlives this
    // widget no longer calls into it.
    grid().setCellRectProvider({});
    grid().setTitleWidthMeasure({});
    // The view and the editors are deleted here, while the model they show is still alive.
    delete m_view;
    m_view = nullptr;
    for (QLineEdit *editor : m_editors)
        delete editor;
    m_editors.clear();
    delete m_multi;
    m_multi = nullptr;
}

QLineEdit *OrvGrade1::Text1(int index)
{
    // Only indexes the model has get an editor. One not made yet is made here, together with every
    // editor before it.
    if (index < 0 || index >= m_model->editorCount())
        return nullptr;
    ensureEditors(index + 1);
    return m_editors.at(index);
}

// ---- measures ----

int OrvGrade1::twipsToPixelsX(int twips) const
{
    return Twips::toPixels(twips, logicalDpiX());
}

int OrvGrade1::twipsToPixelsY(int twips) const
{
    return Twips::toPixels(twips, logicalDpiY());
}

int OrvGrade1::pixelsToTwipsX(int pixels) const
{
    return Twips::fromPixels(pixels, logicalDpiX());
}

int OrvGrade1::pixelsToTwipsY(int pixels) const
{
    return Twips::fromPixels(pixels, logicalDpiY());
}

QRect OrvGrade1::twipsToPixels(const QRect &twips) const
{
    return QRect(twipsToPixelsX(twips.x()), twipsToPixelsY(twips.y()),
        twipsToPixelsX(twips.width()), twipsToPixelsY(twips.height()));
}

QRect OrvGrade1::pixelsToTwips(const QRect &pixels) const
{
    return QRect(pixelsToTwipsX(pixels.x()), pixelsToTwipsY(pixels.y()),
        pixelsToTwipsX(pixels.width()), pixelsToTwipsY(pixels.height()));
}

QRect OrvGrade1::cellRectTwips(int row, int col) const
{
    // m_view is null once the destructor has deleted the view; the result is then an empty
    // rectangle.
    if (!m_view)
        return {};
    QRect cell = m_view->visualRect(grid().index(row, col));
    // Within the control: the view fills it, its cells start below the titles.
    cell.translate(m_view->viewport()->mapTo(this, QPoint(0, 0)));
    return pixelsToTwips(cell);
}

int OrvGrade1::titleWidthTwips(const QString &title, const QFont &font) const
{
    // The title as the title row draws it: at this widget's logical DPI, in the font as the
    // view resolves it, within the title's margins (the cells' too), beside one grid line.
    const QFontMetrics metrics(font.resolve(this->font()), this);
    const QStyle *style = m_titles ? m_titles->style() : this->style();
    // A header margin of 4 gives 8 pixels, so a title 30 pixels wide measures 39 pixels with the
    // grid line, then is turned into twips.
    const int margins = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, m_titles);
    const int gridLine = 1;
    return pixelsToTwipsX(metrics.horizontalAdvance(title) + margins + gridLine);
}

// ---- keys ----

bool OrvGrade1::gridKeyEvent(QKeyEvent *event)
{
    const int originalCode = WindowsKey::keyCode(event);
    int code = originalCode;
    int shift = WindowsKey::shiftState(event->modifiers());
    if (originalCode != 0) {
        // The model's KeyDown may set code to 0 to cancel the key. originalCode keeps the key for
        // the switch below.
        m_model->gridKeyDown(code, shift);
        if (code == 0)
            return true; // the host took the key
    }
    // A key that types more than one unit (a character outside the BMP), or half of one,
    // would open the editor with a part of it.
    const QString text = event->text();
    const bool partial = text.size() > 1 || (text.size() == 1 && text.at(0).isSurrogate());
    // keyAscii gives 0 for a key that types no character; such a key goes on to the switch.
    if (const int typed = partial ? 0 : WindowsKey::keyAscii(event)) {
        int ascii = typed;
        m_model->gridKeyPress(ascii);
        // Tab moves the current cell and Escape may close a dialog; no other character
        // reaches the view, which would search its rows for it.
        return !(ascii == Keys::Tab || ascii == Keys::Escape);
    }
    // Only keys that type no character, and were not cancelled, reach this switch.
    switch (originalCode) {
    case OrvGrade1Model::KeyCodeInsert:
    case OrvGrade1Model::KeyCodeDelete:
    case OrvGrade1Model::KeyCodeF12:
        return true; // the grid's own keys; the view would copy the cell on Ctrl+Insert
    default:
        return false; // arrows, pages, Home, End: the view moves the current cell
    }
}

bool OrvGrade1::editorKeyEvent(QWidget *editor, QKeyEvent *event)
{
    const int originalCode = WindowsKey::keyCode(event);
    int code = originalCode;
    int shift = WindowsKey::shiftState(event->modifiers());
    // Each real release goes to the model's KeyUp; repeats made by a held key are not sent. A
    // release is never eaten, so the editor still sees it.
    if (event->type() == QEvent::KeyRelease) {
        if (originalCode != 0 && !event->isAutoRepeat())
            m_model->editorKeyUp(code, shift);
        return false;
    }
    if (originalCode != 0) {
        m_model->editorKeyDown(code, shift);
        if (code == 0)
            return true;
    }
    const int typed = WindowsKey::keyAscii(event);
    if (typed == 0 || typed == Keys::Tab)
        return false; // caret keys, Delete, and Tab leaving the editor
    int ascii = typed;
    // The model's KeyPress may drop the character (0) or change it. An unchanged character is left
    // for the editor to type itself; a changed one is typed here instead.
    m_model->editorKeyPress(ascii);
    if (ascii == 0)
        return true;
    // The changed character is made from a single UTF-16 code unit.
    const QString character { QChar(char16_t(ascii)) };
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        if (ascii == typed)
            return false;
        line->insert(character); // the filter changed the character (case, "." to ",")
        return true;
    }
    auto *multi = qobject_cast<QPlainTextEdit *>(editor);
    if (!multi)
        return false;
    const int maxLength = m_model->multiEditor().maxLength();
    // QPlainTextEdit has no maximum length of its own, so the model's limit is checked here. With
    // a limit of 10, a text of 12 and 3 selected, the length is 9 and the key goes in. Backspace
    // is let through, since it only shortens.
    if (maxLength > 0 && ascii != Keys::Backspace) {
        const QTextCursor cursor = multi->textCursor();
        const int length = int(multi->toPlainText().size()) - int(cursor.selectedText().size());
        if (length >= maxLength)
            return true; // full
    }
    if (ascii == typed)
        return false;
    multi->insertPlainText(character);
    return true;
}

// ---- mouse ----

bool OrvGrade1::gridMouseEvent(QEvent *event)
{
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint inViewport = mouse->position().toPoint();
    const QModelIndex under = m_view->indexAt(inViewport);
    // (-1, -1) when the pointer is over no cell.
    grid().setMouseCell(under.isValid() ? under.row() : -1, under.isValid() ? under.column() : -1);
    const QPoint inControl = m_view->viewport()->mapTo(this, inViewport);
    // The model gets twips within the whole control, not within the viewport, as floats.
    const float x = float(pixelsToTwipsX(inControl.x()));
    const float y = float(pixelsToTwipsY(inControl.y()));
    const int shift = WindowsKey::shiftState(mouse->modifiers());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_model->gridMouseDown(WindowsKey::mouseButton(mouse->button()), shift, x, y);
        break;
    case QEvent::MouseButtonRelease:
        m_model->gridMouseUp(WindowsKey::mouseButton(mouse->button()), shift, x, y);
        // A click follows MouseUp, and only when the release is over a cell.
        if (under.isValid())
            m_model->gridClick();
        break;
    case QEvent::MouseButtonDblClick:
        m_model->gridDblClick(); // opens no editor
        break;
    case QEvent::MouseMove:
        m_model->gridMouseMove(WindowsKey::mouseButton(mouse->buttons()), shift, x, y);
        break;
    default:
        break;
    }
    // Mouse events always go on to the view, which moves its current cell on a press.
    return false;
}

// ---- focus ----

bool OrvGrade1::isOwnWidget(const QWidget *widget) const
{
    if (!widget)
        return false;
    // Widgets inside the view or the multi-line editor count as the control's own, so focus moving
    // among them is not focus leaving.
    if (widget == m_view || widget == m_multi || m_view->isAncestorOf(widget)
        || m_multi->isAncestorOf(widget))
        return true;
    return editorIndexOf(widget) >= 0;
}

int OrvGrade1::editorIndexOf(const QObject *object) const
{
    const auto found = std::find(m_editors.begin(), m_editors.end(), object);
    return found == m_editors.end() ? -1 : int(found - m_editors.begin());
}

void OrvGrade1::focusEntered(QWidget *widget)
{
    // Focus back inside the control ends the excursion begun in focusLeft, so the edit goes on
    // without focusOutside.
    m_excursion.end();
    if (widget == m_view)
        m_model->focusGrid();
    else if (widget == m_multi)
        m_model->focusMultiEditor();
    else if (const int index = editorIndexOf(widget); index >= 0)
        m_model->focusEditor(index);
}

void OrvGrade1::focusLeft(QFocusEvent *event)
{
    // A message box, a menu or the menu bar takes the focus for a moment: the edit goes on
    // after it, unless the focus then goes to another control.
    if (FocusExcursion::isTemporary(event->reason())) {
        m_excursion.begin(this, [this] { m_model->focusOutside(); });
        return;
    }
    // Focus moving between the grid and its own editors is not a leave; only a widget outside the
    // control, or none, reaches the model.
    if (!isOwnWidget(QApplication::focusWidget()))
        m_model->focusOutside(); // commits an open edit
}

void OrvGrade1::giveFocus(OrvGrade1Model::Focus focus, int editor)
{
    switch (focus) {
    case OrvGrade1Model::Focus::Grid:
        m_view->setFocus(Qt::OtherFocusReason);
        break;
    case OrvGrade1Model::Focus::Editor:
        if (QLineEdit *line = Text1(editor)) {
            showEditor(editor); // visible before it can take the focus
            line->setFocus(Qt::OtherFocusReason);
        }
        break;
    case OrvGrade1Model::Focus::MultiEditor:
        showEditor(OrvGrade1Model::MultiLineEditor);
        m_multi->setFocus(Qt::OtherFocusReason);
        break;
    case OrvGrade1Model::Focus::Outside:
        // Outside asks nothing of the widgets.
        break;
    }
}

bool OrvGrade1::eventFilter(QObject *watched, QEvent *event)
{
    // After the destructor clears m_view, any event still filtered passes on untouched.
    if (!m_view)
        return false;
    const QEvent::Type type = event->type();
    if (watched == m_view->viewport()) {
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
            || type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove)
            return gridMouseEvent(event);
        return false;
    }
    auto *widget = qobject_cast<QWidget *>(watched);
    const bool isGrid = watched == m_view;
    const bool isEditor = watched == m_multi || editorIndexOf(watched) >= 0;
    // An object that is neither the grid nor one of its editors goes to the base filter.
    if (!widget || (!isGrid && !isEditor))
        return QWidget::eventFilter(watched, event);
    switch (type) {
    case QEvent::KeyPress:
        return isGrid ? gridKeyEvent(static_cast<QKeyEvent *>(event))
                      : editorKeyEvent(widget, static_cast<QKeyEvent *>(event));
    case QEvent::KeyRelease:
        // The grid's key releases are not sent to the model.
        return isGrid ? false : editorKeyEvent(widget, static_cast<QKeyEvent *>(event));
    case QEvent::FocusIn:
        focusEntered(widget);
        // Focus events are only observed and always pass on.
        return false;
    case QEvent::FocusOut:
        focusLeft(static_cast<QFocusEvent *>(event));
        return false;
    default:
        return false;
    }
}

// ---- editors ----

void OrvGrade1::ensureEditors(int count)
{
    // Editors are only ever added here, each with its index captured by its connections, so a
    // lower count from the model leaves any extra widgets as they were.
    while (int(m_editors.size()) < count) {
        const int index = int(m_editors.size());
        auto *line = new QLineEdit(this);
        line->setObjectName(QStringLiteral("Text1_%1").arg(index));
        line->setFrame(false);
        line->hide();
        line->installEventFilter(this);
        connect(line, &QLineEdit::textChanged, this, [this, index] { takeEditorText(index); });
        connect(line, &QLineEdit::cursorPositionChanged, this, [this, index](int, int position) {
            // A caret move made by the user reaches the model. The flag drops the moves that
            // showEditor makes itself, and it stops the model's change handler from writing back
            // into the widget.
            if (!m_syncingEditor && index < m_model->editorCount()) {
                const QScopedValueRollback guard(m_syncingEditor, true);
                m_model->editor(index).setCursorPosition(position);
            }
        });
        m_editors.push_back(line);
        setTabOrder(line, m_view); // the grid last in the control's focus order
        // The new editor takes the model's state at once: text, caret, geometry, and hidden unless
        // the model shows it.
        showEditor(index);
    }
}

void OrvGrade1::takeEditorText(int editor)
{
    // Text set by showEditor fires textChanged again; the flag drops it so the model's own text is
    // not written back to it.
    if (m_syncingEditor)
        return;
    const QScopedValueRollback guard(m_syncingEditor, true);
    if (editor == OrvGrade1Model::MultiLineEditor) {
        GridEditor &ed = m_model->multiEditor();
        const QString text = m_multi->toPlainText();
        if (text == ed.text())
            return;
        const int position = m_multi->textCursor().position();
        ed.setText(text); // cut to the maximum length, as a pasted text may need
        ed.setCursorPosition(position);
        // When the model has cut the text, the widget takes the cut text with the caret at its
        // end. With a limit of 5, a pasted "abcdefg" leaves "abcde" and the caret at 5.
        if (ed.text() != text) {
            m_multi->setPlainText(ed.text());
            m_multi->moveCursor(QTextCursor::End);
        }
        return;
    }
    if (editor < 0 || editor >= m_model->editorCount() || editor >= int(m_editors.size()))
        return;
    GridEditor &ed = m_model->editor(editor);
    QLineEdit *line = m_editors.at(editor);
    if (line->text() == ed.text())
        return;
    // The QLineEdit's own maxLength, which showEditor sets from the model, already holds the text
    // to the model's limit.
    ed.setText(line->text());
    ed.setCursorPosition(line->cursorPosition());
}

void OrvGrade1::showEditor(int editor)
{
    // A change announced by the model while the widgets are being read into it is not sent back to
    // them.
    if (m_syncingEditor)
        return;
    const bool multi = editor == OrvGrade1Model::MultiLineEditor;
    if (!multi && (editor < 0 || editor >= m_model->editorCount()))
        return;
    // ensureEditors calls showEditor for each editor it makes, so the new one is shown as the
    // model has it.
    if (!multi && editor >= int(m_editors.size())) {
        ensureEditors(editor + 1); // made on first use, then shown as the model has it
        return;
    }
    const QScopedValueRollback guard(m_syncingEditor, true);
    const GridEditor &ed = multi ? m_model->multiEditor() : m_model->editor(editor);
    QWidget *widget = multi ? static_cast<QWidget *>(m_multi) : m_editors.at(editor);
    if (multi) {
        if (m_multi->toPlainText() != ed.text())
            m_multi->setPlainText(ed.text());
        QTextCursor cursor = m_multi->textCursor();
        const int length = int(m_multi->toPlainText().size());
        // The model's selection or caret is put on the widget, each position kept within the
        // widget's text length.
        if (ed.selectionLength() > 0) {
            cursor.setPosition(std::min(ed.selectionStart(), length));
            cursor.setPosition(std::min(ed.selectionStart() + ed.selectionLength(), length),
                QTextCursor::KeepAnchor);
        } else {
            cursor.setPosition(std::min(ed.cursorPosition(), length));
        }
        m_multi->setTextCursor(cursor);
    } else {
        QLineEdit *line = m_editors.at(editor);
        // 32767 is QLineEdit's own default maximum, used when the model has no limit (0).
        line->setMaxLength(ed.maxLength() > 0 ? ed.maxLength() : 32767);
        if (line->text() != ed.text())
            line->setText(ed.text());
        if (ed.selectionLength() > 0)
            line->setSelection(ed.selectionStart(), ed.selectionLength());
        else
            line->setCursorPosition(ed.cursorPosition());
    }
    const QRect geometry = twipsToPixels(ed.geometry());
    // An empty or unset model geometry leaves the widget where it is.
    if (geometry.isValid())
        widget->setGeometry(geometry);
    // An editor is shown only while the control itself is visible, and it is raised above the view
    // that it covers.
    if (ed.isVisible() && isVisible()) {
        widget->show();
        widget->raise();
    } else if (!ed.isVisible() && widget->isVisible()) {
        if (widget->hasFocus()) // a hidden editor would hand the focus to any neighbour
            m_view->setFocus(Qt::OtherFocusReason);
        widget->hide();
    }
}

void OrvGrade1::followScroll()
{
    {
        const QScopedValueRollback guard(m_syncingCurrent, true); // no scrolling back
        // The view's first visible row and column become the grid's TopRow and LeftCol. The flag
        // keeps topRowChanged from scrolling the view back.
        grid().setTopRow(std::max(0, m_view->rowAt(0)));
        grid().setLeftCol(std::max(0, m_view->columnAt(0)));
    }
    // An open editor stays over its cell while the rows scroll.
    const int col = m_model->editCol();
    // The edited cell's line editor keeps its own width and takes the cell's new position; a
    // multi-line editor takes the current cell's whole rectangle.
    if (col >= 0 && col < m_model->editorCount() && m_model->editor(col).isVisible()) {
        GridEditor &ed = m_model->editor(col);
        QRect cell = cellRectTwips(m_model->editRow(), col);
        cell.setWidth(ed.geometry().width());
        ed.setGeometry(cell);
    }
    GridEditor &multi = m_model->multiEditor();
    if (multi.isVisible())
        multi.setGeometry(cellRectTwips(grid().Row(), grid().Col()));
}

// ---- current cell ----

void OrvGrade1::syncCurrentToView()
{
    if (m_syncingCurrent || !m_view)
        return;
    const QScopedValueRollback guard(m_syncingCurrent, true);
    // An index outside the grid is invalid and leaves the view's current cell as it is.
    // ClearAndSelect keeps the single selection on the current cell.
    const QModelIndex index = grid().index(grid().Row(), grid().Col());
    if (index.isValid() && m_view->currentIndex() != index)
        m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void OrvGrade1::viewCurrentChanged(const QModelIndex &current)
{
    // A move during a row insertion or removal, and one made by syncCurrentToView, is not the
    // user's and is not passed to the grid.
    if (m_syncingCurrent || m_rowsChanging || !current.isValid())
        return;
    // The user cannot put the current cell on a title.
    if (current.row() < grid().FixedRows() || current.column() < grid().FixedCols()) {
        syncCurrentToView();
        return;
    }
    {
        const QScopedValueRollback guard(m_syncingCurrent, true);
        // setCurrentCell is guarded so the grid's RowColChange does not echo it back while it
        // runs.
        grid().setCurrentCell(current.row(), current.column());
    }
    syncCurrentToView(); // an AfterEdit handler may have moved it again
}

// ---- layout and appearance ----

void OrvGrade1::applyLayout()
{
    if (!m_view || m_applyingLayout)
        return;
    // The flag makes the sectionResized signals from resizeSection be ignored instead of written
    // back as user widths, and it stops re-entry.
    const QScopedValueRollback guard(m_applyingLayout, true);
    const FlexGrid &g = grid();
    for (int c = 0; c < g.Cols(); ++c) {
        const int width = twipsToPixelsX(g.ColWidth(c));
        // A width of 0 pixels or less hides the column, including a width in twips small enough to
        // round to 0.
        m_view->setColumnHidden(c, width <= 0);
        if (width > 0 && m_titles->sectionSize(c) != width)
            m_titles->resizeSection(c, width);
    }
    const bool titles = applyTitleRow();
    // The header's height is row 0's height when the grid has a fixed title row, and 0 otherwise,
    // which hides the header.
    const int titleHeight = titles ? twipsToPixelsY(g.RowHeight(0)) : 0;
    m_titles->setTitleHeight(titleHeight);
    m_titles->setVisible(titleHeight > 0);
    m_view->verticalHeader()->setDefaultSectionSize(
        std::max(1, twipsToPixelsY(std::max(FlexGrid::DefaultRowHeight, g.RowHeightMin()))));
    // updateGeometries is a protected slot of QTableView, so it is reached by name. It makes the
    // headers and scroll bars take the new sizes.
    QMetaObject::invokeMethod(m_view, "updateGeometries");
    m_titles->viewport()->update();
}

bool OrvGrade1::applyTitleRow()
{
    // Row 0 is drawn by the title header, which stays in place while the rows scroll.
    const bool titles = grid().FixedRows() >= 1 && grid().Rows() >= 1;
    // The row's hidden state is touched only when row 0 exists and its state differs, so an
    // unchanged layout makes no view change.
    if (grid().Rows() >= 1 && m_view->isRowHidden(0) != titles)
        m_view->setRowHidden(0, titles);
    return titles;
}

void OrvGrade1::applyAppearance()
{
    const FlexGrid &g = grid();
    QPalette palette = m_basePalette;
    const auto colour = [&palette, this](QPalette::ColorRole role, quint32 number) {
        // A number that gives no colour (an invalid QVariant) leaves the base palette's colour for
        // that role.
        const QVariant value = FlexGrid::colorFromNumber(number);
        palette.setColor(role, value.isValid() ? value.value<QColor>() : m_basePalette.color(role));
    };
    colour(QPalette::Base, g.BackColor());
    colour(QPalette::Text, g.ForeColor());
    colour(QPalette::Highlight, g.BackColorSel());
    colour(QPalette::HighlightedText, g.ForeColorSel());
    // The fixed cells' colours go into the Button roles, which the header's style uses for its
    // sections.
    colour(QPalette::Button, g.BackColorFixed());
    colour(QPalette::ButtonText, g.ForeColorFixed());
    m_view->setPalette(palette);
    m_view->setShowGrid(g.GridLines() != 0);
    m_view->setFont(g.Font());
    m_titles->setSectionResizeMode(
        (g.AllowUserResizing() & 1) ? QHeaderView::Interactive : QHeaderView::Fixed);
    m_view->setFrameShape(g.BorderStyle() == 0 ? QFrame::NoFrame : QFrame::StyledPanel);
}

void OrvGrade1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_view->setGeometry(rect());
    // The grid's geometry is the control's size in twips, at the origin.
    grid().setGeometry(QRect(0, 0, pixelsToTwipsX(width()), pixelsToTwipsY(height())));
}

void OrvGrade1::propertyChanged(const QString &name)
{
    if (name == u"Enabled") {
        QWidget::setEnabled(m_model->Enabled());
    } else if (name == u"Cols") {
        ensureEditors(m_model->editorCount());
        // A change of column count also renumbers row 1 when in design mode.
        NumeraColunas();
    } else if (name == u"FormatString") {
        ensureEditors(m_model->editorCount());
    }
}

// ---- indexed pass-through properties ----

void OrvGrade1::setMergeCol(int Index, bool NewValue)
{
    grid().setMergeCol(Index, NewValue);
    // The grid is changed directly, so the model's propertyChanged is emitted here for whoever
    // listens to it.
    Q_EMIT m_model->propertyChanged(QStringLiteral("MergeCol"));
}

void OrvGrade1::setMergeRow(int Index, bool NewValue)
{
    grid().setMergeRow(Index, NewValue);
    Q_EMIT m_model->propertyChanged(QStringLiteral("MergeRow"));
}

void OrvGrade1::setRowHeight(int Index, int NewValue)
{
    grid().setRowHeight(Index, NewValue);
    Q_EMIT m_model->propertyChanged(QStringLiteral("RowHeight"));
}

void OrvGrade1::setFixedAlignment(int Index, short NewValue)
{
    grid().setFixedAlignment(Index, NewValue);
    Q_EMIT m_model->propertyChanged(QStringLiteral("FixedAlignment"));
}

// ---- persistence ----

QFont OrvGrade1::containerFont() const
{
    return parentWidget() ? parentWidget()->font() : QApplication::font();
}

void OrvGrade1::NumeraColunas()
{
    // Only in design mode, and only when row 1 exists: each column's index is written in row 1, so
    // three columns show "0", "1" and "2".
    if (!m_designMode || grid().Rows() < 2)
        return;
    for (int c = 0; c < grid().Cols(); ++c)
        grid().setTextMatrix(1, c, QString::number(c));
}

// The settings of a newly placed control: adding, editing and deleting allowed, ColData 0, and the
// selection still shown when the control loses focus.
void OrvGrade1::InitProperties()
{
    m_model->setAllowAddNew(true);
    m_model->setAllowEdit(true);
    m_model->setAllowDelete(true);
    m_model->setColData(0);
    m_model->setHideSelection(false);
    NumeraColunas();
}

void OrvGrade1::ReadProperties(const PropertyBag &bag)
{
    // After the model reads the bag, the widgets are rebuilt from it as the constructor builds
    // them: editors, numbering, layout, appearance and current cell.
    m_model->ReadProperties(bag, containerFont());
    ensureEditors(m_model->editorCount());
    NumeraColunas();
    applyLayout();
    applyAppearance();
    syncCurrentToView();
}

void OrvGrade1::WriteProperties(PropertyBag &bag) const
{
    // The container's font goes along with the bag, as ReadProperties passes it too.
    m_model->WriteProperties(bag, containerFont());
}
