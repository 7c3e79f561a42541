/*
 * Unit tests for OrvTextModel, the model behind a text box, driven without any widget. The tests
 * reproduce what the box would do. keyPress filters or replaces a key passed by reference.
 * setBoxText stands for an edit of the shown text and drives the change handling. gotFocus and
 * lostFocus strip and apply the format. setText assigns the text as a program would. The
 * QSignalSpy objects and connected lambdas record Change, boxTextChanged and propertyChanged, to
 * pin down how many events each step raises and in what order. Money values are checked by their
 * raw integer through moneyRaw.
 */
#include "Keys.h"
#include "Money.h"
#include "OrvTextModel.h"
#include "RecordingHostServices.h"

#include <QDate>
#include <QSignalSpy>
#include <QTest>

namespace {

// Types the characters as the inner box would: the key filter first, then the character that
// the filter left inserted at the end of the text (nothing selected), Backspace removing the
// last one.
void type(OrvTextModel &model, QStringView keys)
{
    // Each character goes through keyPress first, since the filter may refuse it (set to 0) or
    // replace it (for example 'a' to 'A', or '.' to ',').
    for (const QChar c : keys) {
        int key = c.unicode();
        model.keyPress(key);
        // A refused key inserts nothing, and Enter is skipped because it moves the focus or is
        // kept, never typed into the text.
        if (key == 0 || key == Keys::Enter)
            continue;
        // The text is read back from the model on each pass, so conversions made by earlier
        // changes are what the next character is appended to.
        QString text = model.Text();
        if (key == Keys::Backspace)
            text.chop(1);
        else
            text.append(QChar(char16_t(key)));
        // Going through setBoxText makes each character raise its own change, as a keystroke in
        // the box would.
        model.setBoxText(text);
    }
}

// A money field as the main window places them.
void makeMoneyField(OrvTextModel &model)
{
    model.setDataType(OrvTextModel::Currency);
    // The pattern is written with ',' grouping and '.' decimals, yet the assertions expect shown
    // text like "1.234,50": point for groups, comma for decimals.
    model.setTextFormat(QStringLiteral("###,##0.00"));
}

// A date field: "00/00/0000", default 0, at most ten characters.
void makeDateField(OrvTextModel &model)
{
    model.setDataType(OrvTextModel::Date);
    model.setTextFormat(QStringLiteral("00/00/0000"));
    // The limit of ten fits the eight digits plus the two slashes the pattern puts back on
    // leaving.
    model.setMaxLength(10);
}

// Returns -1 for any value that is not a Money, so a test expecting a raw amount fails instead of
// reading a converted number. The raw scale in these tests is 10000 per unit: "2,5" gives 25000.
qint64 moneyRaw(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<Money>())
        return -1;
    return value.value<Money>().raw();
}

} // namespace

// Each slot is one test case; slots followed by a _data slot run once per row of that table.
class tst_OrvTextModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newFieldDerivesFromItsInitialText();

    // Key handling: the per-kind filter, the KeyPress handler, Enter and the length limit.
    void keyFilter_data();
    void keyFilter();
    void keyPressHandlerRunsFirst();
    void enterMovesTheFocus_data();
    void enterMovesTheFocus();
    void maxLength_data();
    void maxLength();

    // Change handling: case conversion, what a Change handler sees, and the guard against endless
    // re-entry.
    void charCaseTypedAndPasted();
    void changeHandlerSeesPreviousValue();
    void sameTextRaisesNoChange();
    void changeReportsTextSqlAndValue();
    void endlessChangeHandlerStops();

    // Numeric, money and date kinds: formatting on leave, stripping on focus, and SQL forms.
    void moneyFieldLeftEmptyShowsZero();
    void moneyFieldStripsAndFormats();
    void moneyTyping();
    void removeFormat_data();
    void removeFormat();
    void dateFieldTypingAndLeaving();
    void longBeyondRangeKeepsValue();
    void doubleValueAndSql_data();
    void doubleValueAndSql();
    void unreadableNumberKeepsValueAndSql();

    // Assigned properties and defaults.
    void assignedValueReplacedAtNextChange();
    void dataTypeAssignment_data();
    void dataTypeAssignment();
    void textFormatWaitsForNextLeave();
    void blankTextAssignmentTakesDefault();
    void textFormattedToNothingTakesDefault_data();
    void textFormattedToNothingTakesDefault();
    void defaultText_data();
    void defaultText();
    void validatePassesCancel();
};

