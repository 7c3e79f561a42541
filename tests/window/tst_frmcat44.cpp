// The main window with its real widgets, driven by real keys and clicks on the offscreen
// platform; messages and questions go to a recording host.

#include "Cat44WindowModel.h"
#include "ClerkKeyboard.h"
#include "StockColumn.h"
#include "StockFileWriter.h"
#include "frmCat44.h"

#include "OrvGrade1.h"
#include "OrvText.h"
#include "PropertyBag.h"
#include "QtHostServices.h"
#include "RecordingHostServices.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <utility>

namespace {

// The window on a folder of its own, with a recording host that answers Yes.
struct Window
{
    // The members are built in the order they are declared, so the folder and the host exist
    // before the window's constructor receives them. The window is also destroyed first, while
    // both are still alive.
    Window()
        : window(host, dir.path())
    {
        window.setCheckBeforeWriting(false); // the check has its own tests: tst_checkdialog
    }

    // Keys reach only a focused widget of the active window. Every test that sends keys calls this
    // first, inside QVERIFY, and waits until the platform reports the window active.
    bool activate()
    {
        window.show();
        window.activateWindow(); // an X server without a window manager activates none
        // Setting the active window directly covers platforms where activateWindow alone activates
        // nothing.
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }

    OrvText &field(StockField which) { return *window.field(which); }
    OrvGrade1Model &grade() { return window.model().Grade(); }
    QTableView *view() { return window.Grade()->view(); }
    // Finds the column by the name stockColumnName gives. Tests therefore follow a column wherever
    // the grid places it, instead of using fixed indexes.
    int column(StockColumn c) { return grade().BuscaColuna(stockColumnName(c)); }
    /// The text the view shows in a cell.
    QString shown(int row, StockColumn c)
    {
        // Reads through the view's model, not the grid model, so the result is the formatted text
        // on screen. For example, a quantity typed as 10 reads back as "10,000".
        return view()->model()->index(row, column(c)).data(Qt::DisplayRole).toString();
    }
    // Paths inside the test's own temporary folder, so a written Cat44.txt never outlives the
    // test.
    QString filePath(const QString &name) const { return QDir(dir.path()).filePath(name); }

    QTemporaryDir dir;
    RecordingHostServices host;
    frmCat44 window;
};

/// The window with a stock file of more items than it reopens without showing progress,
/// written by the window itself: item i has the code i.
struct LargeFileWindow : Window
{
    // 500 items over the window's threshold, so reopening this file always passes the point where
    // progress is shown.
    static constexpr int Items = frmCat44::ProgressThreshold + 500;

    /// Fills the grid and writes it; false when the write fails (call it inside QVERIFY).
    [[nodiscard]] bool writeLargeFile()
    {
        // Row 0 holds the column titles, so items occupy rows 1 to Items and the grid needs Items
        // + 1 rows. Each row takes its defaults from InitRow before its code is set to the row
        // number (row 7 gets code "7"). The file is written through cmdGravarClick, the same path
        // as the button.
        OrvGrade1Model &g = grade();
        g.setRows(Items + 1);
        for (int row = 1; row <= Items; ++row) {
            g.InitRow(row);
            g.setTextMatrix(row, column(StockColumn::Codigo), QString::number(row));
        }
        return window.cmdGravarClick();
    }
};

/// Types into whatever has the focus, one key at a time, as a user would (the grid opens its
/// editor on the first character and hands it the focus). False when a key finds nothing
/// with the focus: call it inside QVERIFY.
[[nodiscard]] bool typeKeys(const QString &text)
{
    // The focus is looked up again for each character because the first key may open an editor
    // that takes the focus. Typing "10" into the grid sends "1" to the view and "0" to the editor
    // it opened.
    for (QChar c : text) {
        QWidget *target = QApplication::focusWidget();
        if (!target)
            return false;
        // Each character is sent as a char, so this suits the ASCII text the tests pass here;
        // accented text goes through typeInto instead.
        QTest::keyClick(target, c.toLatin1());
    }
    return true;
}

/// Types a text into a widget, accented letters included (QTest's own typing knows only
/// ASCII).
void typeInto(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        // ASCII goes through keyClick. Any other character becomes a press and a release with
        // Key_unknown carrying the character as its text, which a line edit inserts as if typed.
        if (c.unicode() < 128) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(
                QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

/// A key to whatever has the focus; false when nothing has it (call it inside QVERIFY).
[[nodiscard]] bool pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // With nothing focused there is no widget to send to, and the caller's QVERIFY reports it
    // instead of the key being lost.
    QWidget *target = QApplication::focusWidget();
    if (!target)
        return false;
    QTest::keyClick(target, key, modifiers);
    return true;
}

/// The name of the control that has the focus ("Grade" for the grid and its editors).
QString focusedControl()
{
    // Walks up from the focused widget to the first OrvText or OrvGrade1, so an editor open inside
    // the grid reports the grid's name. Returns an empty string when nothing has the focus or the
    // focus lies outside those controls.
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<OrvText *>(w) || qobject_cast<OrvGrade1 *>(w))
            return w->objectName();
    }
    return QString();
}

/// Where a label stands beside its field.
enum Side { Before, After, Above };

/// The least room between a label's caption and the field it names beside it (45 twips:
/// 3 pixels at 96 DPI).
constexpr int MinimumLabelGapTwips = 45;

// QJsonObject keeps its keys sorted, so equal objects give equal bytes. QCOMPARE on the bytes
// shows the whole text of both sides when they differ.
QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

// Every slot ending in _data supplies the rows for the slot of the same name; the others each
// build a fresh Window, so no test sees another's state.
class tst_frmCat44 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowAndTabs();
    void placesInTwips_data();
    void placesInTwips();
    void captions_data();
    void captions();
    void labelsKeepAGapBeforeTheirFields_data();
    void labelsKeepAGapBeforeTheirFields();
    void initialState();
    void itemGridShowsEveryColumn_data();
    void itemGridShowsEveryColumn();

    void designSettingsAreWhatTheControlsSave();
    void propertyBagRoundTrip();
    void brokenSettingsDoNotBreakTheWindow();

    void typedItemRevaluesRowAndTotals();
    void escapeAbandonsAnEdit();
    void rowKeys_data();
    void rowKeys();
    void arrowsAndEnterMoveBetweenFields_data();
    void arrowsAndEnterMoveBetweenFields();
    void creditBalanceLeftRecomputesTheIcmsToPay();
    void clickingIntoAFieldSelectsItsText_data();
    void clickingIntoAFieldSelectsItsText();
    void clerkTypesADeclarationWithTheKeyboardOnly();
    void typedAheadKeysInTheGrid_data();
    void typedAheadKeysInTheGrid();
    void clickingAnotherCellCommitsTheEditOnce();
    void typingIntoTheComputedTotalIsRefused();
    void shiftTabGoesBackThroughTheFields();

    void folderAndDriveComposeTheFileName();
    void writeAndReopenFromTheButtons();
    void reopenShowsOnlyWhatTheWindowTakes();
    void reopenFailureChangesNothing();
    void refusedValueIsBroughtToTheClerk_data();
    void refusedValueIsBroughtToTheClerk();
    void largeReopenShowsItsProgress();
    void largeReopenCancelledLeavesTheWindowAsItWas();
};

void tst_frmCat44::windowAndTabs()
{
    Window w;
    QCOMPARE(
        w.window.windowTitle(), QStringLiteral("Geração do arquivo de estoques - Portaria Cat 44"));
    QCOMPARE(w.window.width(), w.window.twipsToPixelsX(12210));
    QCOMPARE(w.window.height(), w.window.twipsToPixelsY(7305));
    // The pixel count is fixed only at 96 DPI, where 15 twips make a pixel: 12210 / 15 = 814.
    if (w.window.logicalDpiX() == 96)
        QCOMPARE(w.window.twipsToPixelsX(12210), 814);
    QCOMPARE(w.window.font().pointSizeF(), 8.25);

    QTabWidget *tabs = w.window.SSTab1();
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Dados do estabelecimento"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Geração/Recuperação do arquivo"));
    QCOMPARE(tabs->currentIndex(), 0);
    // The tab control sits 60 twips in from the window's corner, with its size also given in
    // twips.
    QCOMPARE(tabs->geometry(),
        QRect(w.window.twipsToPixelsX(60), w.window.twipsToPixelsY(60),
            w.window.twipsToPixelsX(11835), w.window.twipsToPixelsY(7185)));

    // The tab control and the model agree both ways.
    tabs->setCurrentIndex(1);
    // Both directions are checked: choosing a tab reaches the model, and setting the model's tab
    // moves the tab control.
    QCOMPARE(w.window.model().Tab(), 1);
    w.window.model().setTab(0);
    QCOMPARE(tabs->currentIndex(), 0);
}

// Each row names a control, the tab page that holds it and its rectangle in twips, measured from
// the tab control's corner.
void tst_frmCat44::placesInTwips_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QRect>("twips");

    QTest::newRow("txtCNPJ") << "txtCNPJ" << 0 << QRect(2940, 540, 1935, 345);
    QTest::newRow("txtInscricao") << "txtInscricao" << 0 << QRect(2940, 900, 1935, 345);
    QTest::newRow("txtNome") << "txtNome" << 0 << QRect(2940, 1260, 7275, 345);
    QTest::newRow("txtFinalidade") << "txtFinalidade" << 0 << QRect(2940, 1620, 435, 345);
    QTest::newRow("txtData") << "txtData" << 0 << QRect(2940, 1980, 1515, 345);
    QTest::newRow("Grade") << "Grade" << 0 << QRect(60, 2430, 11715, 3495);
    QTest::newRow("txtSaldoCredor") << "txtSaldoCredor" << 0 << QRect(2700, 6180, 1935, 345);
    QTest::newRow("txtICMSDevido") << "txtICMSDevido" << 0 << QRect(4650, 6180, 1935, 345);
    QTest::newRow("txtICMSRecolher") << "txtICMSRecolher" << 0 << QRect(6600, 6180, 1935, 345);
    QTest::newRow("txtQtdParcelas") << "txtQtdParcelas" << 0 << QRect(8550, 6180, 945, 345);
    QTest::newRow("Label5") << "Label5" << 0 << QRect(4050, 6630, 3675, 465);
    QTest::newRow("Drive1") << "Drive1" << 1 << QRect(270, 600, 3705, 330);
    QTest::newRow("Dir1") << "Dir1" << 1 << QRect(270, 990, 5265, 2250);
    QTest::newRow("txtNomeArquivo") << "txtNomeArquivo" << 1 << QRect(270, 3630, 7275, 345);
    QTest::newRow("cmdGravar") << "cmdGravar" << 1 << QRect(4830, 4470, 2265, 615);
    QTest::newRow("cmdReabrir") << "cmdReabrir" << 1 << QRect(9360, 6420, 2265, 615);
}

