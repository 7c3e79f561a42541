/*
 * Exercises the OrvText edit control through Qt Test: typing, focus moves, key and mouse events,
 * drawing, enabled state and saving or loading through a PropertyBag. Most cases build a Window so
 * that focus can move between three fields. Input is sent with QTest key and mouse clicks. Results
 * are read back through the control's own getters, its inner box (a QLineEdit-like widget) and the
 * signals it emits. Signals whose handlers write into reference parameters (Cancel, KeyCode) are
 * connected with Qt::DirectConnection, so the handler runs inside the emit and the control sees
 * the value it set. The persistence cases compare which property names a save writes and what a
 * load restores.
 */
#include "Money.h"
#include "OrvText.h"
#include "PropertyBag.h"
#include "RecordingHostServices.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// A window with three fields in tab order; tests set the fields up before activating it.
struct Window
{
    // Gives the window a fixed 9-point Arial font and fixed positions, so sizes and text rendering
    // do not depend on the platform default; the fields sit 30 pixels apart vertically.
    Window()
    {
        window.setFont(QFont(QStringLiteral("Arial"), 9));
        window.resize(300, 120);
        first.move(0, 0);
        second.move(0, 30);
        third.move(0, 60);
    }

    /// Shows the window; the first field gets the focus (and runs its entry steps).
    bool activate()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }

    // Tab focus on the control must reach its inner box. The wait polls until the box has focus,
    // because the move can finish only after further event processing.
    bool focusOn(OrvText &field)
    {
        field.setFocus(Qt::TabFocusReason);
        return QTest::qWaitFor([&] { return field.box()->hasFocus(); });
    }

    // Members are built in declaration order, so host and window exist before the fields take
    // their addresses. Being created in this order also puts first, second and third into the
    // window's tab chain in that order. They are destroyed in reverse, so each field leaves its
    // parent before the window itself is destroyed.
    RecordingHostServices host;
    QWidget window;
    OrvText first { &window, &host };
    OrvText second { &window, &host };
    OrvText third { &window, &host };
};

// Collects the first signal argument of every recorded emission, which is the property name in
// propertyChanged reports, in the order they were emitted.
QStringList reportedNames(const QSignalSpy &spy)
{
    QStringList names;
    for (const auto &args : spy)
        names.append(args.first().toString());
    return names;
}

// Returns the stored integer of a Money value, or -1 when the variant holds another type, so a
// wrong type fails the comparison instead of converting. The raw value is the amount times 10000:
// 1234,56 gives 12345600.
qint64 moneyRaw(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<Money>() ? value.value<Money>().raw() : -1;
}

// The box's Base palette colour is the painted field background, which is what the colour rules
// set.
QColor baseOf(const OrvText &field)
{
    return field.box()->palette().color(QPalette::Base);
}

} // namespace

// QTest runs the private slots in declaration order. The _data slots feed table rows to the slot
// of the same name without the suffix.
class tst_OrvText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newControl();
    void wrapsAModelItDoesNotOwn();
    void currencyFieldFormatsOnLeaving();
    void dateFieldTypedAndLeft();
    void focusMovingKeys_data();
    void focusMovingKeys();
    void ctrlCCopiesTheWholeText();
    void typedCharCaseAndMaxLength();
    void autoSelectionOff();
    void validateCancelKeepsTheText();
    void mouseEventsReachTheHost();

    void layout_data();
    void layout();
    void bevelRings_data();
    void bevelRings();
    void backgroundRule();
    void enabledThroughQWidget();
    void passwordChar();
    void borderAndAppearance();
    void designerDescriptions();

    void untouchedControlWritesOnlyDerivedValues();
    void propertyBagRoundTrip();
    void loadingAMinimalSet();
    void loadingKeepsSavedValueAndKind();
    void loadingNeitherFormatsNorConverts();
};

void tst_OrvText::newControl()
{
    // A default-constructed control takes the name Text1 as its text, value and SQL text, and uses
    // Arial 9, a white base and border and appearance 1.
    OrvText field;
    QCOMPARE(field.box()->objectName(), QStringLiteral("Text1"));
    QCOMPARE(field.Text(), QStringLiteral("Text1"));
    QCOMPARE(field.Value(), QVariant(QStringLiteral("Text1")));
    QCOMPARE(field.TextSQL(), QVariant(QStringLiteral("Text1")));
    QCOMPARE(field.box()->font().family(), QStringLiteral("Arial"));
    QCOMPARE(field.box()->font().pointSize(), 9);
    QCOMPARE(field.Enabled(), true);
    QCOMPARE(field.EnterToTab(), true);
    QCOMPARE(field.AutoSelection(), true);
    QCOMPARE(field.BorderStyle(), qint16(1));
    QCOMPARE(field.Appearance(), qint16(1));
    QCOMPARE(baseOf(field), QColor(255, 255, 255));
    // 2370 by 285 twips.
    QCOMPARE(field.width(), qRound(2370 / field.twipsPerPixelX()));
    QCOMPARE(field.height(), qRound(285 / field.twipsPerPixelY()));
    if (field.logicalDpiX() == 96)
        QCOMPARE(field.twipsPerPixelX(), 15.0);
}