// A model built with no arguments starts as a string field with the text "Text1", from which Value
// and TextSQL are derived. It has no limit, no case conversion, Enter moving the focus, an
// empty-string default and no format.
void tst_OrvTextModel::newFieldDerivesFromItsInitialText()
{
    OrvTextModel model;
    QCOMPARE(model.Text(), QStringLiteral("Text1"));
    QCOMPARE(model.Value(), QVariant(QStringLiteral("Text1")));
    QCOMPARE(model.TextSQL(), QVariant(QStringLiteral("Text1")));
    QCOMPARE(model.DataType(), 0);
    QCOMPARE(model.MaxLength(), 0);
    QCOMPARE(model.CharCase(), 0);
    QCOMPARE(model.EnterToTab(), true);
    QCOMPARE(model.DefaultValue(), QVariant(QString()));
    QCOMPARE(model.TextFormat(), QVariant(QString()));
}

// Each row sets a kind code and case code, puts text in the box and checks what the key becomes
// after keyPress. 0 means refused. The row names label codes 0 string, 1 date, 2 long, 3 double
// and 4 currency, and case codes 1 upper and 2 lower.
void tst_OrvTextModel::keyFilter_data()
{
    QTest::addColumn<int>("dataType");
    QTest::addColumn<int>("charCase");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");

    // Date fields accept digits, slash and Backspace only; letters, minus and other control
    // characters become 0.
    QTest::newRow("date: digit") << 1 << 0 << "" << int('7') << int('7');
    QTest::newRow("date: slash") << 1 << 0 << "" << int('/') << int('/');
    QTest::newRow("date: letter") << 1 << 0 << "" << int('a') << 0;
    QTest::newRow("date: minus") << 1 << 0 << "" << int('-') << 0;
    QTest::newRow("date: control character") << 1 << 0 << "" << 1 << 0;
    QTest::newRow("date: backspace") << 1 << 0 << "12" << 8 << 8;
    // Long fields take digits and minus but no separators. Case conversion does not apply, so an
    // upper-case letter is still refused.
    QTest::newRow("long: digit") << 2 << 0 << "" << int('0') << int('0');
    QTest::newRow("long: minus") << 2 << 0 << "" << int('-') << int('-');
    QTest::newRow("long: comma") << 2 << 0 << "1" << int(',') << 0;
    QTest::newRow("long: point") << 2 << 0 << "1" << int('.') << 0;
    QTest::newRow("long: upper ignored") << 2 << 1 << "" << int('a') << 0;
    // For double and currency the comma is the decimal separator: '.' is turned into ','. Once the
    // box text already holds a comma, both ',' and '.' are refused.
    QTest::newRow("double: point becomes comma") << 3 << 0 << "12" << int('.') << int(',');
    QTest::newRow("double: first comma") << 3 << 0 << "12" << int(',') << int(',');
    QTest::newRow("double: second comma") << 3 << 0 << "1,5" << int(',') << 0;
    QTest::newRow("double: point after comma") << 3 << 0 << "1,5" << int('.') << 0;
    QTest::newRow("double: minus") << 3 << 0 << "1" << int('-') << int('-');
    QTest::newRow("double: letter") << 3 << 0 << "" << int('e') << 0;
    QTest::newRow("currency: point becomes comma") << 4 << 0 << "1234" << int('.') << int(',');
    QTest::newRow("currency: second comma") << 4 << 0 << "1234,5" << int(',') << 0;
    // Blank and tab are refused in currency fields; Backspace passes even with a comma present.
    QTest::newRow("currency: blank") << 4 << 0 << "" << int(' ') << 0;
    QTest::newRow("currency: tab character") << 4 << 0 << "" << 9 << 0;
    QTest::newRow("currency: backspace") << 4 << 0 << "1,5" << 8 << 8;
    // String fields pass every key, control characters included, and only apply the case setting:
    // 0xE7 becomes 0xC7 in upper case, as does any letter.
    QTest::newRow("string: anything") << 0 << 0 << "" << int('%') << int('%');
    QTest::newRow("string: control character") << 0 << 0 << "" << 1 << 1;
    QTest::newRow("string upper: letter") << 0 << 1 << "" << int('a') << int('A');
    QTest::newRow("string upper: accented") << 0 << 1 << "" << 0xE7 << 0xC7;
    QTest::newRow("string upper: digit") << 0 << 1 << "" << int('5') << int('5');
    QTest::newRow("string lower: letter") << 0 << 2 << "" << int('Q') << int('q');
    // A negative kind code is filtered like a string field.
    QTest::newRow("negative kind: as string") << -1 << 1 << "" << int('b') << int('B');
}

void tst_OrvTextModel::keyFilter()
{
    QFETCH(int, dataType);
    QFETCH(int, charCase);
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(int, expected);

    OrvTextModel model;
    model.setDataType(dataType);
    model.setCharCase(charCase);
    model.setBoxText(text);
    // keyPress rewrites key in place, so the test compares the variable it passed in.
    model.keyPress(key);
    QCOMPARE(key, expected);
}

