/*
 * Checks how WindowsKey turns Qt input into Windows-style numbers: a key event into a key code and
 * a character code, modifiers into a shift mask, and mouse buttons into a button mask. Each slot
 * builds a QKeyEvent or a flags value from its data row and compares the results, so no widget or
 * event loop is involved. The rows fix several rules. A keypad key and its main-row twin get
 * different key codes. Punctuation takes the code of the key that types it. Some keys with no
 * text, such as Enter and Backspace, still give their ASCII code.
 */
#include "WindowsKey.h"

#include <QKeyEvent>
#include <QTest>

class tst_WindowsKey : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keyPress_data();
    void keyPress();
    void shiftState_data();
    void shiftState();
    void mouseButton_data();
    void mouseButton();
    void noEvent();
};

void tst_WindowsKey::keyPress_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<int>("keyAscii");

    // The columns are declared int, so modifiers are stored as int and cast back to
    // Qt::KeyboardModifiers in keyPress.
    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    const int ctrl = Qt::ControlModifier;
    const int keypad = Qt::KeypadModifier;

    // The key code of a letter is its upper-case ASCII code, 65 for A, with or without Shift. Only
    // keyAscii follows the text, 'a' or 'A'.
    QTest::newRow("letter") << int(Qt::Key_A) << none << u"a"_qs << 65 << int('a');
    QTest::newRow("shifted letter") << int(Qt::Key_A) << shift << u"A"_qs << 65 << int('A');
    QTest::newRow("digit") << int(Qt::Key_7) << none << u"7"_qs << 55 << int('7');
    // With the keypad modifier, the same Qt::Key_7 must give 103 instead of 55, so keyCode has to
    // look at KeypadModifier as well as the key.
    QTest::newRow("keypad digit") << int(Qt::Key_7) << keypad << u"7"_qs << 103 << int('7');
    QTest::newRow("F12") << int(Qt::Key_F12) << none << QString() << 123 << 0;
    QTest::newRow("F24") << int(Qt::Key_F24) << none << QString() << 135 << 0;
    QTest::newRow("Insert") << int(Qt::Key_Insert) << none << QString() << 45 << 0;
    // Delete's text is the DEL character 0x7F, yet keyAscii must be 0, so that text does not count
    // as a typed character.
    QTest::newRow("Delete types nothing") << int(Qt::Key_Delete) << none << u"\x7F"_qs << 46 << 0;
    QTest::newRow("Clear") << int(Qt::Key_Clear) << none << QString() << 12 << 0;
    QTest::newRow("arrow") << int(Qt::Key_Down) << none << QString() << 40 << 0;
    // Enter and Backspace events with no text still give keyAscii 13 and 8, so keyAscii cannot
    // rely on the text alone.
    QTest::newRow("Enter without a text") << int(Qt::Key_Return) << none << QString() << 13 << 13;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << keypad << u"\r"_qs << 13 << 13;
    QTest::newRow("Backspace without a text")
        << int(Qt::Key_Backspace) << none << QString() << 8 << 8;
    QTest::newRow("Tab") << int(Qt::Key_Tab) << none << u"\t"_qs << 9 << 9;
    // Qt reports Shift+Tab as Key_Backtab. It gets Tab's key code 9 but keyAscii 0, unlike plain
    // Tab's 9.
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << shift << QString() << 9 << 0;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << none << u"\x1B"_qs << 27 << 27;
    QTest::newRow("space") << int(Qt::Key_Space) << none << u" "_qs << 32 << 32;
    QTest::newRow("modifier key") << int(Qt::Key_Shift) << shift << QString() << 16 << 0;
    // Ctrl+letter is the letter's control character, whether the platform gives that or the
    // letter as the text.
    QTest::newRow("Ctrl+C, control text") << int(Qt::Key_C) << ctrl << u"\x03"_qs << 67 << 3;
    // The letter text "c" still gives 3, so keyAscii derives the control character from the key
    // under Ctrl; likewise Z, key code 90, gives 26.
    QTest::newRow("Ctrl+C, letter text") << int(Qt::Key_C) << ctrl << u"c"_qs << 67 << 3;
    QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << ctrl << u"z"_qs << 90 << 26;
    // Ctrl together with Alt is how AltGr arrives. Here the text wins, so keyAscii is the euro
    // sign's code point 0x20AC, not a control character.
    QTest::newRow("AltGr letter types its text")
        << int(Qt::Key_E) << int(Qt::ControlModifier | Qt::AltModifier) << u"€"_qs << 69 << 0x20AC;
    // Punctuation has the codes of its key, never those of the navigation keys that share
    // its character code.
    QTest::newRow("( is the 9 key") << int(Qt::Key_ParenLeft) << none << u"("_qs << 57 << int('(');
    // The key values here equal the characters' ASCII codes. '(' is 40, the same number the Down
    // arrow row expects as its key code, so keyCode must map punctuation by key position: 57 for
    // the 9 key.
    QTest::newRow("& is the 7 key") << int(Qt::Key_Ampersand) << shift << u"&"_qs << 55 << int('&');
    QTest::newRow("% is the 5 key") << int(Qt::Key_Percent) << shift << u"%"_qs << 53 << int('%');
    QTest::newRow("period") << int(Qt::Key_Period) << none << u"."_qs << 190 << int('.');
    QTest::newRow("keypad decimal") << int(Qt::Key_Period) << keypad << u"."_qs << 110 << int('.');
    QTest::newRow("minus") << int(Qt::Key_Minus) << none << u"-"_qs << 189 << int('-');
    QTest::newRow("keypad minus") << int(Qt::Key_Minus) << keypad << u"-"_qs << 109 << int('-');
    QTest::newRow("comma") << int(Qt::Key_Comma) << none << u","_qs << 188 << int(',');
    QTest::newRow("slash") << int(Qt::Key_Slash) << none << u"/"_qs << 191 << int('/');
    QTest::newRow("apostrophe") << int(Qt::Key_Apostrophe) << none << u"'"_qs << 222 << int('\'');
    QTest::newRow("brace") << int(Qt::Key_BraceLeft) << shift << u"{"_qs << 219 << int('{');
    // A key with no code of its own in this mapping gives keyCode 0, while keyAscii is still the
    // character's value, 0xE7 for ç.
    QTest::newRow("accented letter") << int(Qt::Key_Ccedilla) << none << u"ç"_qs << 0 << 0xE7;
    // A character outside the BMP is two UTF-16 units. keyAscii returns only the first, the high
    // surrogate 0xD83D.
    QTest::newRow("outside the BMP: its first half")
        << int(Qt::Key_unknown) << none << u"\U0001F600"_qs << 0 << 0xD83D;
    QTest::newRow("no text") << int(Qt::Key_unknown) << none << QString() << 0 << 0;
}