void tst_frmCat44::placesInTwips()
{
    QFETCH(QString, name);
    QFETCH(int, tab);
    QFETCH(QRect, twips);

    Window w;
    QVERIFY(w.activate());
    QTabWidget *tabs = w.window.SSTab1();
    // Controls on a hidden page are not visible, so the control's page is selected first and
    // QTRY_VERIFY waits until the show has been processed.
    tabs->setCurrentIndex(tab);
    QWidget *control = tabs->findChild<QWidget *>(name);
    QVERIFY2(control, qPrintable(name));
    QTRY_VERIFY(control->isVisible());
    // The control's parent must be the page itself; indexOf returns -1 for any deeper parent,
    // which would fail here.
    QCOMPARE(tabs->indexOf(control->parentWidget()), tab);

    // Left and top are measured from the tab control's corner, as the designer placed them.
    const QRect expected(w.window.twipsToPixelsX(twips.left()),
        w.window.twipsToPixelsY(twips.top()), w.window.twipsToPixelsX(twips.width()),
        w.window.twipsToPixelsY(twips.height()));
    // mapTo gives the control's corner relative to the tab control, so the page's own offset
    // inside the tab control is part of what is compared.
    QCOMPARE(QRect(control->mapTo(tabs, QPoint(0, 0)), control->size()), expected);
}

// Only the left and top of each rectangle are compared by captions. Each label's size is checked
// against its own size hint instead.
void tst_frmCat44::captions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("twips");

    // The header's labels stand a little left of where the designer put them (450), so that
    // the longest, "Data do levantamento do estoque", keeps a gap before its field.
    QTest::newRow("Label1(0)") << "Label1(0)"
                               << "CNPJ" << QRect(360, 600, 375, 210);
    QTest::newRow("Label2(0)") << "Label2(0)"
                               << "Inscrição estadual" << QRect(360, 960, 1320, 210);
    QTest::newRow("Label3") << "Label3"
                            << "Nome" << QRect(360, 1320, 405, 210);
    QTest::newRow("Label4(0)") << "Label4(0)"
                               << "Finalidade do arquivo" << QRect(360, 1680, 1530, 210);
    QTest::newRow("Label4(1)") << "Label4(1)"
                               << "1 - Normal    2 - Substitutivo total"
                               << QRect(3420, 1680, 2340, 210);
    QTest::newRow("Label1(1)") << "Label1(1)"
                               << "Data do levantamento do estoque" << QRect(360, 2040, 2415, 210);
    QTest::newRow("Label2(1)") << "Label2(1)"
                               << "Saldo credor aproveitado" << QRect(2730, 5970, 1830, 210);
    QTest::newRow("Label2(2)") << "Label2(2)"
                               << "ICMS Total devido" << QRect(4680, 5970, 1275, 210);
    // The trailing space is part of the caption, since QCOMPARE compares the strings exactly.
    QTest::newRow("Label2(3)") << "Label2(3)"
                               << "ICMS a recolher " << QRect(6630, 5970, 1185, 210);
    QTest::newRow("Label2(4)") << "Label2(4)"
                               << "Qtd.Parcelas" << QRect(8550, 5970, 930, 210);
    QTest::newRow("Label1(2)") << "Label1(2)"
                               << "Caminho e nome do arquivo txt." << QRect(270, 3390, 2265, 210);
}

void tst_frmCat44::captions()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, twips);

    Window w;
    QVERIFY(w.activate());
    QLabel *label = w.window.label(name);
    QVERIFY2(label, qPrintable(name));
    QCOMPARE(label->text(), caption);
    // The labels size themselves to their captions, from the designer's corner.
    QTabWidget *tabs = w.window.SSTab1();
    QCOMPARE(label->mapTo(tabs, QPoint(0, 0)),
        QPoint(w.window.twipsToPixelsX(twips.left()), w.window.twipsToPixelsY(twips.top())));
    // A label as large as its size hint shows its whole caption, whatever the designer's width
    // was.
    QCOMPARE(label->size(), label->sizeHint());
}

void tst_frmCat44::labelsKeepAGapBeforeTheirFields_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("field");
    // The side is stored as an int and turned back into Side by the test.
    QTest::addColumn<int>("side"); // where the label stands: Before, After or Above the field

    QTest::newRow("CNPJ") << "Label1(0)"
                          << "txtCNPJ" << int(Before);
    QTest::newRow("Inscrição estadual") << "Label2(0)"
                                        << "txtInscricao" << int(Before);
    QTest::newRow("Nome") << "Label3"
                          << "txtNome" << int(Before);
    QTest::newRow("Finalidade do arquivo") << "Label4(0)"
                                           << "txtFinalidade" << int(Before);
    QTest::newRow("1 - Normal    2 - Substitutivo total") << "Label4(1)"
                                                          << "txtFinalidade" << int(After);
    QTest::newRow("Data do levantamento do estoque") << "Label1(1)"
                                                     << "txtData" << int(Before);
    QTest::newRow("Saldo credor aproveitado") << "Label2(1)"
                                              << "txtSaldoCredor" << int(Above);
    QTest::newRow("ICMS Total devido") << "Label2(2)"
                                       << "txtICMSDevido" << int(Above);
    QTest::newRow("ICMS a recolher") << "Label2(3)"
                                     << "txtICMSRecolher" << int(Above);
    QTest::newRow("Qtd.Parcelas") << "Label2(4)"
                                  << "txtQtdParcelas" << int(Above);
    QTest::newRow("Caminho e nome do arquivo txt.") << "Label1(2)"
                                                    << "txtNomeArquivo" << int(Above);
}

void tst_frmCat44::labelsKeepAGapBeforeTheirFields()
{
    // Each label shows its whole caption in the window's font and stands clear of its field
    // (a visible gap beside it, none of it over the field below it) and of every other
    // control of its tab.
    QFETCH(QString, label);
    QFETCH(QString, field);
    QFETCH(int, side);
    Window w;
    QLabel *caption = w.window.label(label);
    QVERIFY2(caption, qPrintable(label));
    auto *box = w.window.SSTab1()->findChild<OrvText *>(field);
    QVERIFY2(box, qPrintable(field));
    // The label's page is selected before the window is activated, so the label and its field are
    // shown and laid out when measured.
    w.window.SSTab1()->setCurrentWidget(caption->parentWidget());
    QVERIFY(w.activate());
    // The caption is measured with its own font metrics, so its font must be the window's for the
    // width check to mean what the tests expect.
    QCOMPARE(caption->font(), w.window.font());
    // With a common parent, both geometries are in the same coordinates and can be subtracted
    // directly.
    QCOMPARE(caption->parentWidget(), box->parentWidget());

    const QRect text = caption->geometry();
    const QRect beside = box->geometry();
    QVERIFY2(caption->width() >= caption->fontMetrics().horizontalAdvance(caption->text()),
        qPrintable(label));
    // At 96 DPI the 45-twip minimum comes to 3 pixels.
    const int gap = w.window.twipsToPixelsX(MinimumLabelGapTwips);
    switch (Side(side)) {
    case Before:
        // QRect::right() is left + width - 1, so right() + 1 is the first pixel past the caption.
        // A caption at x 100 and 24 px wide ends at 123; a field starting at 127 leaves 127 - 124
        // = 3 px.
        QVERIFY2(beside.left() - (text.right() + 1) >= gap,
            qPrintable(QStringLiteral("%1 px").arg(beside.left() - (text.right() + 1))));
        // The caption's centre must lie strictly between the field's top and bottom, so it reads
        // on the same line as the field.
        QVERIFY(text.center().y() > beside.top() && text.center().y() < beside.bottom());
        break;
    case After:
        QVERIFY2(text.left() - (beside.right() + 1) >= gap,
            qPrintable(QStringLiteral("%1 px").arg(text.left() - (beside.right() + 1))));
        QVERIFY(text.center().y() > beside.top() && text.center().y() < beside.bottom());
        break;
    case Above:
        // A label above needs no gap, only to end before the field starts; its left edge must fall
        // within the field's span.
        QVERIFY2(beside.top() >= text.bottom() + 1,
            qPrintable(QStringLiteral("%1 px").arg(beside.top() - (text.bottom() + 1))));
        QVERIFY(text.left() >= beside.left() && text.left() < beside.right());
        break;
    }
    // Every visible sibling is checked, the label's own field included, so no caption overlaps any
    // control on its page.
    for (QWidget *other :
        caption->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (other != caption && other->isVisible())
            QVERIFY2(!text.intersects(other->geometry()), qPrintable(other->objectName()));
    }
}

