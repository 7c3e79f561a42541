/*
 * Checks NumberText, which reads decimal text written with a comma as decimal mark, points
 * grouping thousands and a minus before or after the digits. It turns that text into a sign and
 * two digit strings, and from there into Money, an integer in the 32-bit range or a double; it
 * also writes invariant text with a point. read is the shared scanner: its rows cover each
 * accepted and refused form, while the typed readers' rows add only rounding and range. A last
 * slot feeds random texts to every reader and to a DisplayPattern and checks that they agree.
 */
#include "NumberText.h"

#include "DisplayPattern.h"

#include <QTest>

#include <cmath>
#include <limits>

class tst_NumberText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void read_data();
    void read();
    void readMoney_data();
    void readMoney();
    void readLong_data();
    void readLong();
    void readDouble_data();
    void readDouble();
    void roundedDouble_data();
    void roundedDouble();
    void invariantDouble_data();
    void invariantDouble();
    void invariantDoubleRoundTrips_data();
    void invariantDoubleRoundTrips();
    void invariantMoney_data();
    void invariantMoney();
    void readersAgreeOnAnyText();
};

// Every reading rule and every refused form, once; the typed readers below use the same
// scanner, so they only add their own rounding and range rows.
void tst_NumberText::read_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<bool>("negative");
    QTest::addColumn<QString>("integerDigits");
    QTest::addColumn<QString>("fractionDigits");

    // Expected digits carry no group points, leading zeros or sign, and fraction digits keep their
    // trailing zeros; 1.234.567,8 gives 1234567 and 8.
    QTest::newRow("bare digits") << "1234" << true << false << "1234"
                                 << "";
    QTest::newRow("comma fraction") << "1234,56" << true << false << "1234"
                                    << "56";
    QTest::newRow("grouped") << "1.234.567,8" << true << false << "1234567"
                             << "8";
    QTest::newRow("grouped without fraction") << "12.345" << true << false << "12345"
                                              << "";
    // A first group may have one to three digits and every later group exactly three, so 123.456
    // reads while 1234.567 and 1.23 are refused below.
    QTest::newRow("three-digit first group") << "123.456" << true << false << "123456"
                                             << "";
    QTest::newRow("blanks around") << "  42,5 \t" << true << false << "42"
                                   << "5";
    QTest::newRow("leading minus") << "-7,25" << true << true << "7"
                                   << "25";
    // The minus may stand before or after the digits but not on both sides, and blanks are allowed
    // only around the whole text, not between the sign and the digits.
    QTest::newRow("trailing minus") << "7,25-" << true << true << "7"
                                    << "25";
    QTest::newRow("minus and blanks") << " -1.000 " << true << true << "1000"
                                      << "";
    // Either side of the comma may be empty as long as the other has digits: ,5 and 5, read, while
    // a lone comma is refused.
    QTest::newRow("fraction only") << ",5" << true << false << ""
                                   << "5";
    QTest::newRow("comma at end") << "5," << true << false << "5"
                                  << "";
    QTest::newRow("negative fraction only") << "-,25" << true << true << ""
                                            << "25";
    QTest::newRow("leading zeros dropped") << "007" << true << false << "7"
                                           << "";
    QTest::newRow("trailing fraction zeros kept") << "1,500" << true << false << "1"
                                                  << "500";
    // Zero has no significant integer digits, so integerDigits is empty; when every digit is zero
    // the sign is dropped, so -0,00 is not negative.
    QTest::newRow("zero") << "0" << true << false << ""
                          << "";
    QTest::newRow("negative zero has no sign") << "-0,00" << true << false << ""
                                               << "00";

    QTest::newRow("refused: empty") << "" << false << false << ""
                                    << "";
    QTest::newRow("refused: blanks") << "   " << false << false << ""
                                     << "";
    QTest::newRow("refused: minus alone") << "-" << false << false << ""
                                          << "";
    QTest::newRow("refused: comma alone") << "," << false << false << ""
                                          << "";
    QTest::newRow("refused: word") << "abc" << false << false << ""
                                   << "";
    QTest::newRow("refused: digits and word") << "12abc" << false << false << ""
                                              << "";
    QTest::newRow("refused: two commas") << "1,2,3" << false << false << ""
                                         << "";
    QTest::newRow("refused: minus between digits") << "12-34" << false << false << ""
                                                   << "";
    QTest::newRow("refused: minus on both sides") << "-5-" << false << false << ""
                                                  << "";
    QTest::newRow("refused: two minus") << "--5" << false << false << ""
                                        << "";
    QTest::newRow("refused: blank inside") << "1 234" << false << false << ""
                                           << "";
    QTest::newRow("refused: blank after minus") << "- 5" << false << false << ""
                                                << "";
    // A plus sign, parentheses, an exponent or a currency sign is refused, not skipped.
    QTest::newRow("refused: plus sign") << "+5" << false << false << ""
                                        << "";
    QTest::newRow("refused: parentheses") << "(5)" << false << false << ""
                                          << "";
    QTest::newRow("refused: exponent") << "1e5" << false << false << ""
                                       << "";
    QTest::newRow("refused: currency sign") << "R$ 5,00" << false << false << ""
                                            << "";
    // Group points: only well-formed groups of three, so that a point typed as a decimal
    // point ("2.5") never reads as a different number.
    QTest::newRow("refused: point as decimal") << "2.5" << false << false << ""
                                               << "";
    QTest::newRow("refused: short group") << "1.23" << false << false << ""
                                          << "";
    QTest::newRow("refused: long group") << "1.2345" << false << false << ""
                                         << "";
    QTest::newRow("refused: double point") << "1..234" << false << false << ""
                                           << "";
    QTest::newRow("refused: leading point") << ".234" << false << false << ""
                                            << "";
    QTest::newRow("refused: trailing point") << "1.234." << false << false << ""
                                             << "";
    QTest::newRow("refused: first group of four") << "1234.567" << false << false << ""
                                                  << "";
    QTest::newRow("refused: point after comma") << ",5." << false << false << ""
                                                << "";
    QTest::newRow("refused: point in fraction") << "1,234.5" << false << false << ""
                                                << "";
    // A first group of 0 is refused even though each group has a valid length.
    QTest::newRow("refused: zero first group") << "0.123" << false << false << ""
                                               << "";
    // Digits outside ASCII are refused.
    QTest::newRow("refused: non-ASCII digits")
        << QStringLiteral(u"\u0661\u0662") << false << false << ""
        << "";
}