// The model is created outside the widget's scope and must outlive it. The field is created with
// new and freed by its parent window when the inner block ends.
void tst_OrvText::wrapsAModelItDoesNotOwn()
{
    RecordingHostServices host;
    OrvTextModel model(&host);
    model.setDataType(OrvTextModel::Currency);
    model.setTextFormat(QStringLiteral("###,##0.00"));
    model.setText(QStringLiteral("7"));
    {
        QWidget window;
        auto *field = new OrvText(model, &window, &host);
        auto *other = new OrvText(&window, &host);
        other->move(0, 40);
        QCOMPARE(field->model(), &model);
        // The model's settings are kept, and the box shows its text.
        QCOMPARE(field->DataType(), qint32(OrvTextModel::Currency));
        // With the ###,##0.00 format the text 7 shows as 7,00: comma as the decimal separator and
        // two decimals.
        QCOMPARE(field->box()->text(), QStringLiteral("7,00"));

        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(field->box()->hasFocus());
        // Focus selects the whole text, so 12,5 replaces 7,00. Leaving with Tab formats it to
        // 12,50, and the test expects the result in the model itself.
        QTest::keyClicks(field->box(), QStringLiteral("12,5"));
        QTest::keyClick(field->box(), Qt::Key_Tab);
        QTRY_VERIFY(other->box()->hasFocus());
        QCOMPARE(model.Text(), QStringLiteral("12,50"));

        // The owner's assignments reach the box.
        model.setText(QStringLiteral("1234"));
        // 1234 formats with a point as the group separator: 1.234,00.
        QCOMPARE(field->box()->text(), QStringLiteral("1.234,00"));
    }
    // The widget is gone; the model lives on and no longer drives a box.
    model.setText(QStringLiteral("3"));
    QCOMPARE(model.Text(), QStringLiteral("3,00"));
}

void tst_OrvText::currencyFieldFormatsOnLeaving()
{
    Window w;
    OrvText &field = w.first;
    field.setDataType(OrvTextModel::Currency);
    field.setTextFormat(QStringLiteral("###,##0.00"));
    field.setText(QStringLiteral("7"));
    QCOMPARE(field.box()->text(), QStringLiteral("7,00"));

    QVERIFY(w.activate());
    QStringList textsAtLeave;
    // Text is captured inside LostFocus to check it is already formatted when the signal fires,
    // not only afterwards.
    connect(&field, &OrvText::LostFocus, this, [&] { textsAtLeave.append(field.Text()); });

    QVERIFY(w.focusOn(field));
    QCOMPARE(field.box()->text(), QStringLiteral("7,00"));
    QCOMPARE(field.box()->selectedText(), QStringLiteral("7,00"));

    // Typing replaces the selection; "." becomes ",", letters and a second separator are refused.
    QTest::keyClicks(field.box(), QStringLiteral("1234.5x.,6"));
    // Trace: 1234 is accepted, "." becomes ",", x is refused, the second "." and the "," are
    // refused as second separators, and 6 is accepted, giving 1234,56.
    QCOMPARE(field.box()->text(), QStringLiteral("1234,56"));
    QCOMPARE(moneyRaw(field.Value()), 12345600);

    QTest::keyClick(field.box(), Qt::Key_Tab);
    QTRY_VERIFY(w.second.box()->hasFocus());
    QCOMPARE(field.box()->text(), QStringLiteral("1.234,56"));
    QCOMPARE(field.Text(), QStringLiteral("1.234,56"));
    QCOMPARE(moneyRaw(field.Value()), 12345600);
    // TextSQL uses a point decimal separator and no grouping or trailing zero, so 1.234,56 becomes
    // 1234.56.
    QCOMPARE(field.TextSQL(), QVariant(QStringLiteral("1234.56")));
    QCOMPARE(textsAtLeave, QStringList({ QStringLiteral("1.234,56") }));

    // Back into the field: the group point is stripped for editing.
    QVERIFY(w.focusOn(field));
    QCOMPARE(field.box()->text(), QStringLiteral("1234,56"));
}