void tst_frmCat44::initialState()
{
    Window w;
    QCOMPARE(w.window.cmdGravar()->text(), QStringLiteral("&Gravar o arquivo"));
    QCOMPARE(w.window.cmdReabrir()->text(), QStringLiteral("&Reabrir o arquivo"));
    // The Reabrir button has its own background colour, while the Gravar button is left as the
    // style draws it.
    QCOMPARE(w.window.cmdReabrir()->palette().color(QPalette::Button), QColor(192, 192, 255));
    QLabel *label5 = w.window.label(QStringLiteral("Label5"));
    QVERIFY(label5->text().contains(QStringLiteral(CAT44_VERSION)));
    QCOMPARE(label5->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    // The folder list starts in the folder given, with the default file name in it.
    QCOMPARE(w.window.Dir1Path(), QDir::cleanPath(w.dir.path()));
    QCOMPARE(w.window.txtNomeArquivo()->box()->text(), w.filePath(QStringLiteral("Cat44.txt")));
    // The drive's text depends on the platform, so only its presence is checked.
    QVERIFY(!w.window.Drive1Drive().isEmpty());

    // The fields' initial texts and the first row of defaults, as the widgets show them.
    QCOMPARE(w.field(StockField::CNPJ).box()->text(), QStringLiteral("0"));
    QCOMPARE(w.field(StockField::Finalidade).box()->text(), QStringLiteral("1"));
    QCOMPARE(w.field(StockField::Data).box()->text(), QStringLiteral("00/00/0000"));
    QCOMPARE(w.field(StockField::SaldoCredor).box()->text(), QStringLiteral("0,00"));
    QCOMPARE(w.field(StockField::Finalidade).box()->alignment() & Qt::AlignHorizontal_Mask,
        Qt::AlignHCenter);
    QCOMPARE(w.field(StockField::ICMSDevido).box()->alignment() & Qt::AlignHorizontal_Mask,
        Qt::AlignRight);
    QCOMPARE(w.field(StockField::Nome).box()->font().bold(), true);
    QCOMPARE(w.window.txtNomeArquivo()->box()->font().bold(), false);

    // Two rows: the title row 0 and one item row 1 with its defaults.
    QCOMPARE(w.grade().Rows(), 2);
    // Only the title's words are checked, not its padding.
    QCOMPARE(w.shown(0, StockColumn::Codigo).trimmed(), QStringLiteral("Código"));
    QCOMPARE(w.shown(1, StockColumn::Codigo), QString());
    QCOMPARE(w.shown(1, StockColumn::Tipo), QStringLiteral("0"));
    QCOMPARE(w.shown(1, StockColumn::Quantidade), QStringLiteral("0,000"));
    QCOMPARE(w.shown(1, StockColumn::Imposto), QStringLiteral("0,00"));
    QCOMPARE(w.host.messages, QStringList());
}

void tst_frmCat44::itemGridShowsEveryColumn_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("one item") << 2;
    // With 60 rows the vertical scroll bar appears and narrows the viewport that all columns must
    // still fit.
    QTest::newRow("more items than the grid shows") << 60; // a vertical scroll bar takes room
}

void tst_frmCat44::itemGridShowsEveryColumn()
{
    // At the window's size the eleven columns, sized by their titles in the grid's font, fit
    // the grid: the clerk sees the tax without scrolling sideways.
    QFETCH(int, rows);
    Window w;
    const QString family = QFontInfo(w.view()->font()).family();
    // Column widths are fixed in twips while text widths come from the font, so the check means
    // something only with fonts of Arial's widths.
    if (family != QStringLiteral("Arial") && family != QStringLiteral("Liberation Sans"))
        QSKIP(qPrintable(QStringLiteral("the grid's font Arial is shown as %1: install Arial or "
                                        "Liberation Sans (fonts-liberation), which has its widths")
                             .arg(family)));
    // The rows are set before showing, so the first layout already includes the scroll bar.
    w.grade().setRows(rows);
    QVERIFY(w.activate());
    // Lets pending resize and layout events run before anything is measured.
    QCoreApplication::processEvents();
    QTableView *view = w.view();
    // Two rows (titles plus one item) leave no scroll bar; 60 rows need one.
    QCOMPARE(view->verticalScrollBar()->isVisible(), rows > 2);
    const FlexGrid &grid = w.grade().grid();
    QCOMPARE(grid.Cols(), StockColumnCount);
    int sum = 0;
    for (int c = 0; c < grid.Cols(); ++c) {
        QVERIFY(!view->isColumnHidden(c));
        // Each column's pixel width is its twip width converted by the grid's own conversion.
        QCOMPARE(view->columnWidth(c), w.window.Grade()->twipsToPixelsX(grid.ColWidth(c)));
        // A value as wide as its column's title shows whole in a cell (a unit "PCT" under
        // "Und."): the cell's text margins and its grid line leave room for it.
        const QString title = grid.TextMatrix(0, c).trimmed();
        // The cell's text margin is taken as the focus-frame margin plus one. The check reserves
        // it on both sides plus one pixel for the grid line. With a metric of 1 the margin is 2,
        // so a 60 px column leaves 60 - 4 - 1 = 55 px for its title.
        const int textMargin
            = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        QVERIFY2(view->columnWidth(c) - 2 * textMargin - 1
                >= view->fontMetrics().horizontalAdvance(title),
            qPrintable(title));
        sum += view->columnWidth(c);
    }
    // The message gives both widths, so a failure shows how far the columns overflow.
    QVERIFY2(sum <= view->viewport()->width(),
        qPrintable(
            QStringLiteral("%1 px of columns in %2 px").arg(sum).arg(view->viewport()->width())));
    QVERIFY(!view->horizontalScrollBar()->isVisible());
}

// ---------------------------------------------------------------------------------------
// Saved settings

void tst_frmCat44::designSettingsAreWhatTheControlsSave()
{
    // Saving an untouched window gives the form back: the form holds what a designer saves
    // (no value at its default, nothing a control does not know), less what the load
    // sequence changes after loading.
    Window w;
    const QJsonObject design = frmCat44::designSettings();
    QVERIFY(!design.isEmpty());
    const QJsonObject saved = w.window.saveSettings();
    // Setting CAT44_DUMP_FORM prints the saved settings indented, so they can be compared with the
    // form by eye.
    if (qEnvironmentVariableIsSet("CAT44_DUMP_FORM"))
        qInfo().noquote() << QJsonDocument(saved).toJson(QJsonDocument::Indented);
    // These keys are removed from both sides before comparing, because the load sequence sets them
    // after the settings are read. The file name is composed from the folder, and the first row's
    // defaults rewrite the current cell.
    const QHash<QString, QStringList> changedByLoad = {
        { QStringLiteral("txtnomearquivo"),
            { QStringLiteral("text"), QStringLiteral("value"), QStringLiteral("textsql") } },
        // The first row's defaults replace the current cell's text.
        { QStringLiteral("grade"), { QStringLiteral("textmatrix0") } },
    };
    QStringList controls;
    // Names are built as "txt" plus the lower-cased field name, the same lower-case form as the
    // "txtnome" key checked in propertyBagRoundTrip.
    for (StockField which : StockFields)
        controls.append(QStringLiteral("txt") + stockFieldName(which).toLower());
    controls << QStringLiteral("txtnomearquivo") << QStringLiteral("grade");
    for (const QString &name : controls) {
        QJsonObject expected = design.value(name).toObject();
        QJsonObject actual = saved.value(name).toObject();
        // A name missing from the form fails here rather than passing as two empty objects.
        QVERIFY2(!expected.isEmpty(), qPrintable(name));
        for (const QString &key : changedByLoad.value(name)) {
            expected.remove(key);
            actual.remove(key);
        }
        QCOMPARE(compact(actual), compact(expected));
    }
}

// Non-default values set on one window are saved, read into a fresh window and saved again. The
// second save must match the first byte for byte.
void tst_frmCat44::propertyBagRoundTrip()
{
    Window a;
    OrvText &nome = a.field(StockField::Nome);
    nome.setBackColor(0x00E0FFFFu);
    nome.setToolTipText(QStringLiteral("Razão social"));
    a.field(StockField::CNPJ).setRsName(QStringLiteral("empresas"));
    a.field(StockField::Data).setB3d(true);
    a.window.Grade()->setGridColor(0x0000FF00u);
    a.window.Grade()->setBackColorFixed(0x00C0FFC0u);
    a.window.Grade()->model().setAllowDelete(false);
    const QJsonObject saved = a.window.saveSettings();
    // Lower-case names, as a designer writes them.
    QCOMPARE(saved.value(QStringLiteral("txtnome"))
                 .toObject()
                 .value(QStringLiteral("backcolor"))
                 .toInteger(),
        qint64(0x00E0FFFF));

    // A second window starts from the defaults, so every value that shows up in it can only have
    // come through the saved object.
    Window b;
    b.window.readSettings(saved);
    QCOMPARE(b.field(StockField::Nome).BackColor(), 0x00E0FFFFu);
    QCOMPARE(b.field(StockField::Nome).ToolTipText(), QStringLiteral("Razão social"));
    QCOMPARE(b.field(StockField::CNPJ).RsName(), QStringLiteral("empresas"));
    QCOMPARE(b.field(StockField::Data).B3d(), true);
    QCOMPARE(b.window.Grade()->GridColor(), 0x0000FF00u);
    QCOMPARE(b.window.Grade()->BackColorFixed(), 0x00C0FFC0u);
    QCOMPARE(b.window.Grade()->model().AllowDelete(), false);
    // The places stay where the designer put them.
    QCOMPARE(
        b.window.field(StockField::Nome)->geometry(), a.window.field(StockField::Nome)->geometry());
    // Saving the second window gives the same bytes, so readSettings neither loses a key nor adds
    // one.
    QCOMPARE(compact(b.window.saveSettings()), compact(saved));
}

void tst_frmCat44::brokenSettingsDoNotBreakTheWindow()
{
    Window w;
    // Every entry has a wrong shape: a number where a font goes, a string as width, a number as a
    // control, an array as font, an unknown data type, negative columns and text as rows. The test
    // asks only that the window still writes its file afterwards.
    const QJsonObject broken {
        { QStringLiteral("frmcat44"),
            QJsonObject {
                { QStringLiteral("font"), 3 }, { QStringLiteral("width"), QStringLiteral("x") } } },
        { QStringLiteral("txtcnpj"), 5 },
        { QStringLiteral("txtnome"),
            QJsonObject { { QStringLiteral("font"), QJsonArray { 1, 2 } },
                { QStringLiteral("datatype"), 99 } } },
        { QStringLiteral("grade"),
            QJsonObject { { QStringLiteral("cols"), -4 },
                { QStringLiteral("rows"), QStringLiteral("many") } } },
        { QStringLiteral("label5"), QJsonObject { { QStringLiteral("alignment"), 7 } } },
    };
    w.window.readSettings(broken);
    // Still a window that takes a value and writes its file.
    w.window.model().txtNomeArquivo().setText(w.filePath(QStringLiteral("Cat44.txt")));
    QVERIFY(w.window.cmdGravarClick());
    QVERIFY(QFile::exists(w.filePath(QStringLiteral("Cat44.txt"))));
}

// ---------------------------------------------------------------------------------------
// Keys