void tst_NumberText::read()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(bool, negative);
    QFETCH(QString, integerDigits);
    QFETCH(QString, fractionDigits);
    const auto number = NumberText::read(text);
    QCOMPARE(number.has_value(), readable);
    // For refused rows the sign and digit columns are not compared; the test checks instead that
    // every typed reader refuses the same text.
    if (!readable) {
        QVERIFY(!NumberText::readMoney(text));
        QVERIFY(!NumberText::readLong(text));
        QVERIFY(!NumberText::readDouble(text));
        return;
    }
    QCOMPARE(number->negative, negative);
    QCOMPARE(number->integerDigits, integerDigits);
    QCOMPARE(number->fractionDigits, fractionDigits);
}

// readMoney rounds to four decimals half to even and looks at every later digit. 0,00005 goes to 0
// and 0,00015 to 2. 1,234450000 is an exact tie despite its trailing zeros and stays at 12344. Any
// nonzero digit after the tie, as in 1,2344500001, goes up to 12345.
void tst_NumberText::readMoney_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("raw");

    QTest::newRow("grouped with cents") << "1.234,56" << true << qint64(12345600);
    QTest::newRow("four decimals exact") << "0,0001" << true << qint64(1);
    QTest::newRow("tie down to even") << "0,00005" << true << qint64(0);
    QTest::newRow("tie up to even") << "0,00015" << true << qint64(2);
    QTest::newRow("tie with trailing zeros") << "1,234450000" << true << qint64(12344);
    QTest::newRow("just above the tie") << "1,2344500001" << true << qint64(12345);
    QTest::newRow("negative tie") << "-0,00015" << true << qint64(-2);
    QTest::newRow("trailing minus") << "2,5-" << true << qint64(-25000);
    // 9,99995 is 99999.5 steps; the tie goes to the even 100000, carrying through every nine into
    // the integer part.
    QTest::newRow("carry through nines") << "9,99995" << true << qint64(100000);
    QTest::newRow("max") << "922.337.203.685.477,5807" << true
                         << std::numeric_limits<qint64>::max();
    QTest::newRow("min") << "-922337203685477,5808" << true << std::numeric_limits<qint64>::min();
    // The fraction ,58074 rounds down to 5807 and gives the qint64 max exactly; ,58075 is a tie on
    // an odd 7, goes up to 5808 and passes the max, so it is refused.
    QTest::newRow("rounds to max")
        << "922337203685477,58074" << true << std::numeric_limits<qint64>::max();
    QTest::newRow("rounds past max") << "922337203685477,58075" << false << qint64(0);
    QTest::newRow("past max") << "922337203685477,5808" << false << qint64(0);
    QTest::newRow("past min") << "-922337203685477,5809" << false << qint64(0);
    QTest::newRow("far too large") << "123456789012345678901234567890" << false << qint64(0);
    // Leading zeros do not count toward the size, so 26 zeros before 12,5 still read as 125000.
    QTest::newRow("many leading zeros")
        << "0000000000000000000000000012,5" << true << qint64(125000);
}