void tst_OrvText::dateFieldTypedAndLeft()
{
    Window w;
    OrvText &field = w.first;
    field.setDataType(OrvTextModel::Date);
    field.setTextFormat(QStringLiteral("00/00/0000"));
    field.setMaxLength(10);
    QVERIFY(w.activate());
    QVERIFY(w.focusOn(field));
    // Only digits are kept while typing a Date: a and - are refused, leaving 31122025. Return then
    // moves focus because EnterToTab is on by default, and leaving applies the 00/00/0000 mask.
    QTest::keyClicks(field.box(), QStringLiteral("31a12-2025"));
    QCOMPARE(field.box()->text(), QStringLiteral("31122025"));
    QTest::keyClick(field.box(), Qt::Key_Return);
    QTRY_VERIFY(w.second.box()->hasFocus());
    QCOMPARE(field.box()->text(), QStringLiteral("31/12/2025"));
    QCOMPARE(field.Value(), QVariant(QDate(2025, 12, 31)));
    // The date goes to SQL quoted and ordered year/month/day.
    QCOMPARE(field.TextSQL(), QVariant(QStringLiteral("'2025/12/31'")));
}

void tst_OrvText::focusMovingKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("enterToTab");
    // keyCode and shift are the values expected in the single KeyDown report. Shift is a bit mask:
    // 1 for Shift and 2 for Ctrl.
    QTest::addColumn<int>("expectedField"); // 0 first, 1 second (stays), 2 third
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<int>("shift");

    QTest::newRow("enter") << int(Qt::Key_Return) << 0 << true << 2 << 13 << 0;
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << 0 << true << 2 << 13 << 0;
    // With EnterToTab off, Return still reports code 13 but focus stays put.
    QTest::newRow("enter, EnterToTab off") << int(Qt::Key_Return) << 0 << false << 1 << 13 << 0;
    QTest::newRow("down") << int(Qt::Key_Down) << 0 << true << 2 << 40 << 0;
    // Up moves back to the first field and Down forward to the third, but only without modifiers:
    // Shift+Down and Ctrl+Up leave focus on the second field.
    QTest::newRow("up") << int(Qt::Key_Up) << 0 << true << 0 << 38 << 0;
    QTest::newRow("shift+down") << int(Qt::Key_Down) << int(Qt::ShiftModifier) << true << 1 << 40
                                << 1;
    QTest::newRow("ctrl+up") << int(Qt::Key_Up) << int(Qt::ControlModifier) << true << 1 << 38 << 2;
    // Punctuation typed without Shift (as "(" and "&" are on some layouts) reports its own
    // key, never the arrow that shares its character code.
    QTest::newRow("unshifted (") << int(Qt::Key_ParenLeft) << 0 << true << 1 << 57 << 0;
    QTest::newRow("unshifted &") << int(Qt::Key_Ampersand) << 0 << true << 1 << 55 << 0;
}