void tst_frmCat44::typedItemRevaluesRowAndTotals()
{
    // Quantity 10 at 2,50 gives a total of 10 × 2,50 = 25,00. A rate of 18 gives 25,00 × 18% =
    // 4,50 of tax. With no credit balance, ICMS devido and ICMS a recolher both become 4,50.
    Window w;
    QVERIFY(w.activate());
    w.grade().setRow(1);
    w.grade().setCol(w.column(StockColumn::Quantidade));
    // The focus arrives through events, so QTRY_VERIFY waits for it before the first key.
    w.view()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(w.view()->hasFocus());

    QVERIFY(typeKeys(QStringLiteral("10")));
    QVERIFY(pressKey(Qt::Key_Return));
    QTRY_COMPARE(w.shown(1, StockColumn::Quantidade), QStringLiteral("10,000"));
    QTRY_VERIFY(w.view()->hasFocus());
    // Return commits the cell and moves the current cell one column on, to the unit price.
    QCOMPARE(w.grade().Col(), w.column(StockColumn::Unitario));

    QVERIFY(typeKeys(QStringLiteral("2,5")));
    QVERIFY(pressKey(Qt::Key_Return));
    QTRY_COMPARE(w.shown(1, StockColumn::Total), QStringLiteral("25,00"));
    QCOMPARE(w.shown(1, StockColumn::Unitario), QStringLiteral("2,50"));
    // The computed total is passed over: the rate comes next.
    QTRY_VERIFY(w.view()->hasFocus());
    QCOMPARE(w.grade().Col(), w.column(StockColumn::PerICMS));

    QVERIFY(typeKeys(QStringLiteral("18")));
    QVERIFY(pressKey(Qt::Key_Return));
    QTRY_COMPARE(w.shown(1, StockColumn::Imposto), QStringLiteral("4,50"));
    QCOMPARE(w.shown(1, StockColumn::PerICMS), QStringLiteral("18,00"));
    QCOMPARE(w.field(StockField::ICMSDevido).box()->text(), QStringLiteral("4,50"));
    QCOMPARE(w.field(StockField::ICMSRecolher).box()->text(), QStringLiteral("4,50"));
    QCOMPARE(w.host.messages, QStringList());
}

void tst_frmCat44::escapeAbandonsAnEdit()
{
    Window w;
    QVERIFY(w.activate());
    w.grade().setRow(1);
    w.grade().setCol(w.column(StockColumn::Quantidade));
    w.view()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(w.view()->hasFocus());
    int edits = 0;
    // AfterEdit counts commits, and an abandoned edit must leave the count at zero.
    connect(&w.grade(), &OrvGrade1Model::AfterEdit, this, [&edits] { ++edits; });

    QVERIFY(typeKeys(QStringLiteral("77")));
    // After the first key the editor has the focus, which is the state Escape must undo.
    QTRY_VERIFY(QApplication::focusWidget() != w.view());
    QVERIFY(pressKey(Qt::Key_Escape));
    QTRY_VERIFY(w.view()->hasFocus());
    QCOMPARE(w.shown(1, StockColumn::Quantidade), QStringLiteral("0,000"));
    QCOMPARE(w.field(StockField::ICMSDevido).box()->text(), QStringLiteral("0,00"));
    QCOMPARE(edits, 0);
    // The current cell stays where the edit began instead of moving on as after Return.
    QCOMPARE(w.grade().Col(), w.column(StockColumn::Quantidade));

    // Leaving the grid afterwards commits nothing either.
    w.field(StockField::SaldoCredor).box()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(w.field(StockField::SaldoCredor).box()->hasFocus());
    QCOMPARE(edits, 0);
    QCOMPARE(w.shown(1, StockColumn::Quantidade), QStringLiteral("0,000"));
}

void tst_frmCat44::rowKeys_data()
{
    // rows is the grid's row count after the key, title row included. The grid starts with 4
    // (titles, A, B, C). Insert makes 5 with the new row last; Ctrl+Insert makes 5 with an empty
    // row 2; Ctrl+Delete leaves 3 with C moved up to row 2.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("currentRow");
    QTest::addColumn<QString>("codeOfRow2");

    // Three rows A, B, C with the current cell on B (row 2).
    QTest::newRow("Insert appends") << int(Qt::Key_Insert) << int(Qt::NoModifier) << 5 << 4 << "B";
    QTest::newRow("Ctrl+Insert inserts at the current row")
        << int(Qt::Key_Insert) << int(Qt::ControlModifier) << 5 << 2 << "";
    QTest::newRow("Ctrl+Delete removes the current row")
        << int(Qt::Key_Delete) << int(Qt::ControlModifier) << 3 << 2 << "C";
    QTest::newRow("Delete alone does nothing")
        << int(Qt::Key_Delete) << int(Qt::NoModifier) << 4 << 2 << "B";
    QTest::newRow("Ctrl+Shift+Insert does nothing")
        << int(Qt::Key_Insert) << int(Qt::ControlModifier | Qt::ShiftModifier) << 4 << 2 << "B";
}

void tst_frmCat44::rowKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, rows);
    QFETCH(int, currentRow);
    QFETCH(QString, codeOfRow2);

    Window w;
    QVERIFY(w.activate());
    OrvGrade1Model &g = w.grade();
    // Four rows: the title row and three items.
    g.setRows(4);
    const QStringList codes = { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") };
    for (int row = 1; row <= 3; ++row) {
        g.InitRow(row);
        g.setTextMatrix(row, w.column(StockColumn::Codigo), codes[row - 1]);
        // Each item gets a tax equal to its row number: 1, 2 and 3.
        g.setTextMatrix(row, w.column(StockColumn::Imposto), QString::number(row));
    }
    g.setRow(2);
    // The current column is not 0 before the key, so a move to column 0 after an insert shows in
    // the check.
    g.setCol(w.column(StockColumn::Descricao));
    w.view()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(w.view()->hasFocus());

    // No editor is open, so the key goes straight to the view.
    QTest::keyClick(w.view(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_COMPARE(g.Rows(), rows);
    QCOMPARE(w.shown(2, StockColumn::Codigo), codeOfRow2);
    // A new row gets its defaults and the current cell goes to its first column.
    QCOMPARE(g.Row(), currentRow);
    // Only the two inserting rows end with 5 rows, and only they create a row whose defaults can
    // be checked.
    if (rows == 5) {
        QCOMPARE(g.Col(), 0);
        QCOMPARE(w.shown(currentRow, StockColumn::Quantidade), QStringLiteral("0,000"));
    }
    // The view's current index follows the model's current row, so the highlighted cell matches
    // where typing will go.
    QCOMPARE(w.view()->currentIndex().row(), g.Row());
    QCOMPARE(w.host.messages, QStringList());
}

void tst_frmCat44::arrowsAndEnterMoveBetweenFields_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");

    // Down, Enter and Tab move forward through the fields and Up moves back. Enter from the date
    // and Up from the credit balance both land in the grid.
    QTest::newRow("Down") << "txtCNPJ" << int(Qt::Key_Down) << "txtInscricao";
    QTest::newRow("Up") << "txtInscricao" << int(Qt::Key_Up) << "txtCNPJ";
    QTest::newRow("Enter") << "txtNome" << int(Qt::Key_Return) << "txtFinalidade";
    QTest::newRow("Tab") << "txtFinalidade" << int(Qt::Key_Tab) << "txtData";
    QTest::newRow("Enter into the grid") << "txtData" << int(Qt::Key_Return) << "Grade";
    QTest::newRow("Down into the totals")
        << "txtSaldoCredor" << int(Qt::Key_Down) << "txtICMSDevido";
    QTest::newRow("Enter on the totals")
        << "txtICMSRecolher" << int(Qt::Key_Return) << "txtQtdParcelas";
    QTest::newRow("Up from the totals into the grid")
        << "txtSaldoCredor" << int(Qt::Key_Up) << "Grade";
}

void tst_frmCat44::arrowsAndEnterMoveBetweenFields()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);

    Window w;
    QVERIFY(w.activate());
    auto *start = w.window.findChild<OrvText *>(from);
    QVERIFY(start);
    // Tab focus selects the field's text, as entering it by key does, so the start matches what
    // the clerk sees.
    start->box()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(start->box()->hasFocus());

    QTest::keyClick(start->box(), Qt::Key(key));
    // The grid has no box, so its view's focus is checked instead.
    if (to == QLatin1String("Grade")) {
        QTRY_VERIFY(w.view()->hasFocus());
    } else {
        auto *target = w.window.findChild<OrvText *>(to);
        QVERIFY(target);
        QTRY_VERIFY(target->box()->hasFocus());
    }
}

void tst_frmCat44::creditBalanceLeftRecomputesTheIcmsToPay()
{
    Window w;
    QVERIFY(w.activate());
    // 100 owed against a credit of 150 gives -50,00 to pay; the result may go negative.
    w.field(StockField::ICMSDevido).setText(QStringLiteral("100"));
    OrvText &saldo = w.field(StockField::SaldoCredor);
    // With TabFocusReason the line edit selects its "0,00", so "150" replaces it instead of
    // joining it.
    saldo.box()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(saldo.box()->hasFocus());
    QTest::keyClicks(saldo.box(), QStringLiteral("150"));
    QTest::keyClick(saldo.box(), Qt::Key_Tab);
    QTRY_COMPARE(w.field(StockField::ICMSRecolher).box()->text(), QStringLiteral("-50,00"));
    // Leaving the field formats the typed 150 as 150,00.
    QCOMPARE(saldo.box()->text(), QStringLiteral("150,00"));
}

void tst_frmCat44::clickingIntoAFieldSelectsItsText_data()
{
    // left is the text the field keeps after Tab takes the focus away.
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("left");

    // Right-aligned: a click in the middle lands before the text.
    QTest::newRow("Saldo credor aproveitado") << int(StockField::SaldoCredor) << "0,00"
                                              << "150"
                                              << "150,00";
    // Centred: a click in the middle lands beside the digit.
    QTest::newRow("Qtd.Parcelas") << int(StockField::QtdParcelas) << "0"
                                  << "3"
                                  << "3";
    QTest::newRow("Nome") << int(StockField::Nome) << "Mercearia"
                          << "Padaria"
                          << "Padaria";
}