void tst_NumberText::readMoney()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(qint64, raw);
    const auto money = NumberText::readMoney(text);
    QCOMPARE(money.has_value(), ok);
    if (ok)
        QCOMPARE(money->raw(), raw);
}

// readLong rounds to a whole number half to even and checks the 32-bit range after rounding:
// 2147483647,5 goes to the even 2147483648 and is refused, while 2147483646,5 stays at 2147483646.
void tst_NumberText::readLong_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");

    QTest::newRow("plain") << "42" << true << 42;
    QTest::newRow("grouped") << "1.234.567" << true << 1234567;
    QTest::newRow("2,5 to even 2") << "2,5" << true << 2;
    QTest::newRow("3,5 to even 4") << "3,5" << true << 4;
    QTest::newRow("-2,5 to even -2") << "-2,5" << true << -2;
    // The row name states the value; the text writes -3,5 with a trailing minus.
    QTest::newRow("-3,5 to even -4") << "3,5-" << true << -4;
    QTest::newRow("0,5 to zero") << "0,5" << true << 0;
    QTest::newRow("2,50001 up") << "2,50001" << true << 3;
    QTest::newRow("2,4999 down") << "2,4999" << true << 2;
    QTest::newRow("max") << "2147483647" << true << std::numeric_limits<qint32>::max();
    QTest::newRow("min") << "-2147483648" << true << std::numeric_limits<qint32>::min();
    QTest::newRow("max plus one") << "2147483648" << false << 0;
    QTest::newRow("min minus one") << "-2147483649" << false << 0;
    QTest::newRow("rounds past max") << "2147483647,5" << false << 0;
    QTest::newRow("tie stays at max") << "2147483646,5" << true << 2147483646;
    // Fourteen integer digits are far past the 32-bit range.
    QTest::newRow("fourteen digits") << "12345678901234" << false << 0;
}

void tst_NumberText::readLong()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    const auto number = NumberText::readLong(text);
    QCOMPARE(number.has_value(), ok);
    if (ok)
        QCOMPARE(*number, value);
}