// A KeyPress handler gets the key by reference before the kind's filter. The direct connection
// makes it run inside keyPress, so its write is seen by the filter.
void tst_OrvTextModel::keyPressHandlerRunsFirst()
{
    OrvTextModel model;
    model.setDataType(OrvTextModel::Currency);
    model.setBoxText(QString());
    int replacement = 0;
    QList<int> seen;
    connect(
        &model, &OrvTextModel::KeyPress, this,
        [&](int &KeyAscii) {
            seen.append(KeyAscii);
            KeyAscii = replacement;
        },
        Qt::DirectConnection);

    // The filter works on what the handler left: a "." put there still becomes ",".
    int key = 'a';
    // Trace: 'a' is swapped for '.' by the handler, then the currency filter turns that '.' into
    // ','.
    replacement = '.';
    model.keyPress(key);
    QCOMPARE(key, int(','));

    key = '5';
    // A handler that sets 0 refuses the key; the filter leaves 0 as it is. The seen list shows the
    // handler got the original keys, not the results.
    replacement = 0;
    model.keyPress(key);
    QCOMPARE(key, 0);
    QCOMPARE(seen, QList<int>({ 'a', '5' }));
}

// With EnterToTab on, Enter becomes 0 and one focus move is asked of the host. With it off, Enter
// stays 13 and no move is recorded.
void tst_OrvTextModel::enterMovesTheFocus_data()
{
    QTest::addColumn<bool>("enterToTab");
    QTest::addColumn<int>("expectedKey");
    QTest::addColumn<QList<bool>>("expectedMoves");

    QTest::newRow("EnterToTab on") << true << 0 << QList<bool> { true };
    QTest::newRow("EnterToTab off") << false << 13 << QList<bool> {};
}

void tst_OrvTextModel::enterMovesTheFocus()
{
    QFETCH(bool, enterToTab);
    QFETCH(int, expectedKey);
    QFETCH(QList<bool>, expectedMoves);

    RecordingHostServices host;
    OrvTextModel model(&host);
    // A date filter would refuse 13 as a control character, so Enter surviving shows it is handled
    // before the filter.
    model.setDataType(OrvTextModel::Date); // Enter is decided before the kind's filter
    model.setEnterToTab(enterToTab);
    int key = Keys::Enter;
    model.keyPress(key);
    QCOMPARE(key, expectedKey);
    QCOMPARE(host.focusMoves, expectedMoves);

    // Without host services the character is still discarded, and nothing breaks.
    OrvTextModel alone(nullptr);
    alone.setEnterToTab(enterToTab);
    key = Keys::Enter;
    alone.keyPress(key);
    QCOMPARE(key, expectedKey);
}

// Rows give a limit, box text, selection length and key. A full box refuses a new character unless
// part of it is selected, which the typed key would replace. Backspace always passes. Text already
// past the limit (pasted) still refuses. A limit of 0 or below means none.
void tst_OrvTextModel::maxLength_data()
{
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");

    QTest::newRow("below the limit") << 3 << "ab" << 0 << int('c') << int('c');
    QTest::newRow("limit reached") << 3 << "abc" << 0 << int('d') << 0;
    QTest::newRow("limit reached, backspace") << 3 << "abc" << 0 << 8 << 8;
    QTest::newRow("limit reached, part selected") << 3 << "abc" << 2 << int('d') << int('d');
    QTest::newRow("beyond the limit (pasted)") << 3 << "abcd" << 0 << int('e') << 0;
    QTest::newRow("no limit") << 0 << "abcdefgh" << 0 << int('i') << int('i');
    QTest::newRow("negative limit") << -1 << "abc" << 0 << int('d') << int('d');
}

void tst_OrvTextModel::maxLength()
{
    QFETCH(int, maxLength);
    QFETCH(QString, text);
    QFETCH(int, selected);
    QFETCH(int, key);
    QFETCH(int, expected);

    OrvTextModel model;
    // EnterToTab is off so that the Enter check at the end sees the key itself rather than a focus
    // move.
    model.setEnterToTab(false);
    model.setMaxLength(maxLength);
    model.setBoxText(text);
    model.setSelectionLength(selected);
    model.keyPress(key);
    QCOMPARE(key, expected);

    // Enter is decided before the limit.
    int enter = Keys::Enter;
    model.keyPress(enter);
    QCOMPARE(enter, int(Keys::Enter));
}