void tst_WindowsKey::keyPress()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(int, keyCode);
    QFETCH(int, keyAscii);
    // Both functions take the event by pointer, which lets noEvent pass null.
    const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    QCOMPARE(WindowsKey::keyCode(&event), keyCode);
    QCOMPARE(WindowsKey::keyAscii(&event), keyAscii);
}

void tst_WindowsKey::shiftState_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("shift");

    QTest::newRow("none") << int(Qt::NoModifier) << 0;
    QTest::newRow("Shift") << int(Qt::ShiftModifier) << 1;
    QTest::newRow("Ctrl") << int(Qt::ControlModifier) << 2;
    QTest::newRow("Alt") << int(Qt::AltModifier) << 4;
    QTest::newRow("all three") << int(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)
                               << 7;
    // Keypad and Meta add nothing; only Shift 1, Ctrl 2 and Alt 4 are summed, so Shift with the
    // other two ignored gives 1, and all three counted bits give 7.
    QTest::newRow("keypad and Meta do not count")
        << int(Qt::KeypadModifier | Qt::MetaModifier | Qt::ShiftModifier) << 1;
}

void tst_WindowsKey::shiftState()
{
    QFETCH(int, modifiers);
    QFETCH(int, shift);
    QCOMPARE(WindowsKey::shiftState(Qt::KeyboardModifiers(modifiers)), shift);
}

void tst_WindowsKey::mouseButton_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("button");

    QTest::newRow("none") << int(Qt::NoButton) << 0;
    QTest::newRow("left") << int(Qt::LeftButton) << 1;
    QTest::newRow("right") << int(Qt::RightButton) << 2;
    QTest::newRow("middle") << int(Qt::MiddleButton) << 4;
    // Held buttons are combined bit by bit: left 1 plus right 2 gives 3. Back and other extra
    // buttons add nothing.
    QTest::newRow("left and right held") << int(Qt::LeftButton | Qt::RightButton) << 3;
    QTest::newRow("extra buttons do not count") << int(Qt::BackButton | Qt::LeftButton) << 1;
}

void tst_WindowsKey::mouseButton()
{
    QFETCH(int, buttons);
    QFETCH(int, button);
    QCOMPARE(WindowsKey::mouseButton(Qt::MouseButtons(buttons)), button);
}

void tst_WindowsKey::noEvent()
{
    // A null event gives 0 for both codes.
    QCOMPARE(WindowsKey::keyCode(nullptr), 0);
    QCOMPARE(WindowsKey::keyAscii(nullptr), 0);
}

// Only a QCoreApplication is created, since nothing here is shown on screen.
QTEST_GUILESS_MAIN(tst_WindowsKey)
#include "tst_windowskey.moc"