// readDouble gives the nearest double, refuses values past the double range and returns 0 for
// values below it instead of refusing them.
void tst_NumberText::readDouble_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");

    QTest::newRow("plain") << "1234,5" << true << 1234.5;
    QTest::newRow("grouped") << "1.234.567,89" << true << 1234567.89;
    QTest::newRow("nearest double of 0,1") << "0,1" << true << 0.1;
    QTest::newRow("fraction only") << ",25" << true << 0.25;
    QTest::newRow("negative") << "-3,75" << true << -3.75;
    QTest::newRow("many digits") << "0,30000000000000004" << true << 0.30000000000000004;
    // 400 nines overflow a double, while 0, followed by 400 zeros and a 1 underflows and is
    // accepted as 0.
    QTest::newRow("beyond double range") << QString(400, u'9') << false << 0.0;
    QTest::newRow("below double range is zero")
        << QStringLiteral("0,") + QString(400, u'0') + QStringLiteral("1") << true << 0.0;
}

void tst_NumberText::readDouble()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    const auto number = NumberText::readDouble(text);
    QCOMPARE(number.has_value(), ok);
    if (ok)
        QCOMPARE(*number, value);
}

// roundedDouble rounds the decimal digits to the given count half away from zero before making a
// double, unlike the half-to-even money rounding; 0,000000005 at 8 decimals goes up to 0.00000001,
// and -2,5 at 0 decimals goes to -3.
void tst_NumberText::roundedDouble_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("expected");
    QTest::newRow("fewer decimals than kept") << "1234,5" << 8 << 1234.5;
    QTest::newRow("half of the ninth goes up") << "0,000000005" << 8 << 0.00000001;
    QTest::newRow("below half stays") << "0,0000000049" << 8 << 0.0;
    QTest::newRow("carry through nines") << "9,999999995" << 8 << 10.0;
    QTest::newRow("negative half away from zero") << "-2,5" << 0 << -3.0;
    QTest::newRow("whole number kept") << "7" << 2 << 7.0;
    // 1,005 rounds on its decimal digits to 1,01, whereas the double 1.005 lies just below 1.005
    // and would round down to 1.00.
    QTest::newRow("binary-unfriendly half") << "1,005" << 2 << 1.01;
}

void tst_NumberText::roundedDouble()
{
    QFETCH(QString, text);
    QFETCH(int, decimals);
    QFETCH(double, expected);
    // roundedDouble takes the scanner's DecimalText, so the text is read first and must be
    // readable.
    const std::optional<DecimalText> number = NumberText::read(text);
    QVERIFY(number);
    QCOMPARE(NumberText::roundedDouble(*number, decimals), expected);
}

// invariant(double) writes the shortest digits that give back the same double, with a point, no
// leading zero and no sign on zero. 1e20 and 1e-15 are written in full, while 1e21 and 2.5e-16 use
// an E exponent. NaN and infinity give an empty string.
void tst_NumberText::invariantDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("whole") << 1234.0 << "1234";
    QTest::newRow("negative whole") << -3.0 << "-3";
    QTest::newRow("half") << 0.5 << ".5";
    QTest::newRow("negative quarter") << -0.25 << "-.25";
    QTest::newRow("shortest digits of 0.1") << 0.1 << ".1";
    // 0.1 + 0.2 is not the double nearest 0.3, so its shortest form needs 17 significant digits.
    QTest::newRow("shortest digits of a sum") << 0.1 + 0.2 << ".30000000000000004";
    QTest::newRow("mixed") << 1234.5 << "1234.5";
    QTest::newRow("large whole without exponent") << 1e20 << "100000000000000000000";
    QTest::newRow("small without exponent") << 1e-15 << ".000000000000001";
    QTest::newRow("large with exponent") << 1e21 << "1E+21";
    QTest::newRow("large fraction with exponent") << -1.5e300 << "-1.5E+300";
    QTest::newRow("small with exponent") << 2.5e-16 << "2.5E-16";
    QTest::newRow("not a number") << std::nan("") << "";
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "";
}

void tst_NumberText::invariantDouble()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(NumberText::invariant(value), text);
}

// Values whose shortest text is long or needs an exponent, from the smallest denormal up to the
// double max.
void tst_NumberText::invariantDoubleRoundTrips_data()
{
    QTest::addColumn<double>("value");
    QTest::newRow("third") << 1.0 / 3.0;
    QTest::newRow("large") << 123456789012345.67;
    QTest::newRow("tiny") << 3.0e-12;
    QTest::newRow("max") << std::numeric_limits<double>::max();
    QTest::newRow("denormal") << std::numeric_limits<double>::denorm_min();
}