// With upper case set, typed letters are converted by the filter before insertion, so each
// keystroke gives exactly one Change.
void tst_OrvTextModel::charCaseTypedAndPasted()
{
    OrvTextModel model;
    model.setCharCase(OrvTextModel::UpperCase);
    model.setBoxText(QString());
    QSignalSpy changes(&model, &OrvTextModel::Change);

    type(model, u"ab1");
    QCOMPARE(model.Text(), QStringLiteral("AB1"));
    QCOMPARE(changes.count(), 3); // typed letters arrive converted: one change each
    QCOMPARE(model.Value(), QVariant(QStringLiteral("AB1")));

    // A paste is converted at its change: the conversion re-enters the handling once, and
    // its own assignment of the converted text raises nothing more.
    changes.clear();
    QSignalSpy shown(&model, &OrvTextModel::boxTextChanged);
    // The pasted lower-case letters arrive unconverted. The change converts them and writes the
    // text back, re-entering the handling once. That is two Change signals and two boxTextChanged,
    // the last carrying the converted text. The write-back of text equal to what the box holds
    // raises nothing further.
    model.setBoxText(QStringLiteral("AB1 pasted çã"));
    QCOMPARE(model.Text(), QStringLiteral("AB1 PASTED ÇÃ"));
    QCOMPARE(model.Value(), QVariant(QStringLiteral("AB1 PASTED ÇÃ")));
    QCOMPARE(model.TextSQL(), QVariant(QStringLiteral("AB1 PASTED ÇÃ")));
    QCOMPARE(changes.count(), 2);
    QCOMPARE(shown.count(), 2);
    QCOMPARE(shown.last().first().toString(), QStringLiteral("AB1 PASTED ÇÃ"));

    // Lower case applies to every kind at the change, whatever the filter let through.
    changes.clear();
    // Switching to lower case, an assigned mixed-case text is converted at its change, again with
    // one re-entry (two changes).
    model.setCharCase(OrvTextModel::LowerCase);
    model.setText(QStringLiteral("MiXeD"));
    QCOMPARE(model.Text(), QStringLiteral("mixed"));
    QCOMPARE(changes.count(), 2);
}

// During Change, Text already holds the new text while Value still holds the previous one. Value
// is derived only after the handlers have run.
void tst_OrvTextModel::changeHandlerSeesPreviousValue()
{
    OrvTextModel model;
    model.setText(QStringLiteral("abc"));
    QVariantList valuesSeen;
    QStringList textsSeen;
    connect(&model, &OrvTextModel::Change, this, [&] {
        valuesSeen.append(model.Value());
        textsSeen.append(model.Text());
    });

    type(model, u"d");
    QCOMPARE(valuesSeen, QVariantList({ QStringLiteral("abc") }));
    QCOMPARE(textsSeen, QStringList({ QStringLiteral("abcd") }));
    QCOMPARE(model.Value(), QVariant(QStringLiteral("abcd")));

    // In a money field the handler of the leave's change still sees the typed value.
    OrvTextModel money;
    makeMoneyField(money);
    // For money, "2,5" makes Value 25000 raw; the handler of the next change still reads 25000,
    // and only then does "3" make it 30000.
    money.setBoxText(QStringLiteral("2,5"));
    QList<qint64> moneySeen;
    connect(
        &money, &OrvTextModel::Change, this, [&] { moneySeen.append(moneyRaw(money.Value())); });
    money.setBoxText(QStringLiteral("3"));
    QCOMPARE(moneySeen, QList<qint64>({ 25000 }));
    QCOMPARE(moneyRaw(money.Value()), 30000);
}

void tst_OrvTextModel::sameTextRaisesNoChange()
{
    OrvTextModel model;
    model.setText(QStringLiteral("same"));
    QSignalSpy changes(&model, &OrvTextModel::Change);
    QSignalSpy shown(&model, &OrvTextModel::boxTextChanged);
    QSignalSpy reports(&model, &OrvTextModel::propertyChanged);

    // Setting the box to the text it already holds raises neither Change nor boxTextChanged.
    model.setBoxText(QStringLiteral("same"));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(shown.count(), 0);

    // Assigning Text reports it even when the box keeps its text.
    model.setText(QStringLiteral("same"));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(shown.count(), 0);
    QCOMPARE(reports.count(), 1);
    QCOMPARE(reports.first().first().toString(), QStringLiteral("Text"));

    // A formatted money text assigned again is formatted to itself: no change either.
    OrvTextModel money;
    makeMoneyField(money);
    money.setText(QStringLiteral("1.234,50"));
    QSignalSpy moneyChanges(&money, &OrvTextModel::Change);
    money.setText(QStringLiteral("1.234,50"));
    QCOMPARE(money.Text(), QStringLiteral("1.234,50"));
    // RemoveFormat strips the point (one change) and the pattern puts it back (another).
    QCOMPARE(moneyChanges.count(), 2);
}

// One change from "" to "x" reports Text, then TextSQL, then Value, in that order.
void tst_OrvTextModel::changeReportsTextSqlAndValue()
{
    OrvTextModel model;
    model.setBoxText(QString());
    QSignalSpy reports(&model, &OrvTextModel::propertyChanged);
    model.setBoxText(QStringLiteral("x"));
    QStringList names;
    for (const auto &args : reports)
        names.append(args.first().toString());
    QCOMPARE(names,
        QStringList(
            { QStringLiteral("Text"), QStringLiteral("TextSQL"), QStringLiteral("Value") }));
}