void tst_frmCat44::clickingIntoAFieldSelectsItsText()
{
    // Entering a field with the mouse selects its text as entering it by key does: what the
    // clerk types replaces the value instead of joining it.
    QFETCH(int, which);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QString, left);
    Window w;
    OrvText &field = w.field(StockField(which));
    field.setText(shown);
    QVERIFY(w.activate());
    // The window opens with the focus in the CNPJ field, none of the fields tested, so the click
    // is what brings the focus in.
    QTRY_COMPARE(focusedControl(), QStringLiteral("txtCNPJ"));
    QCOMPARE(field.box()->text(), shown);

    // The click lands at the centre, which by alignment may be before the text or beside it. Only
    // the focus-in can make the whole text selected.
    QTest::mouseClick(field.box(), Qt::LeftButton, Qt::NoModifier, field.box()->rect().center());
    QTRY_VERIFY(field.box()->hasFocus());
    QVERIFY(!field.box()->text().isEmpty());
    QCOMPARE(field.box()->selectedText(), field.box()->text());
    QVERIFY(clerkTypes(typed));
    QVERIFY(clerkKey(Qt::Key_Tab));
    QTRY_VERIFY(!field.box()->hasFocus());
    QCOMPARE(field.box()->text(), left);
    QCOMPARE(w.host.messages, QStringList());
}

void tst_frmCat44::clerkTypesADeclarationWithTheKeyboardOnly()
{
    Window w;
    QVERIFY(w.activate());
    const auto cell = [&w](int row, StockColumn c) { return w.shown(row, c); };
    const auto totals = [&w] {
        return QStringList { w.field(StockField::ICMSDevido).box()->text(),
            w.field(StockField::ICMSRecolher).box()->text() };
    };

    // The window opens in the CNPJ field.
    QTRY_COMPARE(focusedControl(), QStringLiteral("txtCNPJ"));
    // The CNPJ is typed as bare digits and kept as typed.
    QVERIFY(clerkTypes(QStringLiteral("12345678000195")));
    QVERIFY(clerkKey(Qt::Key_Return));
    QTRY_COMPARE(focusedControl(), QStringLiteral("txtInscricao"));
    QVERIFY(clerkTypes(QStringLiteral("110042490114")));
    QVERIFY(clerkKey(Qt::Key_Tab));
    QTRY_COMPARE(focusedControl(), QStringLiteral("txtNome"));
    QVERIFY(clerkTypes(QStringLiteral("Mercearia São João")));
    QVERIFY(clerkKey(Qt::Key_Return));
    QTRY_COMPARE(focusedControl(), QStringLiteral("txtFinalidade"));
    QVERIFY(clerkTypes(QStringLiteral("2")));
    QVERIFY(clerkKey(Qt::Key_Tab));
    QTRY_COMPARE(focusedControl(), QStringLiteral("txtData"));
    // Eight digits typed into the date show as 31/12/2025, with the slashes added by the field.
    QVERIFY(clerkTypes(QStringLiteral("31122025")));
    QVERIFY(clerkKey(Qt::Key_Return));
    // Enter from the date enters the grid at row 1, column 0, ready for the first item's code.
    QTRY_COMPARE(focusedControl(), QStringLiteral("Grade"));
    QCOMPARE(w.field(StockField::CNPJ).box()->text(), QStringLiteral("12345678000195"));
    QCOMPARE(w.field(StockField::Inscricao).box()->text(), QStringLiteral("110042490114"));
    QCOMPARE(w.field(StockField::Nome).box()->text(), QStringLiteral("Mercearia São João"));
    QCOMPARE(w.field(StockField::Finalidade).box()->text(), QStringLiteral("2"));
    QCOMPARE(w.field(StockField::Data).box()->text(), QStringLiteral("31/12/2025"));
    QCOMPARE(w.grade().Row(), 1);
    QCOMPARE(w.grade().Col(), 0);

    // One item, cell by cell with Enter; the total is passed over. False when a key finds
    // nothing with the focus.
    const auto typeItem
        = [&](const QString &code, const QString &name, const QString &unit, const QString &tipo,
              const QString &quantity, const QString &price, const QString &rate) {
              // The seven values follow the columns Enter walks through; Total is never among them
              // because Enter passes over it.
              for (const QString &text : { code, name, unit, tipo, quantity, price, rate }) {
                  if (!clerkTypes(text) || !clerkKey(Qt::Key_Return))
                      return false;
              }
              return true;
          };
    QVERIFY(typeItem(QStringLiteral("A1"), QStringLiteral("Açúcar"), QStringLiteral("KG"),
        QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("2,5"), QStringLiteral("18")));
    QCOMPARE(cell(1, StockColumn::Codigo), QStringLiteral("A1"));
    QCOMPARE(cell(1, StockColumn::Descricao), QStringLiteral("Açúcar"));
    QCOMPARE(cell(1, StockColumn::Unidade), QStringLiteral("KG"));
    QCOMPARE(cell(1, StockColumn::Quantidade), QStringLiteral("10,000"));
    QCOMPARE(cell(1, StockColumn::Unitario), QStringLiteral("2,50"));
    QCOMPARE(cell(1, StockColumn::Total), QStringLiteral("25,00"));
    QCOMPARE(cell(1, StockColumn::PerICMS), QStringLiteral("18,00"));
    QCOMPARE(cell(1, StockColumn::Imposto), QStringLiteral("4,50"));
    QCOMPARE(totals(), QStringList({ QStringLiteral("4,50"), QStringLiteral("4,50") }));
    QCOMPARE(focusedControl(), QStringLiteral("Grade"));

    // Insert appends a row and puts the current cell on its first column.
    QVERIFY(clerkKey(Qt::Key_Insert));
    QCOMPARE(w.grade().Rows(), 3);
    QCOMPARE(w.grade().Row(), 2);
    QCOMPARE(w.grade().Col(), 0);
    // 4 × 7,50 = 30,00, and 12% of it is 3,60. The totals become 4,50 + 3,60 = 8,10.
    QVERIFY(typeItem(QStringLiteral("B2"), QStringLiteral("Feijão"), QStringLiteral("KG"),
        QStringLiteral("0"), QStringLiteral("4"), QStringLiteral("7,5"), QStringLiteral("12")));
    QCOMPARE(cell(2, StockColumn::Total), QStringLiteral("30,00"));
    QCOMPARE(cell(2, StockColumn::Imposto), QStringLiteral("3,60"));
    QCOMPARE(totals(), QStringList({ QStringLiteral("8,10"), QStringLiteral("8,10") }));

    QVERIFY(clerkKey(Qt::Key_Insert));
    // 2 × 10 = 20,00, and 7% of it is 1,40. The totals become 8,10 + 1,40 = 9,50.
    QVERIFY(typeItem(QStringLiteral("C3"), QStringLiteral("Arroz"), QStringLiteral("PCT"),
        QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("7")));
    QCOMPARE(cell(3, StockColumn::Unidade), QStringLiteral("PCT"));
    QCOMPARE(cell(3, StockColumn::Tipo), QStringLiteral("1"));
    QCOMPARE(cell(3, StockColumn::Total), QStringLiteral("20,00"));
    QCOMPARE(cell(3, StockColumn::Imposto), QStringLiteral("1,40"));
    QCOMPARE(totals(), QStringList({ QStringLiteral("9,50"), QStringLiteral("9,50") }));

    // Back to the first row's quantity with the arrows, and a correction.
    for (int i = 0; i < 2; ++i)
        QVERIFY(clerkKey(Qt::Key_Up));
    // Two Ups took the current cell from row 3 to row 1; Left then walks back until it reaches the
    // quantity, whatever column the last Enter left it on.
    while (w.grade().Col() > w.column(StockColumn::Quantidade))
        QVERIFY(clerkKey(Qt::Key_Left));
    QCOMPARE(w.grade().Row(), 1);
    QCOMPARE(w.grade().Col(), w.column(StockColumn::Quantidade));
    QVERIFY(clerkTypes(QStringLiteral("20")));
    QVERIFY(clerkKey(Qt::Key_Return));
    QCOMPARE(cell(1, StockColumn::Quantidade), QStringLiteral("20,000"));
    // The correction gives 20 × 2,50 = 50,00 and 18% of 9,00. The totals become 9,00 + 3,60 + 1,40
    // = 14,00.
    QCOMPARE(cell(1, StockColumn::Total), QStringLiteral("50,00"));
    QCOMPARE(cell(1, StockColumn::Imposto), QStringLiteral("9,00"));
    QCOMPARE(totals(), QStringList({ QStringLiteral("14,00"), QStringLiteral("14,00") }));

    // The second row goes.
    QVERIFY(clerkKey(Qt::Key_Down));
    QCOMPARE(w.grade().Row(), 2);
    // Removing row 2 takes its 3,60 out: 14,00 - 3,60 = 10,40.
    QVERIFY(clerkKey(Qt::Key_Delete, Qt::ControlModifier));
    QCOMPARE(w.grade().Rows(), 3);
    QCOMPARE(cell(2, StockColumn::Codigo), QStringLiteral("C3"));
    QCOMPARE(totals(), QStringList({ QStringLiteral("10,40"), QStringLiteral("10,40") }));
    QCOMPARE(focusedControl(), QStringLiteral("Grade"));

    // Out of the grid to the credit balance: Tab runs through the cells, Ctrl+Tab leaves.
    w.field(StockField::SaldoCredor).box()->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(focusedControl(), QStringLiteral("txtSaldoCredor"));
    QVERIFY(clerkTypes(QStringLiteral("4")));
    // Enter leaves the credit balance for ICMS devido. The credit of 4,00 lowers only the amount
    // to pay: 10,40 - 4,00 = 6,40.
    QVERIFY(clerkKey(Qt::Key_Return));
    QTRY_COMPARE(focusedControl(), QStringLiteral("txtICMSDevido"));
    QCOMPARE(w.field(StockField::SaldoCredor).box()->text(), QStringLiteral("4,00"));
    QCOMPARE(totals(), QStringList({ QStringLiteral("10,40"), QStringLiteral("6,40") }));
    QCOMPARE(w.host.messages, QStringList());

    // Written on the second tab, changed, reopened: the same declaration on screen.
    w.window.SSTab1()->setCurrentIndex(1);
    QTRY_VERIFY(w.window.cmdGravar()->isVisible());
    // The file goes to the default Cat44.txt in the test folder, the name the window composes on
    // opening.
    QTest::mouseClick(w.window.cmdGravar(), Qt::LeftButton);
    QCOMPARE(w.host.messages, QStringList({ QStringLiteral("Fim de processamento!") }));
    // The grid returns to one default row and the totals to zero, so every value seen after
    // reopening must come from the file.
    w.grade().setRows(2);
    w.grade().InitRow(1);
    w.field(StockField::SaldoCredor).setText(QStringLiteral("0"));
    w.field(StockField::ICMSDevido).setText(QStringLiteral("0"));
    w.field(StockField::ICMSRecolher).setText(QStringLiteral("0"));
    // The recording host answers Yes to the reopen question, so the file replaces what is on
    // screen.
    QTest::mouseClick(w.window.cmdReabrir(), Qt::LeftButton);
    QCOMPARE(w.host.messages.last(), QStringLiteral("Arquivo reaberto!"));
    // A successful reopen brings the clerk back to the first tab.
    QCOMPARE(w.window.SSTab1()->currentIndex(), 0);
    QCOMPARE(w.field(StockField::CNPJ).box()->text(), QStringLiteral("12345678000195"));
    QCOMPARE(w.field(StockField::Finalidade).box()->text(), QStringLiteral("2"));
    QCOMPARE(w.field(StockField::Data).box()->text(), QStringLiteral("31/12/2025"));
    QCOMPARE(w.grade().Rows(), 3);
    QCOMPARE(cell(1, StockColumn::Codigo), QStringLiteral("A1"));
    QCOMPARE(cell(1, StockColumn::Quantidade), QStringLiteral("20,000"));
    QCOMPARE(cell(1, StockColumn::Total), QStringLiteral("50,00"));
    QCOMPARE(cell(2, StockColumn::Codigo), QStringLiteral("C3"));
    QCOMPARE(cell(2, StockColumn::Unidade), QStringLiteral("PCT"));
    QCOMPARE(cell(2, StockColumn::Imposto), QStringLiteral("1,40"));
    QCOMPARE(w.field(StockField::SaldoCredor).box()->text(), QStringLiteral("4,00"));
    QCOMPARE(totals(), QStringList({ QStringLiteral("10,40"), QStringLiteral("6,40") }));
}