// The SQL text must give back the very same double when read.
void tst_NumberText::invariantDoubleRoundTrips()
{
    QFETCH(double, value);
    const QString text = NumberText::invariant(value);
    bool ok = false;
    QCOMPARE(text.toDouble(&ok), value);
    QVERIFY(ok);
}

// invariant(Money) writes a money value in the same invariant form; 2,00005 is read as the tie
// 20000.5 steps, goes to the even 20000 and prints as 2.
void tst_NumberText::invariantMoney_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("invariant");

    QTest::newRow("grouped") << "1.234,50"
                             << "1234.5";
    QTest::newRow("below one") << "0,5"
                               << ".5";
    QTest::newRow("negative below one") << "-0,25"
                                        << "-.25";
    QTest::newRow("whole") << "10,0000"
                           << "10";
    QTest::newRow("zero") << "0,00"
                          << "0";
    QTest::newRow("rounded") << "2,00005"
                             << "2";
}

void tst_NumberText::invariantMoney()
{
    QFETCH(QString, text);
    QFETCH(QString, invariant);
    const auto money = NumberText::readMoney(text);
    QVERIFY(money);
    QCOMPARE(NumberText::invariant(*money), invariant);
}

// Texts built at random from the characters that matter (digits, separators, signs, blanks,
// a letter, a NUL and a lone surrogate): the readers must never crash and must agree on
// what reads, and the display pattern must leave every unreadable text alone.
void tst_NumberText::readersAgreeOnAnyText()
{
    // The - 1 drops the literal's terminating NUL from the size, while the embedded \0 stays in
    // the alphabet; characters listed twice are drawn twice as often.
    const char16_t alphabet[] = u"0123456789..,,--  a\0\xD800";
    const qsizetype alphabetSize = sizeof alphabet / sizeof alphabet[0] - 1;
    const DisplayPattern money(u"###,##0.00");
    // The fixed seed yields the same 20000 texts on every run, so a failure repeats. Each call
    // takes one linear congruential step and shifts out the low 8 bits, whose cycles are short,
    // before reducing to the bound.
    quint32 seed = 4444;
    auto next = [&seed](quint32 bound) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    int readable = 0;
    for (int i = 0; i < 20000; ++i) {
        QString text;
        // Lengths run from 0 to 15, so empty texts are drawn too.
        const quint32 length = next(16);
        for (quint32 k = 0; k < length; ++k)
            text += QChar(alphabet[next(quint32(alphabetSize))]);
        const auto number = NumberText::read(text);
        const auto asMoney = NumberText::readMoney(text);
        const auto asDouble = NumberText::readDouble(text);
        // Fifteen characters cannot leave the double range, so readDouble must accept exactly the
        // texts read accepts, underflow included.
        QCOMPARE(asDouble.has_value(), number.has_value());
        if (!number) {
            QVERIFY(!asMoney);
            QVERIFY(!NumberText::readLong(text));
            // An unreadable text passes through the money pattern unchanged.
            QCOMPARE(money.apply(text), text);
            continue;
        }
        ++readable;
        if (number->integerDigits.size() > 14)
            continue; // may lie beyond the Money range
        // Fourteen integer digits reach at most 99999999999999, below 922337203685477, so
        // readMoney must succeed even when rounding carries into the integer part.
        QVERIFY(asMoney);
        // Up to four decimals the money value is the number itself, so both give one double.
        if (number->fractionDigits.size() <= 4)
            QCOMPARE(asMoney->toDouble(), *asDouble);
        // What the pattern shows reads back as money.
        QVERIFY(NumberText::readMoney(money.apply(text)));
    }
    QVERIFY(readable > 100); // the alphabet does produce numbers
}

QTEST_GUILESS_MAIN(tst_NumberText)
#include "tst_numbertext.moc"