// The handler appends 'x' on every change, so each change causes another. The model must cut the
// chain off: more than one call shows re-entry happened, fewer than 100 shows it was bounded.
void tst_OrvTextModel::endlessChangeHandlerStops()
{
    // A handler that answers every change with a new text must not exhaust the stack.
    OrvTextModel model;
    model.setBoxText(QString());
    int calls = 0;
    const auto connection = connect(&model, &OrvTextModel::Change, this, [&] {
        ++calls;
        model.setBoxText(model.Text() + QLatin1Char('x'));
    });
    model.setBoxText(QStringLiteral("a"));
    QVERIFY(calls > 1);
    QVERIFY(calls < 100);
    // Whatever the bound cut off, the text still starts with the assigned "a".
    QVERIFY(model.Text().startsWith(QLatin1Char('a')));
    // The model is still usable afterwards.
    disconnect(connection);
    model.setText(QStringLiteral("fim"));
    QCOMPARE(model.Value(), QVariant(QStringLiteral("fim")));
}

// A currency field gets the default 0 when its kind is set. A box left holding only blanks takes
// that default on leaving, formatted as "0,00", with raw 0 and SQL "0".
void tst_OrvTextModel::moneyFieldLeftEmptyShowsZero()
{
    OrvTextModel model;
    makeMoneyField(model);
    QCOMPARE(model.DefaultValue(), QVariant(0));
    model.gotFocus();
    model.setBoxText(QStringLiteral("  "));
    model.lostFocus();
    QCOMPARE(model.Text(), QStringLiteral("0,00"));
    QCOMPARE(moneyRaw(model.Value()), 0);
    QCOMPARE(model.TextSQL(), QVariant(QStringLiteral("0")));
}

void tst_OrvTextModel::moneyFieldStripsAndFormats()
{
    OrvTextModel model;
    makeMoneyField(model);
    // Worked example: "1234,5" is formatted to "1.234,50"; Value is 1234.5 × 10000 = 12345000 raw;
    // SQL uses a point and no grouping, "1234.5".
    model.setText(QStringLiteral("1234,5"));
    QCOMPARE(model.Text(), QStringLiteral("1.234,50"));
    QCOMPARE(moneyRaw(model.Value()), 12345000);
    QCOMPARE(model.TextSQL(), QVariant(QStringLiteral("1234.5")));

    // Taking the focus strips the grouping points but keeps the decimals, "1234,50". Value is
    // unchanged.
    model.gotFocus();
    QCOMPARE(model.Text(), QStringLiteral("1234,50"));
    QCOMPARE(moneyRaw(model.Value()), 12345000);

    model.lostFocus();
    QCOMPARE(model.Text(), QStringLiteral("1.234,50"));

    // A negative amount keeps its sign through the stripping.
    model.setText(QStringLiteral("-0,5"));
    QCOMPARE(model.Text(), QStringLiteral("-0,50"));
    QCOMPARE(model.TextSQL(), QVariant(QStringLiteral("-.5")));
    // The third decimal is cut to two by the format. The raw amount, -1234567.89 × 10000 =
    // -12345678900, ends in 00, so Value is read from the formatted text, not the assigned one.
    model.setText(QStringLiteral("-1.234.567,891"));
    QCOMPARE(model.Text(), QStringLiteral("-1.234.567,89"));
    model.gotFocus();
    QCOMPARE(model.Text(), QStringLiteral("-1234567,89"));
    QCOMPARE(moneyRaw(model.Value()), -12345678900);
}

void tst_OrvTextModel::moneyTyping()
{
    OrvTextModel model;
    makeMoneyField(model);
    model.setText(QStringLiteral("1234"));
    QCOMPARE(model.Text(), QStringLiteral("1.234,00"));

    model.gotFocus();
    QCOMPARE(model.Text(), QStringLiteral("1234,00"));
    // Trace of ".5.,x7" on "1234": '.' becomes ',' giving "1234,". '5' gives "1234,5". The next
    // '.' and ',' are refused because a comma exists. 'x' is refused. '7' gives "1234,57", raw
    // 12345700.
    model.setBoxText(QStringLiteral("1234")); // the user clears the decimals
    type(model, u".5.,x7");
    QCOMPARE(model.Text(), QStringLiteral("1234,57"));
    QCOMPARE(moneyRaw(model.Value()), 12345700);

    model.lostFocus();
    QCOMPARE(model.Text(), QStringLiteral("1.234,57"));
    QCOMPARE(model.TextSQL(), QVariant(QStringLiteral("1234.57")));
}