/// The desktop's host lets the window run its pending events inside a commit.
struct PumpingHost : RecordingHostServices
{
    // Runs the application's queued events on top of recording the call. Keys posted ahead can
    // then be handled in the middle of a commit, and the type-ahead test runs once with each host.
    void processPendingEvents() override
    {
        RecordingHostServices::processPendingEvents();
        QCoreApplication::processEvents();
    }
};

/// Keys the clerk typed before the window got round to them: queued on the window, each goes
/// to whatever has the focus when its turn comes.
void typeAhead(QWidget *window, const QList<QPair<Qt::Key, QString>> &keys)
{
    // Posted to the window's QWindow, not to a widget, so each key goes to whatever has the focus
    // when it is delivered. The focus can change between keys, as it does when an editor opens or
    // closes.
    for (const auto &[key, text] : keys) {
        QCoreApplication::postEvent(
            window->windowHandle(), new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
        QCoreApplication::postEvent(
            window->windowHandle(), new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
    }
    // A second pass handles events that the first pass's keys posted in turn, such as a commit
    // queued by the editor.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void tst_frmCat44::typedAheadKeysInTheGrid_data()
{
    QTest::addColumn<bool>("pumping");
    QTest::newRow("recording host") << false;
    QTest::newRow("host running pending events") << true;
}

void tst_frmCat44::typedAheadKeysInTheGrid()
{
    QFETCH(bool, pumping);
    QTemporaryDir dir;
    RecordingHostServices recording;
    PumpingHost pumpingHost;
    // Both hosts are declared before the window, so whichever is chosen outlives it.
    RecordingHostServices &host
        = pumping ? static_cast<RecordingHostServices &>(pumpingHost) : recording;
    frmCat44 window(host, dir.path());
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    OrvGrade1Model &g = window.model().Grade();
    const auto col = [&g](StockColumn c) { return g.BuscaColuna(stockColumnName(c)); };
    g.setRow(1);
    g.setCol(col(StockColumn::Quantidade));
    window.Grade()->view()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(window.Grade()->view()->hasFocus());
    int edits = 0;
    connect(&g, &OrvGrade1Model::AfterEdit, this, [&edits] { ++edits; });

    // "12" Enter "3" Enter "18" Enter, all in the queue before the first is handled.
    typeAhead(&window,
        { { Qt::Key_1, QStringLiteral("1") }, { Qt::Key_2, QStringLiteral("2") },
            { Qt::Key_Return, QStringLiteral("\r") }, { Qt::Key_3, QStringLiteral("3") },
            { Qt::Key_Return, QStringLiteral("\r") }, { Qt::Key_1, QStringLiteral("1") },
            { Qt::Key_8, QStringLiteral("8") }, { Qt::Key_Return, QStringLiteral("\r") } });
    QTRY_VERIFY(window.Grade()->view()->hasFocus());
    // 12 × 3,00 = 36,00, and 18% of it is 6,48. The totals follow at 6,48.
    QCOMPARE(g.TextMatrix(1, col(StockColumn::Quantidade)), QStringLiteral("12,000"));
    QCOMPARE(g.TextMatrix(1, col(StockColumn::Unitario)), QStringLiteral("3,00"));
    QCOMPARE(g.TextMatrix(1, col(StockColumn::Total)), QStringLiteral("36,00"));
    QCOMPARE(g.TextMatrix(1, col(StockColumn::PerICMS)), QStringLiteral("18,00"));
    QCOMPARE(g.TextMatrix(1, col(StockColumn::Imposto)), QStringLiteral("6,48"));
    QCOMPARE(window.field(StockField::ICMSDevido)->box()->text(), QStringLiteral("6,48"));
    // Three Enters mean exactly three commits, even with keys arriving while the previous commit
    // is still running.
    QCOMPARE(edits, 3);
    // The last Enter moves on from the ICMS rate to the next column, the IVA rate.
    QCOMPARE(g.Col(), col(StockColumn::PerIVA));
    QCOMPARE(host.messages, QStringList());
}

void tst_frmCat44::clickingAnotherCellCommitsTheEditOnce()
{
    Window w;
    QVERIFY(w.activate());
    OrvGrade1Model &g = w.grade();
    // A unit price of 2 and a rate of 10 are set in advance, so a quantity of 5 gives a total of 5
    // × 2 = 10,00 and a tax of 1,00.
    g.setTextMatrix(1, w.column(StockColumn::Unitario), QStringLiteral("2"));
    g.setTextMatrix(1, w.column(StockColumn::PerICMS), QStringLiteral("10"));
    g.setRow(1);
    g.setCol(w.column(StockColumn::Quantidade));
    w.view()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(w.view()->hasFocus());
    QList<int> editedColumns;
    connect(&g, &OrvGrade1Model::AfterEdit, this,
        [&editedColumns](int, int Coluna) { editedColumns.append(Coluna); });

    QVERIFY(clerkTypes(QStringLiteral("5")));
    // The typed key opened the editor, which now holds the focus; the click must commit it.
    QVERIFY(QApplication::focusWidget() != w.view());
    // visualRect gives the cell's place in the viewport's coordinates, where the mouse click is
    // sent.
    const QRect codigo = w.view()->visualRect(g.grid().index(1, w.column(StockColumn::Codigo)));
    QTest::mouseClick(w.view()->viewport(), Qt::LeftButton, Qt::NoModifier, codigo.center());
    // The commit can arrive in a queued call, so pending events run before the edit is counted.
    QCoreApplication::processEvents();
    // Only the quantity column was committed, and only once, even though the click both closed the
    // editor and moved the current cell.
    QCOMPARE(editedColumns, QList<int>({ w.column(StockColumn::Quantidade) }));
    QCOMPARE(w.shown(1, StockColumn::Quantidade), QStringLiteral("5,000"));
    QCOMPARE(w.shown(1, StockColumn::Total), QStringLiteral("10,00"));
    QCOMPARE(w.shown(1, StockColumn::Imposto), QStringLiteral("1,00"));
    QCOMPARE(w.field(StockField::ICMSDevido).box()->text(), QStringLiteral("1,00"));
    // The current cell is where the clerk clicked, and typing goes on there.
    QCOMPARE(g.Row(), 1);
    QCOMPARE(g.Col(), w.column(StockColumn::Codigo));
    QTRY_VERIFY(w.view()->hasFocus());
    QVERIFY(clerkTypes(QStringLiteral("X9")));
    QVERIFY(clerkKey(Qt::Key_Return));
    QCOMPARE(w.shown(1, StockColumn::Codigo), QStringLiteral("X9"));
    QCOMPARE(w.shown(1, StockColumn::Quantidade), QStringLiteral("5,000"));
    QCOMPARE(w.host.messages, QStringList());
}

void tst_frmCat44::typingIntoTheComputedTotalIsRefused()
{
    Window w;
    QVERIFY(w.activate());
    OrvGrade1Model &g = w.grade();
    g.setRow(1);
    g.setCol(w.column(StockColumn::Total));
    w.view()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(w.view()->hasFocus());
    int edits = 0;
    connect(&g, &OrvGrade1Model::AfterEdit, this, [&edits] { ++edits; });

    QVERIFY(clerkTypes(QStringLiteral("99")));
    // Return after typing into the computed total does not change it. There is no AfterEdit, and
    // the current cell stays on the total.
    QVERIFY(clerkKey(Qt::Key_Return));
    QVERIFY(w.view()->hasFocus());
    QCOMPARE(w.shown(1, StockColumn::Total), QStringLiteral("0,00"));
    QCOMPARE(edits, 0);
    QCOMPARE(g.Col(), w.column(StockColumn::Total));
    // The tax next to it takes typing (its editor keeps the cell's text: Enter, Shift+End, type).
    QVERIFY(clerkKey(Qt::Key_Right));
    // The loop walks right until the tax column, whatever columns lie between it and the total.
    while (g.Col() < w.column(StockColumn::Imposto))
        QVERIFY(clerkKey(Qt::Key_Right));
    QVERIFY(clerkKey(Qt::Key_Return));
    QVERIFY(QApplication::focusWidget() != w.view());
    // The editor has opened with the cell's text, and Shift+End selects up to the end of it, so
    // the typed "7" replaces the selection.
    QVERIFY(clerkKey(Qt::Key_End, Qt::ShiftModifier));
    QVERIFY(clerkTypes(QStringLiteral("7")));
    QVERIFY(clerkKey(Qt::Key_Return));
    QCOMPARE(w.shown(1, StockColumn::Imposto), QStringLiteral("7,00"));
    QCOMPARE(w.field(StockField::ICMSDevido).box()->text(), QStringLiteral("7,00"));
    QCOMPARE(w.host.messages, QStringList());
}

void tst_frmCat44::shiftTabGoesBackThroughTheFields()
{
    Window w;
    QVERIFY(w.activate());
    OrvText &data = w.field(StockField::Data);
    data.box()->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(focusedControl(), QStringLiteral("txtData"));
    // The date is typed first and checked after the Backtabs, so leaving by Shift+Tab keeps the
    // value and formats it.
    QVERIFY(clerkTypes(QStringLiteral("01022025")));
    for (const char *name : { "txtFinalidade", "txtNome", "txtInscricao", "txtCNPJ" }) {
        // Each Backtab goes one field back through the header until the CNPJ.
        QVERIFY(clerkKey(Qt::Key_Backtab, Qt::ShiftModifier));
        QTRY_COMPARE(focusedControl(), QString::fromLatin1(name));
    }
    QCOMPARE(data.box()->text(), QStringLiteral("01/02/2025"));

    // From the totals back into the grid, and on into the header.
    w.field(StockField::SaldoCredor).box()->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(focusedControl(), QStringLiteral("txtSaldoCredor"));
    // Backtab from the first total goes into the grid, the control before it.
    QVERIFY(clerkKey(Qt::Key_Backtab, Qt::ShiftModifier));
    QTRY_COMPARE(focusedControl(), QStringLiteral("Grade"));
}

// ---------------------------------------------------------------------------------------
// Folder, file and commands

void tst_frmCat44::folderAndDriveComposeTheFileName()
{
    Window w;
    // mkpath creates Fiscal and Fiscal/2025 in one call.
    QVERIFY(QDir(w.dir.path()).mkpath(QStringLiteral("Fiscal/2025")));
    const QString fiscal = w.filePath(QStringLiteral("Fiscal"));
    OrvText &name = *w.window.txtNomeArquivo();

    // Choosing a folder rewrites the file name as folder + "/Cat44.txt" and gives the model the
    // same folder.
    w.window.setDir1Path(fiscal);
    QCOMPARE(name.Text(), fiscal + QStringLiteral("/Cat44.txt"));
    QCOMPARE(w.window.model().folder(), fiscal);

    // A typed name stands until the folder changes again, chosen in the list by the user.
    w.window.SSTab1()->setCurrentIndex(1);
    QVERIFY(w.activate());
    name.box()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(name.box()->hasFocus());
    // Selecting everything first makes the typed path replace the composed name.
    name.box()->selectAll();
    QTest::keyClicks(name.box(), QStringLiteral("/tmp/outro.txt"));
    QCOMPARE(name.Text(), QStringLiteral("/tmp/outro.txt"));

    // The folder list shows the way down to the folder and its subfolders: Down, then Enter.
    QTreeView *dir = w.window.Dir1();
    const QString sub = fiscal + QStringLiteral("/2025");
    // QTRY waits because the list may fill its entries some time after the folder is set.
    QTRY_COMPARE(dir->currentIndex().data().toString(), QStringLiteral("Fiscal"));
    QTRY_COMPARE(dir->model()->rowCount(dir->currentIndex()), 1);
    // Nothing beside the way: the temporary folder is the only one shown in its parent.
    QCOMPARE(dir->model()->rowCount(dir->currentIndex().parent().parent()), 1);
    dir->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(dir->hasFocus());
    // Down moves to the only subfolder, and Return chooses it. That replaces the typed name with
    // one composed from the new folder.
    QTest::keyClick(dir, Qt::Key_Down);
    QCOMPARE(dir->currentIndex().data().toString(), QStringLiteral("2025"));
    QTest::keyClick(dir, Qt::Key_Return);
    QTRY_COMPARE(w.window.Dir1Path(), sub);
    QCOMPARE(name.Text(), sub + QStringLiteral("/Cat44.txt"));

    // The root of a drive already ends with its separator.
    w.window.setDrive1Drive(QStringLiteral("/"));
    // Choosing the root drive resets the folder to the root, and the name gets no doubled
    // separator.
    QCOMPARE(w.window.Dir1Path(), QStringLiteral("/"));
    QCOMPARE(name.Text(), QStringLiteral("/Cat44.txt"));
    QCOMPARE(w.window.Drive1Drive(), QStringLiteral("/"));
}

void tst_frmCat44::writeAndReopenFromTheButtons()
{
    Window w;
    QVERIFY(w.activate());
    OrvText &cnpj = w.field(StockField::CNPJ);
    cnpj.box()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(cnpj.box()->hasFocus());
    QTest::keyClicks(cnpj.box(), QStringLiteral("12345678000195"));
    QTest::keyClick(cnpj.box(), Qt::Key_Return);
    QTRY_VERIFY(w.field(StockField::Inscricao).box()->hasFocus());
    QTest::keyClick(w.field(StockField::Inscricao).box(), Qt::Key_Return);
    QTRY_VERIFY(w.field(StockField::Nome).box()->hasFocus());
    // The name has accented letters, so it goes through typeInto rather than QTest's own typing.
    typeInto(w.field(StockField::Nome).box(), QStringLiteral("Mercearia São João"));
    QCOMPARE(w.field(StockField::Nome).Text(), QStringLiteral("Mercearia São João"));
    OrvGrade1Model &g = w.grade();
    g.setTextMatrix(1, w.column(StockColumn::Codigo), QStringLiteral("A1"));
    g.setTextMatrix(1, w.column(StockColumn::Descricao), QStringLiteral("Açúcar"));
    g.setTextMatrix(1, w.column(StockColumn::Quantidade), QStringLiteral("1234,5"));
    // AddItem appends row 2 after the one default item.
    g.AddItem();
    g.setTextMatrix(2, w.column(StockColumn::Codigo), QStringLiteral("B2"));
    g.setTextMatrix(2, w.column(StockColumn::Imposto), QStringLiteral("4,5"));

    w.window.SSTab1()->setCurrentIndex(1);
    QTRY_VERIFY(w.window.cmdGravar()->isVisible());
    QTest::mouseClick(w.window.cmdGravar(), Qt::LeftButton);
    QCOMPARE(w.host.messages, QStringList({ QStringLiteral("Fim de processamento!") }));
    const QString path = w.filePath(QStringLiteral("Cat44.txt"));
    QVERIFY(QFile::exists(path));

    // Everything changed on screen comes back from the file.
    w.field(StockField::Nome).setText(QStringLiteral("Outro"));
    g.RemoveItem(2);
    g.setTextMatrix(1, w.column(StockColumn::Codigo), QStringLiteral("Z"));
    w.host.messages.clear();
    QTest::mouseClick(w.window.cmdReabrir(), Qt::LeftButton);
    // The reopen asks a single question, answered Yes by the recording host.
    QCOMPARE(w.host.questions, QStringList({ Cat44WindowModel::reopenQuestion() }));
    QCOMPARE(w.host.messages, QStringList({ QStringLiteral("Arquivo reaberto!") }));
    QCOMPARE(w.window.SSTab1()->currentIndex(), 0);
    QCOMPARE(cnpj.box()->text(), QStringLiteral("12345678000195"));
    // The accented letters come back without their accents, and the description does too.
    QCOMPARE(w.field(StockField::Nome).box()->text(), QStringLiteral("Mercearia Sao Joao"));
    QCOMPARE(g.Rows(), 3);
    QCOMPARE(w.shown(1, StockColumn::Codigo), QStringLiteral("A1"));
    QCOMPARE(w.shown(1, StockColumn::Descricao), QStringLiteral("Acucar"));
    // The quantity 1234,5 comes back with a thousands separator and three decimals.
    QCOMPARE(w.shown(1, StockColumn::Quantidade), QStringLiteral("1.234,500"));
    QCOMPARE(w.shown(2, StockColumn::Codigo), QStringLiteral("B2"));
    QCOMPARE(w.shown(2, StockColumn::Imposto), QStringLiteral("4,50"));

    // Writing the reopened window again gives the same bytes.
    QFile first(path);
    QVERIFY(first.open(QIODevice::ReadOnly));
    const QByteArray bytes = first.readAll();
    first.close();
    w.window.SSTab1()->setCurrentIndex(1);
    // animateClick presses the button after a short delay, so QTRY waits until the second message
    // has arrived.
    w.window.cmdGravar()->animateClick();
    QTRY_COMPARE(w.host.messages.size(), 2);
    QFile second(path);
    QVERIFY(second.open(QIODevice::ReadOnly));
    QCOMPARE(second.readAll(), bytes);
}

void tst_frmCat44::reopenShowsOnlyWhatTheWindowTakes()
{
    // A stray byte order mark inside a number and a word joiner inside the date: the window
    // names them with their place in the file and shows what typing them would have left.
    Window w;
    QVERIFY(w.activate());
    QFile file(w.filePath(QStringLiteral("Cat44.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Each byte of this data is chosen by the test: the file's first line, the item line and the
    // totals line. The expected message below names every character the window refuses, with its
    // place in the file.
    file.write("\xEF\xBB\xBF"
               "1|11222333000181|110042490114|Loja|1|1|31/12\xE2\x81\xA0/2025\r\n"
               "2|A\xC2\xA0"
               "1|2,000|\xEF\xBB\xBF"
               "21,90|43,80|18,00|0,00|0,00|7,88|1|Produto|UN\r\n"
               "3|0,00|7,88|7,88|0\r\n");
    file.close();
    w.window.SSTab1()->setCurrentIndex(1);
    QTRY_VERIFY(w.window.cmdReabrir()->isVisible());
    QTest::mouseClick(w.window.cmdReabrir(), Qt::LeftButton);
    // The problems follow the success line in the same message, separated by carriage returns.
    // Each gives the line and column in the file, the field, or item and column, the value with
    // the refused character as its code point, and the text shown on screen.
    QCOMPARE(w.host.messages,
        QStringList({ u"Arquivo reaberto!\r"
                      u"Linha 1, coluna 40 (\"Data\"): valor não aceito \"31/12<U+2060>/2025\" "
                      u"(o caractere <U+2060> não é aceito); na tela: \"31/12/2025\".\r"
                      u"Linha 2, coluna 13 (item 1, \"Unitario\"): valor não aceito "
                      u"\"<U+FEFF>21,90\" (o caractere <U+FEFF> não é aceito); na tela: "
                      u"\"21,90\"."_qs }));
    QCOMPARE(w.window.SSTab1()->currentIndex(), 0);
    QCOMPARE(w.field(StockField::Data).box()->text(), QStringLiteral("31/12/2025"));
    // The number shows without the refused character, so it can be used as a value.
    QCOMPARE(w.shown(1, StockColumn::Unitario), QStringLiteral("21,90"));
    // In a code it is text, and stays.
    QCOMPARE(w.shown(1, StockColumn::Codigo), QStringView(u"A\u00A01").toString());
}

void tst_frmCat44::reopenFailureChangesNothing()
{
    Window w;
    // The file named does not exist, so the reopen fails before any question is asked.
    w.window.txtNomeArquivo()->setText(w.filePath(QStringLiteral("ausente.txt")));
    w.field(StockField::Nome).setText(QStringLiteral("Fica"));
    w.window.SSTab1()->setCurrentIndex(1);
    QVERIFY(w.activate());
    QTest::mouseClick(w.window.cmdReabrir(), Qt::LeftButton);
    QCOMPARE(w.host.messages.size(), 1);
    QVERIFY(w.host.messages.first().startsWith(QStringLiteral("Falha na abertura do arquivo!\r")));
    QCOMPARE(w.host.questions, QStringList());
    // A failed reopen leaves the clerk on the second tab, with the screen as it was.
    QCOMPARE(w.window.SSTab1()->currentIndex(), 1);
    QCOMPARE(w.field(StockField::Nome).box()->text(), QStringLiteral("Fica"));

    // Answering No keeps the window too.
    w.host.messages.clear();
    QFile notStock(w.filePath(QStringLiteral("Cat44.txt")));
    QVERIFY(notStock.open(QIODevice::WriteOnly));
    // This file opens, so the reopen question is asked. Setting answers to { false } makes the
    // recording host answer No.
    notStock.write("\xEF\xBB\xBF"
                   "1|1|2|Nome|1|0|01/01/2025\r\n");
    notStock.close();
    w.window.txtNomeArquivo()->setText(notStock.fileName());
    w.host.answers = { false };
    QTest::mouseClick(w.window.cmdReabrir(), Qt::LeftButton);
    QCOMPARE(w.host.questions.size(), 1);
    QCOMPARE(w.host.messages, QStringList());
    QCOMPARE(w.field(StockField::Nome).box()->text(), QStringLiteral("Fica"));
    QCOMPARE(w.window.SSTab1()->currentIndex(), 1);
}

void tst_frmCat44::refusedValueIsBroughtToTheClerk_data()
{
    // inCell puts the bad value in a grid cell instead of the Nome field. messageBox shows the
    // message in the desktop's own box before the test goes on.
    QTest::addColumn<bool>("inCell");
    QTest::addColumn<bool>("messageBox"); // the desktop's own box, answered with Enter
    QTest::newRow("Nome") << false << false;
    QTest::newRow("a cell") << true << false;
    QTest::newRow("Nome, message box") << false << true;
    QTest::newRow("a cell, message box") << true << true;
}

void tst_frmCat44::refusedValueIsBroughtToTheClerk()
{
    // A "|" typed into a value stops the write; the message names the value, and the clerk
    // lands on it to correct it.
    QFETCH(bool, inCell);
    QFETCH(bool, messageBox);
    Window w;
    QVERIFY(w.activate());
    const int descricao = w.column(StockColumn::Descricao);
    // The desktop host shows real message boxes over the window.
    QtHostServices desktop(&w.window);
    if (messageBox) {
        // Before showing the real box, a zero timer is queued that presses Return on the active
        // modal widget. The box therefore closes once its own event loop runs, and the write goes
        // on.
        w.host.onMessage = [&desktop](const QString &text) {
            QTimer::singleShot(0, qApp, [] {
                if (QWidget *box = QApplication::activeModalWidget())
                    QTest::keyClick(box, Qt::Key_Return);
            });
            desktop.message(text);
        };
    }
    if (inCell) {
        w.grade().setRow(1);
        w.grade().setCol(descricao);
        w.view()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(w.view()->hasFocus());
        // The grid takes "Caf|" into the cell as typed. The current column is then moved away, so
        // bringing the clerk back to Descricao is left to the window.
        QVERIFY(clerkTypes(QStringLiteral("Caf|")));
        QVERIFY(clerkKey(Qt::Key_Return));
        QCOMPARE(w.shown(1, StockColumn::Descricao), QStringLiteral("Caf|"));
        w.grade().setCol(0);
    } else {
        OrvText &nome = w.field(StockField::Nome);
        // The click selects the field's text, so "A|B" replaces it.
        QTest::mouseClick(nome.box(), Qt::LeftButton, Qt::NoModifier, nome.box()->rect().center());
        QTRY_COMPARE(focusedControl(), QStringLiteral("txtNome"));
        QVERIFY(clerkTypes(QStringLiteral("A|B")));
    }

    w.window.SSTab1()->setCurrentIndex(1);
    QTRY_VERIFY(w.window.cmdGravar()->isVisible());
    QTest::mouseClick(w.window.cmdGravar(), Qt::LeftButton);
    // Exactly one message, beginning with the value's name; no file is written, and the first tab
    // is shown again.
    QCOMPARE(w.host.messages.size(), 1);
    const QString named = inCell ? QStringLiteral("O item da linha 1, coluna Descricao,")
                                 : QStringLiteral("O campo Nome");
    QVERIFY2(w.host.messages.first().startsWith(named), qPrintable(w.host.messages.first()));
    QVERIFY(!QFile::exists(w.filePath(QStringLiteral("Cat44.txt"))));
    QCOMPARE(w.window.SSTab1()->currentIndex(), 0);
    if (inCell) {
        QTRY_VERIFY(w.view()->hasFocus());
        QCOMPARE(w.view()->currentIndex().row(), 1);
        QCOMPARE(w.view()->currentIndex().column(), descricao);
        // The clerk types the correction straight away.
        QVERIFY(clerkTypes(QStringLiteral("Cafe")));
        QVERIFY(clerkKey(Qt::Key_Return));
        QCOMPARE(w.shown(1, StockColumn::Descricao), QStringLiteral("Cafe"));
    } else {
        QTRY_COMPARE(focusedControl(), QStringLiteral("txtNome"));
        // In the field, the refused text comes back selected, so the clerk's typing replaces it.
        QCOMPARE(w.field(StockField::Nome).box()->selectedText(), QStringLiteral("A|B"));
        QVERIFY(clerkTypes(QStringLiteral("AB")));
        QCOMPARE(w.field(StockField::Nome).box()->text(), QStringLiteral("AB"));
    }
    w.host.messages.clear();
    // Once corrected, the same write succeeds with the usual message.
    QVERIFY(w.window.cmdGravarClick());
    QCOMPARE(w.host.messages, QStringList({ QStringLiteral("Fim de processamento!") }));
}

void tst_frmCat44::largeReopenShowsItsProgress()
{
    LargeFileWindow w;
    QVERIFY(w.writeLargeFile());
    const int items = LargeFileWindow::Items;
    OrvGrade1Model &g = w.grade();
    // One default row, so the reopened row count can only come from the file.
    g.setRows(2);

    int maximum = -1;
    // The message of a finished reopen is shown while the progress dialog still exists, so its
    // maximum, the item count, is read here.
    w.host.onMessage = [&](const QString &) {
        if (auto *progress = w.window.findChild<QProgressDialog *>())
            maximum = progress->maximum();
    };
    QVERIFY(w.window.cmdReabrirClick());
    QCOMPARE(maximum, items);
    // After the reopen returns, no progress dialog is left in the window.
    QCOMPARE(w.window.findChild<QProgressDialog *>(), nullptr);
    // Items plus the title row; the last item's code is its row number.
    QCOMPARE(g.Rows(), items + 1);
    QCOMPARE(w.shown(items, StockColumn::Codigo), QString::number(items));

    // A small file shows none.
    g.setRows(4);
    QVERIFY(w.window.cmdGravarClick());
    maximum = -1;
    QVERIFY(w.window.cmdReabrirClick());
    QCOMPARE(maximum, -1);
}

void tst_frmCat44::largeReopenCancelledLeavesTheWindowAsItWas()
{
    LargeFileWindow w;
    QVERIFY(w.writeLargeFile());
    OrvGrade1Model &g = w.grade();
    // What the clerk has on screen when reopening.
    g.setRows(3);
    g.setTextMatrix(2, w.column(StockColumn::Codigo), QStringLiteral("Fica"));
    w.field(StockField::Nome).setText(QStringLiteral("Nome na tela"));
    w.window.show();
    // The whole declaration is taken before reopening and compared with the one left after
    // cancelling.
    const StockDeclaration before = w.window.model().declaration();

    // The clerk presses "Cancelar" as soon as the progress shows.
    bool cancelled = false;
    QTimer clerk;
    // A zero interval fires whenever the event loop runs, including inside the reopen while its
    // progress dialog is up.
    clerk.setInterval(0);
    connect(&clerk, &QTimer::timeout, [&] {
        if (auto *progress = w.window.findChild<QProgressDialog *>()) {
            progress->cancel();
            cancelled = true;
            clerk.stop();
        }
    });
    clerk.start();
    w.host.messages.clear();
    // A cancelled reopen returns false and shows no message.
    QVERIFY(!w.window.cmdReabrirClick());
    QVERIFY(cancelled);
    QCOMPARE(w.host.messages, QStringList());
    // Cancelling leaves the declaration, the row count and the typed code exactly as they were
    // before the reopen.
    QCOMPARE(w.window.model().declaration(), before);
    QCOMPARE(g.Rows(), 3);
    QCOMPARE(w.shown(2, StockColumn::Codigo), QStringLiteral("Fica"));
    QCOMPARE(w.window.findChild<QProgressDialog *>(), nullptr);
}

// The window needs a QApplication, which QTEST_MAIN creates when the widgets module is in use.
QTEST_MAIN(tst_frmCat44)
#include "tst_frmcat44.moc"