void tst_OrvText::focusMovingKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, enterToTab);
    QFETCH(int, expectedField);
    QFETCH(int, keyCode);
    QFETCH(int, shift);

    Window w;
    QVERIFY(w.activate());
    // EnterToTab is set after activation; the second field is the one under test, so moves in both
    // directions are observable.
    w.second.setEnterToTab(enterToTab);
    QList<QPair<int, int>> keyDowns;
    connect(
        &w.second, &OrvText::KeyDown, this,
        [&](int &KeyCode, int &Shift) {
            if (KeyCode < 16 || KeyCode > 18) // the modifier keys go down too
                keyDowns.append({ KeyCode, Shift });
        },
        Qt::DirectConnection);
    QVERIFY(w.focusOn(w.second));

    QTest::keyClick(w.second.box(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    OrvText *fields[] = { &w.first, &w.second, &w.third };
    QTRY_VERIFY(fields[expectedField]->box()->hasFocus());
    // No late move either.
    QTest::qWait(20);
    QVERIFY(fields[expectedField]->box()->hasFocus());
    QCOMPARE(keyDowns, (QList<QPair<int, int>> { { keyCode, shift } }));
}

void tst_OrvText::ctrlCCopiesTheWholeText()
{
    Window w;
    QVERIFY(w.activate());
    w.first.setText(QStringLiteral("abcdef"));
    QVERIFY(w.focusOn(w.first));
    // Only abc is selected, yet Ctrl+C must put the whole text into the host's recorded clipboard
    // and leave the field unchanged.
    w.first.box()->setSelection(0, 3);
    QTest::keyClick(w.first.box(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(w.host.clipboard, QStringLiteral("abcdef"));
    QCOMPARE(w.first.Text(), QStringLiteral("abcdef"));
}

void tst_OrvText::typedCharCaseAndMaxLength()
{
    Window w;
    OrvText &field = w.first;
    field.setCharCase(OrvTextModel::UpperCase);
    field.setMaxLength(3);
    field.setText(QStringLiteral("xyz"));
    QVERIFY(w.activate());
    QSignalSpy changes(&field, &OrvText::Change);

    // Focus selects xyz, so a replaces it. Then b and c append, and d is refused by MaxLength 3.
    // Each accepted key is upper-cased and raises one Change, so there are three in all.
    QVERIFY(w.focusOn(field)); // the whole text is selected: typing goes through
    QTest::keyClicks(field.box(), QStringLiteral("abcd"));
    QCOMPARE(field.box()->text(), QStringLiteral("ABC"));
    QCOMPARE(field.Value(), QVariant(QStringLiteral("ABC")));
    QCOMPARE(changes.count(), 3);

    // With part of the text selected the limit lets a character replace it.
    field.box()->setSelection(1, 1);
    QTest::keyClick(field.box(), Qt::Key_Z, Qt::NoModifier);
    QCOMPARE(field.box()->text(), QStringLiteral("AZC"));
    QTest::keyClick(field.box(), Qt::Key_Backspace);
    QCOMPARE(field.box()->text(), QStringLiteral("AC"));
}

void tst_OrvText::autoSelectionOff()
{
    Window w;
    w.first.setAutoSelection(false);
    w.first.setText(QStringLiteral("abc"));
    QVERIFY(w.activate());
    QVERIFY(w.focusOn(w.first));
    // With AutoSelection off, taking focus selects nothing.
    QCOMPARE(w.first.box()->selectedText(), QString());
}

void tst_OrvText::validateCancelKeepsTheText()
{
    Window w;
    OrvText &field = w.first;
    field.setDataType(OrvTextModel::Currency);
    field.setTextFormat(QStringLiteral("###,##0.00"));
    // The handler sets Cancel by reference; the direct connection makes the control read it right
    // after the emit.
    bool refuse = true;
    connect(
        &field, &OrvText::Validate, this, [&](bool &Cancel) { Cancel = refuse; },
        Qt::DirectConnection);
    QVERIFY(w.activate());
    QVERIFY(w.focusOn(field));
    QTest::keyClicks(field.box(), QStringLiteral("5"));
    QTest::keyClick(field.box(), Qt::Key_Tab);
    // A cancelled Validate keeps focus in the field and skips formatting, so the text stays as
    // typed: 5.
    QTRY_VERIFY(field.box()->hasFocus());
    QCOMPARE(field.Text(), QStringLiteral("5"));

    refuse = false;
    QTest::keyClick(field.box(), Qt::Key_Tab);
    QTRY_VERIFY(w.second.box()->hasFocus());
    // Once Validate accepts, leaving formats the text to 5,00.
    QCOMPARE(field.Text(), QStringLiteral("5,00"));
}

void tst_OrvText::mouseEventsReachTheHost()
{
    Window w;
    QVERIFY(w.activate());
    QList<QList<float>> downs;
    int ups = 0;
    connect(
        &w.first, &OrvText::MouseDown, this,
        [&](int &Button, int &Shift, float &X, float &Y) {
            downs.append({ float(Button), float(Shift), X, Y });
        },
        Qt::DirectConnection);
    connect(
        &w.first, &OrvText::MouseUp, this, [&](int &, int &, float &, float &) { ++ups; },
        Qt::DirectConnection);
    // Shift+left click at pixel (4, 3) must report Button 1 and Shift 1, with coordinates in
    // twips: at 96 DPI X is 4*15 = 60 and Y is 3*15 = 45.
    QTest::mouseClick(w.first.box(), Qt::LeftButton, Qt::ShiftModifier, QPoint(4, 3));
    QCOMPARE(downs.size(), 1);
    QCOMPARE(downs.first().at(0), 1.0f);
    QCOMPARE(downs.first().at(1), 1.0f);
    QCOMPARE(downs.first().at(2), float(4 * w.first.twipsPerPixelX()));
    QCOMPARE(downs.first().at(3), float(3 * w.first.twipsPerPixelY()));
    QCOMPARE(ups, 1);
}

void tst_OrvText::layout_data()
{
    QTest::addColumn<bool>("b3d");
    QTest::addColumn<int>("bevel");
    // x and y are absolute twips; width and height are added to the surface size in twips.
    QTest::addColumn<QRect>("expected"); // width and height relative to the surface's W, H

    // At 150 by 30 pixels and 96 DPI the surface is 2250 by 450 twips. Flat: the box is at x 10,
    // full height, width 2210. Bevel 1: the box is at (25, 25) and measures 2170 by 370. Bevel 3
    // shrinks it by 60 instead of 80, and bevel 0 keeps the full size.
    QTest::newRow("flat") << false << 1 << QRect(10, 0, -40, 0);
    QTest::newRow("bevel 1") << true << 1 << QRect(25, 25, -80, -80);
    QTest::newRow("bevel 3") << true << 3 << QRect(25, 25, -60, -60);
    QTest::newRow("bevel 0") << true << 0 << QRect(25, 25, 0, 0);
}

void tst_OrvText::layout()
{
    QFETCH(bool, b3d);
    QFETCH(int, bevel);
    QFETCH(QRect, expected);

    OrvText field;
    // BorderStyle 0 removes the frame, so the box's twip rectangle maps straight onto the surface;
    // pixels are the twips divided by twips-per-pixel and rounded.
    field.setBorderStyle(0);
    field.resize(150, 30);
    field.setB3d(b3d);
    field.setB3dBevel(qint16(bevel));
    const int w = qRound(150 * field.twipsPerPixelX());
    const int h = qRound(30 * field.twipsPerPixelY());
    const QRect twips = field.boxGeometryTwips();
    QCOMPARE(twips, QRect(expected.x(), expected.y(), w + expected.width(), h + expected.height()));
    const QRect pixels = field.box()->geometry();
    QCOMPARE(pixels.x(), qRound(twips.x() / field.twipsPerPixelX()));
    QCOMPARE(pixels.width(), qRound(twips.width() / field.twipsPerPixelX()));
    QCOMPARE(pixels.height(), qRound(twips.height() / field.twipsPerPixelY()));

    // A surface with a border lays the box out inside it.
    field.setBorderStyle(1);
    QVERIFY(field.contentsRect().contains(field.box()->geometry().topLeft()));
}

void tst_OrvText::bevelRings_data()
{
    QTest::addColumn<bool>("inset");
    QTest::addColumn<QColor>("left");
    QTest::addColumn<QColor>("top");
    QTest::addColumn<QColor>("right");
    QTest::addColumn<QColor>("bottom");

    // Sunken paints the left and top edges dark grey and the right and bottom white; raised swaps
    // them.
    const QColor dark(128, 128, 128);
    const QColor light(255, 255, 255);
    QTest::newRow("sunken") << true << dark << dark << light << light;
    QTest::newRow("raised") << false << light << light << dark << dark;
}

void tst_OrvText::bevelRings()
{
    QFETCH(bool, inset);
    QFETCH(QColor, left);
    QFETCH(QColor, top);
    QFETCH(QColor, right);
    QFETCH(QColor, bottom);

    OrvText field;
    field.setBorderStyle(0);
    field.resize(150, 40);
    field.setB3d(true);
    field.setB3dInset(inset);
    // Renders the control to an image so individual bevel pixels can be sampled.
    const QImage image = field.grab().toImage();
    const QRect box = field.box()->geometry();
    // Ring 1 (B3dSpace 1) lies two pixels outside the box.
    const int xl = box.x() - 2;
    const int yt = box.y() - 2;
    // The box's last column is x+width-1, so x+width+1 is two pixels past it, matching the two
    // pixels on the left side.
    const int xr = box.x() + box.width() + 1;
    const int yb = box.y() + box.height() + 1;
    QVERIFY(xl >= 0 && yt >= 0);
    QCOMPARE(QColor(image.pixel(xl, box.y() + 1)), left);
    QCOMPARE(QColor(image.pixel(box.x() + 1, yt)), top);
    QCOMPARE(QColor(image.pixel(xr, box.y() + 1)), right);
    QCOMPARE(QColor(image.pixel(box.x() + 1, yb)), bottom);
    // B3dSpace blank pixels separate box and bevel.
    QVERIFY(QColor(image.pixel(box.x() - 1, box.y() + 1)) != left);
}

void tst_OrvText::backgroundRule()
{
    OrvText field;
    QSignalSpy reports(&field, &OrvText::propertyChanged);
    field.setEnabled(false);
    // Disabling greys the base to 224, disables the box and reports Enabled once.
    QCOMPARE(baseOf(field), QColor(224, 224, 224));
    QVERIFY(!field.box()->isEnabled());
    QCOMPARE(reportedNames(reports), QStringList({ QStringLiteral("Enabled") }));

    // BackColor paints at once, whatever the state; the rule comes back when the field is
    // refreshed. Reading Enabled changes nothing.
    field.setBackColor(0x0000FF); // red, in the low byte
    QCOMPARE(baseOf(field), QColor(255, 0, 0));
    // Reading Enabled must not repaint; the second colour check after it proves the getter has no
    // side effect.
    QCOMPARE(field.Enabled(), false);
    QCOMPARE(baseOf(field), QColor(255, 0, 0));
    // Refresh reapplies the rule, so a disabled field is grey again.
    field.Refresh();
    QCOMPARE(baseOf(field), QColor(224, 224, 224));

    // Enabling applies the stored BackColor, red, rather than the white default.
    field.setEnabled(true);
    QCOMPARE(baseOf(field), QColor(255, 0, 0));
    QVERIFY(field.box()->isEnabled());
}

void tst_OrvText::enabledThroughQWidget()
{
    // Enabled is QWidget's own setting: set through a QWidget pointer it still drives the box
    // and the colour; a disabled parent greys the field without changing its setting.
    QWidget parent;
    OrvText field(&parent);
    QSignalSpy reports(&field, &OrvText::propertyChanged);
    QWidget *widget = &field;
    // Calls through the QWidget pointer, so the control must react to QWidget's own enabled state,
    // not only to its own setter.
    widget->setEnabled(false);
    QCOMPARE(field.Enabled(), false);
    QVERIFY(!field.box()->isEnabled());
    QCOMPARE(baseOf(field), QColor(224, 224, 224));
    widget->setEnabled(true);
    QCOMPARE(field.Enabled(), true);
    QVERIFY(field.box()->isEnabled());
    QCOMPARE(reportedNames(reports),
        QStringList({ QStringLiteral("Enabled"), QStringLiteral("Enabled") }));

    reports.clear();
    // A disabled parent makes the control ineffective without changing its own Enabled setting and
    // without a report.
    parent.setEnabled(false);
    QCOMPARE(field.Enabled(), true);
    QVERIFY(!field.isEnabled());
    QVERIFY(reportedNames(reports).isEmpty());
}

void tst_OrvText::passwordChar()
{
    OrvText field;
    // Only the first character of the given string is kept. The five characters of Text1 then show
    // as five #, and an empty string turns masking off.
    field.setPasswordChar(QStringLiteral("#x"));
    QCOMPARE(field.PasswordChar(), QStringLiteral("#"));
    QCOMPARE(field.box()->displayText(), QStringLiteral("#####"));
    field.setPasswordChar(QString());
    QCOMPARE(field.box()->displayText(), QStringLiteral("Text1"));
}

void tst_OrvText::borderAndAppearance()
{
    OrvText field;
    QSignalSpy reports(&field, &OrvText::propertyChanged);
    // Out-of-range values fall back to 1: BorderStyle 5 and Appearance 2 both read back as 1.
    // Appearance 0 gives a plain box frame.
    field.setBorderStyle(0);
    QCOMPARE(field.frameShape(), QFrame::NoFrame);
    field.setBorderStyle(5);
    QCOMPARE(field.BorderStyle(), qint16(1));
    QVERIFY(field.frameShape() != QFrame::NoFrame);
    field.setAppearance(2);
    QCOMPARE(field.Appearance(), qint16(1));
    field.setAppearance(0);
    QCOMPARE(field.frameShape(), QFrame::Box);
    // The test expects exactly one report of each name across these four calls.
    QCOMPARE(reportedNames(reports),
        QStringList({ QStringLiteral("BorderStyle"), QStringLiteral("Appearance") }));

    // Alignment passes through the enabling steps and leaves a disabled field disabled.
    field.setEnabled(false);
    reports.clear();
    // Alignment 1 is right-aligned.
    field.setAlignment(1);
    QVERIFY(field.box()->alignment() & Qt::AlignRight);
    QCOMPARE(field.Enabled(), false);
    QVERIFY(reportedNames(reports).contains(QStringLiteral("Alignment")));
}

void tst_OrvText::designerDescriptions()
{
    // Descriptions are looked up by property name; a name with none, such as BackColor, gives an
    // empty string.
    QCOMPARE(OrvText::propertyDescription(QStringLiteral("DataType")),
        QStringLiteral("0=String, 1=Date, 2=Long or Int,3=Double, 4=Currency"));
    QCOMPARE(OrvText::propertyDescription(QStringLiteral("EnterToTab")),
        QStringLiteral("If true, the ENTER key is swapped with TAB key"));
    QCOMPARE(OrvText::propertyDescription(QStringLiteral("DefaultValue")),
        QStringLiteral("The default value when the text propertye is empty. "));
    QCOMPARE(OrvText::propertyDescription(QStringLiteral("BackColor")), QString());
    OrvText field;
    // Text is a property the designer may not change.
    QCOMPARE(field.CanPropertyChange(QStringLiteral("Text")), false);
}

void tst_OrvText::untouchedControlWritesOnlyDerivedValues()
{
    QWidget host;
    // The ambient font matches the box's, so Font counts as a default and is not written.
    host.setFont(QFont(QStringLiteral("Arial"), 9)); // the ambient font equals the box's
    OrvText field(&host);
    PropertyBag bag;
    field.WriteProperties(bag);
    // An untouched control writes only Value and TextSQL, which hold Text1; Text itself equals its
    // default and is left out.
    QCOMPARE(bag.names(), QStringList({ QStringLiteral("Value"), QStringLiteral("TextSQL") }));
    QCOMPARE(bag.readProperty(QStringLiteral("Value")), QVariant(QStringLiteral("Text1")));
    QCOMPARE(bag.readProperty(QStringLiteral("TextSQL")), QVariant(QStringLiteral("Text1")));

    // A Long field showing "0" writes neither Value nor TextSQL.
    field.setDataType(OrvTextModel::Long);
    field.setText(QStringLiteral("0"));
    PropertyBag longBag;
    field.WriteProperties(longBag);
    QCOMPARE(longBag.names(),
        QStringList({ QStringLiteral("Text"), QStringLiteral("DataType"),
            QStringLiteral("DefaultValue") }));
}

void tst_OrvText::propertyBagRoundTrip()
{
    QWidget host;
    OrvText saved(&host);
    saved.setDataType(OrvTextModel::Currency);
    saved.setTextFormat(QStringLiteral("###,##0.00"));
    saved.setMaxLength(12);
    saved.setText(QStringLiteral("1234,5"));
    // Colours use the low byte for red, so 0x00FFFF is yellow; 0x808080 is grey in either byte
    // order.
    saved.setBackColor(0x00FFFF);
    saved.setBackColorDisabled(0x808080);
    saved.setForeColor(0xFF0000);
    saved.setB3d(true);
    saved.setB3dBevel(2);
    saved.setB3dInset(true);
    saved.setRsName(QStringLiteral("Itens"));
    saved.setLinkTopic(QStringLiteral("topico"));
    saved.setRightToLeft(true);
    saved.setAlignment(1);
    saved.setAppearance(0);
    saved.setPasswordChar(QStringLiteral("*"));
    saved.setToolTipText(QStringLiteral("Valor"));
    saved.setLocked(true);
    saved.setEnterToTab(false);
    saved.setAutoSelection(false);
    QFont font(QStringLiteral("Arial"), 9);
    font.setBold(true);
    saved.setFont(font);
    saved.setEnabled(false);

    PropertyBag bag;
    saved.WriteProperties(bag);
    // Round-trips through JSON text, so the test also covers converting every property to and from
    // JSON.
    const auto stored = PropertyBag::fromJsonText(bag.toJsonText());
    QVERIFY(stored);

    OrvText loaded(&host);
    QSignalSpy reports(&loaded, &OrvText::propertyChanged);
    // Loading must emit no propertyChanged, unlike the setters.
    loaded.ReadProperties(*stored);
    QCOMPARE(reports.count(), 0); // loading is no designer change

    // 1234,5 was formatted on setText, so it comes back as 1.234,50. Its raw money value is
    // 1234.5*10000 = 12345000, and TextSQL drops the trailing zero.
    QCOMPARE(loaded.Text(), QStringLiteral("1.234,50"));
    QCOMPARE(loaded.box()->text(), QStringLiteral("1.234,50"));
    QCOMPARE(moneyRaw(loaded.Value()), 12345000);
    QCOMPARE(loaded.TextSQL(), QVariant(QStringLiteral("1234.5")));
    QCOMPARE(loaded.DataType(), 4);
    QCOMPARE(loaded.DefaultValue(), QVariant(0));
    QCOMPARE(loaded.TextFormat(), QVariant(QStringLiteral("###,##0.00")));
    QCOMPARE(loaded.MaxLength(), 12);
    QCOMPARE(loaded.BackColor(), 0x00FFFFu);
    QCOMPARE(loaded.BackColorDisabled(), 0x808080u);
    QCOMPARE(loaded.ForeColor(), 0xFF0000u);
    QCOMPARE(loaded.B3d(), true);
    QCOMPARE(loaded.B3dBevel(), qint16(2));
    QCOMPARE(loaded.B3dInset(), true);
    QCOMPARE(loaded.RsName(), QStringLiteral("Itens"));
    QCOMPARE(loaded.LinkTopic(), QStringLiteral("topico"));
    QCOMPARE(loaded.RightToLeft(), true);
    QCOMPARE(loaded.Alignment(), qint16(1));
    QVERIFY(loaded.box()->alignment() & Qt::AlignRight);
    QCOMPARE(loaded.Appearance(), qint16(0));
    QCOMPARE(loaded.PasswordChar(), QStringLiteral("*"));
    QCOMPARE(loaded.ToolTipText(), QStringLiteral("Valor"));
    QCOMPARE(loaded.Locked(), true);
    QCOMPARE(loaded.EnterToTab(), false);
    QCOMPARE(loaded.AutoSelection(), false);
    QCOMPARE(loaded.Font().bold(), true);
    QCOMPARE(loaded.Enabled(), false);
    // The loaded field is disabled, so its base shows BackColorDisabled 0x808080 as (128, 128,
    // 128).
    QCOMPARE(baseOf(loaded), QColor(128, 128, 128));
}

void tst_OrvText::loadingAMinimalSet()
{
    QWidget host;
    host.setFont(QFont(QStringLiteral("Arial"), 9));
    const auto bag = PropertyBag::fromJsonText(
        R"({"datatype": 2, "maxlength": 14, "text": "0", "defaultvalue": 0})");
    QVERIFY(bag);
    OrvText field(&host);
    field.ReadProperties(*bag);
    QCOMPARE(field.Text(), QStringLiteral("0"));
    // A DataType 2 field holds its value as an Int, not as text.
    QCOMPARE(field.Value().typeId(), int(QMetaType::Int));
    QCOMPARE(field.Value(), QVariant(0));
    QCOMPARE(field.TextSQL(), QVariant(QStringLiteral("0")));
    QCOMPARE(field.DataType(), 2);
    QCOMPARE(field.MaxLength(), 14);
    QCOMPARE(field.DefaultValue(), QVariant(0));
    QCOMPARE(field.TextFormat(), QVariant(QString()));
    QCOMPARE(field.BackColor(), OrvText::DefaultBackColor);
    QCOMPARE(field.ForeColor(), OrvText::DefaultForeColor);
    QCOMPARE(field.EnterToTab(), true);
    QCOMPARE(field.Enabled(), true);
    QCOMPARE(field.BorderStyle(), qint16(1));

    // Saved again it writes what the set held, and no more.
    PropertyBag again;
    field.WriteProperties(again);
    // Only properties that came from the set are written again, in the order shown; MaxLength 14
    // now differs from the default.
    QCOMPARE(again.names(),
        QStringList({ QStringLiteral("MaxLength"), QStringLiteral("Text"),
            QStringLiteral("DataType"), QStringLiteral("DefaultValue") }));
}

void tst_OrvText::loadingKeepsSavedValueAndKind()
{
    const auto bag = PropertyBag::fromJsonText(
        R"({"DataType": 1, "Text": "00/00/0000", "Value": {"date": "2024-05-01"}})");
    QVERIFY(bag);
    OrvText field;
    field.ReadProperties(*bag);
    QCOMPARE(field.Value(), QVariant(QDate(2024, 5, 1)));
    QCOMPARE(field.TextSQL(), QVariant(QStringLiteral("'0000/00/00'")));

    // Loading bypasses the setters' range rules: DataType 7 and BorderStyle 3 are kept as given,
    // whereas setBorderStyle(5) reads back as 1.
    const auto odd = PropertyBag::fromJsonText(R"({"DataType": 7, "BorderStyle": 3})");
    QVERIFY(odd);
    OrvText unclamped;
    unclamped.ReadProperties(*odd);
    QCOMPARE(unclamped.DataType(), 7);
    QCOMPARE(unclamped.BorderStyle(), qint16(3));
}

void tst_OrvText::loadingNeitherFormatsNorConverts()
{
    // The text is shown as saved: no format, no default, and the case rule (read after the
    // text) does not touch it.
    const auto bag = PropertyBag::fromJsonText(
        R"({"DataType": 4, "TextFormat": "###,##0.00", "Text": "1234,5", "CharCase": 1})");
    QVERIFY(bag);
    OrvText money;
    money.ReadProperties(*bag);
    QCOMPARE(money.Text(), QStringLiteral("1234,5"));
    QCOMPARE(moneyRaw(money.Value()), 12345000);

    const auto blank
        = PropertyBag::fromJsonText(R"({"Text": "abc", "CharCase": 1, "DefaultValue": "x"})");
    QVERIFY(blank);
    OrvText plain;
    plain.ReadProperties(*blank);
    QCOMPARE(plain.Text(), QStringLiteral("abc"));
    QCOMPARE(plain.CharCase(), 1);
}

QTEST_MAIN(tst_OrvText)
#include "tst_orvtext.moc"