// Stripping on focus depends only on the format being non-blank. It removes points, slashes and
// dashes, but a minus at the start or end is kept. With a leading minus, dashes inside are kept as
// well ("-1-2"), while a dash inside an unsigned text is removed.
void tst_OrvTextModel::removeFormat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("blank format strips nothing") << "  "
                                                 << "1.234/5-6"
                                                 << "1.234/5-6";
    QTest::newRow("points and slashes") << "#"
                                        << "31/12/2025"
                                        << "31122025";
    QTest::newRow("dash inside: all removed") << "#"
                                              << "12.345.678/0001-95"
                                              << "12345678000195";
    QTest::newRow("leading minus kept") << "#"
                                        << "-1.234,50"
                                        << "-1234,50";
    QTest::newRow("trailing minus kept") << "#"
                                         << "1.234-"
                                         << "1234-";
    QTest::newRow("leading minus keeps inner dashes") << "#"
                                                      << "-1-2"
                                                      << "-1-2";
}

void tst_OrvTextModel::removeFormat()
{
    QFETCH(QString, format);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    // The model is a string field here, so Value follows the stripped text exactly.
    OrvTextModel model;
    model.setTextFormat(format);
    model.setBoxText(text);
    model.gotFocus();
    QCOMPARE(model.Text(), expected);
    QCOMPARE(model.Value(), QVariant(expected));
}

void tst_OrvTextModel::dateFieldTypingAndLeaving()
{
    OrvTextModel model;
    makeDateField(model);
    QCOMPARE(model.DefaultValue(), QVariant(0));
    const QVariant before = model.Value();

    model.gotFocus();
    model.setBoxText(QString());
    // Trace: 'a' and '-' are refused by the date filter, leaving the eight digits "31122025".
    type(model, u"31a-122025");
    QCOMPARE(model.Text(), QStringLiteral("31122025"));
    // While the field has the focus the SQL form, cut by position, is no date.
    QVERIFY(model.TextSQL() != QVariant(QStringLiteral("'2025/12/31'")));
    QCOMPARE(model.Value(), before);

    // Leaving applies "00/00/0000", putting the slashes back. Value becomes the QDate read as
    // day/month/year, and SQL quotes it as year/month/day.
    model.lostFocus();
    QCOMPARE(model.Text(), QStringLiteral("31/12/2025"));
    QCOMPARE(model.Value(), QVariant(QDate(2025, 12, 31)));
    QCOMPARE(model.TextSQL(), QVariant(QStringLiteral("'2025/12/31'")));

    // Ten characters with nothing selected: the limit refuses more.
    int key = '1';
    model.keyPress(key);
    QCOMPARE(key, 0);

    // Leaving it empty gives the zero date; Value keeps the last date read.
    model.gotFocus();
    QCOMPARE(model.Text(), QStringLiteral("31122025"));
    model.setBoxText(QString());
    model.lostFocus();
    QCOMPARE(model.Text(), QStringLiteral("00/00/0000"));
    QCOMPARE(model.TextSQL(), QVariant(QStringLiteral("'0000/00/00'")));
    QCOMPARE(model.Value(), QVariant(QDate(2025, 12, 31)));
}

// For a long field Value is an int. A text beyond the int range leaves Value at its previous 42,
// while TextSQL still follows the text.
void tst_OrvTextModel::longBeyondRangeKeepsValue()
{
    OrvTextModel model;
    model.setDataType(OrvTextModel::Long);
    model.setText(QStringLiteral("42"));
    QCOMPARE(model.Value().typeId(), int(QMetaType::Int));
    QCOMPARE(model.Value().toInt(), 42);
    QCOMPARE(model.TextSQL(), QVariant(QStringLiteral("42")));

    model.setText(QStringLiteral("12345678901234"));
    QCOMPARE(model.Value(), QVariant(42));
    QCOMPARE(model.TextSQL(), QVariant(QStringLiteral("12345678901234")));

    // The lowest 32-bit value is read; it is written as an expression because the literal
    // 2147483648 does not fit in an int.
    model.setText(QStringLiteral("-2147483648"));
    QCOMPARE(model.Value(), QVariant(qint32(-2147483647 - 1)));
}

// Double fields keep the text unformatted. SQL uses a point, drops a leading zero (".25") and the
// grouping points ("-1000.5"), and a whole number has no decimal part.
void tst_OrvTextModel::doubleValueAndSql_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("sql");

    QTest::newRow("fraction") << "1,5" << 1.5 << "1.5";
    QTest::newRow("below one") << "0,25" << 0.25 << ".25";
    QTest::newRow("grouped negative") << "-1.000,5" << -1000.5 << "-1000.5";
    QTest::newRow("whole") << "12" << 12.0 << "12";
}

void tst_OrvTextModel::doubleValueAndSql()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(QString, sql);

    OrvTextModel model;
    model.setDataType(OrvTextModel::Double);
    model.setText(text);
    QCOMPARE(model.Text(), text);
    QCOMPARE(model.Value().typeId(), int(QMetaType::Double));
    QCOMPARE(model.Value().toDouble(), value);
    QCOMPARE(model.TextSQL(), QVariant(sql));
}

void tst_OrvTextModel::unreadableNumberKeepsValueAndSql()
{
    OrvTextModel model;
    makeMoneyField(model);
    model.setText(QStringLiteral("7,25"));
    // "1,2,3" has two commas and cannot be read as a number, so Value and TextSQL keep what "7,25"
    // gave (72500 raw, "7.25").
    model.setBoxText(QStringLiteral("1,2,3"));
    QCOMPARE(moneyRaw(model.Value()), 72500);
    QCOMPARE(model.TextSQL(), QVariant(QStringLiteral("7.25")));

    // An unreadable text passes the formatting unchanged.
    model.setText(QStringLiteral("abc"));
    QCOMPARE(model.Text(), QStringLiteral("abc"));
    QCOMPARE(moneyRaw(model.Value()), 72500);
}

void tst_OrvTextModel::assignedValueReplacedAtNextChange()
{
    OrvTextModel model;
    model.setText(QStringLiteral("abc"));
    QSignalSpy shown(&model, &OrvTextModel::boxTextChanged);
    QSignalSpy changes(&model, &OrvTextModel::Change);
    QSignalSpy reports(&model, &OrvTextModel::propertyChanged);

    // setValue and setTextSQL change only those properties: two propertyChanged reports, no
    // Change, the box untouched.
    model.setValue(42);
    model.setTextSQL(QStringLiteral("'x'"));
    QCOMPARE(model.Text(), QStringLiteral("abc"));
    QCOMPARE(model.Value(), QVariant(42));
    QCOMPARE(shown.count(), 0);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(reports.count(), 2);

    // The next change derives both again from the text, dropping the assigned 42 and "'x'".
    type(model, u"d");
    QCOMPARE(model.Value(), QVariant(QStringLiteral("abcd")));
    QCOMPARE(model.TextSQL(), QVariant(QStringLiteral("abcd")));
}

// Rows give the default before, the kind code, the code stored, the default after and the
// properties reported. A date or currency kind with an empty, blank or invalid default gets the
// default 0 and reports DefaultValue too. A long or string kind keeps its default. The first row
// shows 7 stored as 4.
void tst_OrvTextModel::dataTypeAssignment_data()
{
    QTest::addColumn<QVariant>("defaultBefore");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QVariant>("defaultAfter");
    QTest::addColumn<QStringList>("reported");

    const QStringList both { QStringLiteral("DataType"), QStringLiteral("DefaultValue") };
    const QStringList kindOnly { QStringLiteral("DataType") };
    QTest::newRow("7 stored as 4") << QVariant(QString()) << 7 << 4 << QVariant(0) << both;
    QTest::newRow("date, blank default") << QVariant(QString()) << 1 << 1 << QVariant(0) << both;
    QTest::newRow("date, blanks as default")
        << QVariant(QStringLiteral("  ")) << 1 << 1 << QVariant(0) << both;
    QTest::newRow("date, empty default") << QVariant() << 1 << 1 << QVariant(0) << both;
    QTest::newRow("long, default kept")
        << QVariant(QStringLiteral("5")) << 2 << 2 << QVariant(QStringLiteral("5")) << kindOnly;
    QTest::newRow("string, blank default kept")
        << QVariant(QString()) << 0 << 0 << QVariant(QString()) << kindOnly;
}

void tst_OrvTextModel::dataTypeAssignment()
{
    QFETCH(QVariant, defaultBefore);
    QFETCH(int, code);
    QFETCH(int, stored);
    QFETCH(QVariant, defaultAfter);
    QFETCH(QStringList, reported);

    OrvTextModel model;
    model.setText(QStringLiteral("12"));
    model.setDefaultValue(defaultBefore);
    QSignalSpy reports(&model, &OrvTextModel::propertyChanged);
    QSignalSpy changes(&model, &OrvTextModel::Change);

    // Only DataType and possibly DefaultValue change. No Change is raised, and Value keeps the
    // string "12" derived under the old kind.
    model.setDataType(code);
    QCOMPARE(model.DataType(), stored);
    QCOMPARE(model.DefaultValue(), defaultAfter);
    QStringList names;
    for (const auto &args : reports)
        names.append(args.first().toString());
    QCOMPARE(names, reported);
    // Nothing is derived anew.
    QCOMPARE(changes.count(), 0);
    QCOMPARE(model.Value(), QVariant(QStringLiteral("12")));
}

// The format is not applied when it is assigned; the text stays "1234,5" until the next lostFocus
// formats it to "1.234,50".
void tst_OrvTextModel::textFormatWaitsForNextLeave()
{
    OrvTextModel model;
    model.setDataType(OrvTextModel::Currency);
    model.setText(QStringLiteral("1234,5"));
    QCOMPARE(model.Text(), QStringLiteral("1234,5"));

    model.setTextFormat(QStringLiteral("###,##0.00"));
    QCOMPARE(model.Text(), QStringLiteral("1234,5"));
    model.lostFocus();
    QCOMPARE(model.Text(), QStringLiteral("1.234,50"));
}

void tst_OrvTextModel::blankTextAssignmentTakesDefault()
{
    OrvTextModel model;
    model.setDataType(OrvTextModel::Long);
    // A blank text assigned to a long field takes the default 0, and Value and TextSQL follow it.
    model.setText(QStringLiteral("  "));
    QCOMPARE(model.Text(), QStringLiteral("0"));
    QCOMPARE(model.Value(), QVariant(0));
    QCOMPARE(model.TextSQL(), QVariant(QStringLiteral("0")));

    // A string field's blank default replaces blanks by the empty text, on assignment and on
    // leaving alike.
    OrvTextModel plain;
    // A string field's default is the empty string, so blanks become empty both on setText and on
    // leaving.
    plain.setText(QStringLiteral("  "));
    QCOMPARE(plain.Text(), QString());
    plain.setBoxText(QStringLiteral(" "));
    plain.lostFocus();
    QCOMPARE(plain.Text(), QString());
    QCOMPARE(plain.Value(), QVariant(QString()));
}

// Texts made only of points and slashes strip to nothing and show the kind's default formatted. A
// lone minus survives the stripping, so it is shown unchanged.
void tst_OrvTextModel::textFormattedToNothingTakesDefault_data()
{
    QTest::addColumn<bool>("date");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("money, a slash") << false << QStringLiteral("/") << QStringLiteral("0,00");
    QTest::newRow("money, dots and slashes")
        << false << QStringLiteral(". /.") << QStringLiteral("0,00");
    QTest::newRow("date, slashes") << true << QStringLiteral("//") << QStringLiteral("00/00/0000");
    QTest::newRow("money, a lone minus kept")
        << false << QStringLiteral("-") << QStringLiteral("-");
}

// Whatever a field shows, set again, shows the same: a text its format strips to nothing
// shows the default, as an empty text does, never an empty money or date field.
void tst_OrvTextModel::textFormattedToNothingTakesDefault()
{
    QFETCH(bool, date);
    QFETCH(QString, text);
    QFETCH(QString, shown);

    OrvTextModel model;
    if (date)
        makeDateField(model);
    else
        makeMoneyField(model);
    model.setText(text);
    QCOMPARE(model.Text(), shown);
    // Assigning the shown text again checks that what a field shows is stable under its own
    // format.
    model.setText(model.Text());
    QCOMPARE(model.Text(), shown);
}

// Rows show how each default turns into text. An invalid or null QVariant gives "". A double uses
// a decimal comma. Money raw 15000 is 15000 / 10000 = 1.5, shown "1,5". A date is day/month/year
// with leading zeros.
void tst_OrvTextModel::defaultText_data()
{
    QTest::addColumn<QVariant>("defaultValue");
    QTest::addColumn<QString>("expected");

    QTest::newRow("integer 0") << QVariant(0) << "0";
    QTest::newRow("text") << QVariant(QStringLiteral("N/D")) << "N/D";
    QTest::newRow("empty") << QVariant() << "";
    QTest::newRow("null") << QVariant::fromValue(nullptr) << "";
    QTest::newRow("double") << QVariant(2.5) << "2,5";
    QTest::newRow("money") << QVariant::fromValue(Money::fromRaw(15000)) << "1,5";
    QTest::newRow("date") << QVariant(QDate(2025, 1, 2)) << "02/01/2025";
}

void tst_OrvTextModel::defaultText()
{
    QFETCH(QVariant, defaultValue);
    QFETCH(QString, expected);

    OrvTextModel model;
    model.setDefaultValue(defaultValue);
    QCOMPARE(model.defaultText(), expected);
}

// validate hands its Cancel flag by reference to the Validate handlers. The handler checks it
// arrives false, then sets it. The direct connection runs the handler inside validate, so the
// caller sees the written value.
void tst_OrvTextModel::validatePassesCancel()
{
    OrvTextModel model;
    bool refuse = true;
    connect(
        &model, &OrvTextModel::Validate, this,
        [&](bool &Cancel) {
            QCOMPARE(Cancel, false);
            Cancel = refuse;
        },
        Qt::DirectConnection);
    bool cancel = false;
    model.validate(cancel);
    QCOMPARE(cancel, true);

    refuse = false;
    cancel = false;
    model.validate(cancel);
    QCOMPARE(cancel, false);
}

// Runs the tests with a core application only, since the model needs no widgets; the moc include
// is needed because the test class is declared with Q_OBJECT in this file.
QTEST_GUILESS_MAIN(tst_OrvTextModel)
#include "tst_orvtextmodel.moc"
