/*
 * Checks DisplayPattern, which lays out a number written with a decimal comma according to a
 * pattern of '#', '0', ',' and '.' positions, showing '.' between thousands and ',' before
 * decimals. The tables fix how input is read (group points, a trailing minus, blanks), rounding
 * half away from zero on the decimal digits, the layouts for numbers, dates and literals, and that
 * text which does not read as a number comes back unchanged. Two randomised tests with fixed seeds
 * compare the plain and literal-carrying layouts and tie isShownForm to what apply produces.
 */
#include "DisplayPattern.h"

#include <QTest>

class tst_DisplayPattern : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void apply_data();
    void apply();
    void blankPattern_data();
    void blankPattern();
    void compiledPatternIsReusable();
    void directAndGeneralLayoutsAgree_data();
    void directAndGeneralLayoutsAgree();
    void shownForm_data();
    void shownForm();
    void shownFormIsWhatApplyGives_data();
    void shownFormIsWhatApplyGives();
};

void tst_DisplayPattern::apply_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString money = QStringLiteral("###,##0.00");
    // 1,005 gives 1,01: the third decimal 5 rounds the second up, which binary floating point
    // could not promise, since 1.005 has no exact binary value.
    QTest::newRow("money: 1,005 rounds half away on the digits") << money << "1,005"
                                                                 << "1,01";
    QTest::newRow("money: zero") << money << "0"
                                 << "0,00";
    QTest::newRow("money: groups and rounding") << money << "1234567,125"
                                                << "1.234.567,13";
    QTest::newRow("money: negative thousands") << money << "-1500"
                                               << "-1.500,00";
    // Half away from zero: -2,345 becomes -2,35, not -2,34.
    QTest::newRow("money: negative half away from zero") << money << "-2,345"
                                                         << "-2,35";
    // A minus after the digits is read as the sign and moved to the front.
    QTest::newRow("money: trailing minus") << money << "2,5-"
                                           << "-2,50";
    QTest::newRow("money: below one") << money << ",5"
                                      << "0,50";
    QTest::newRow("money: rounds down") << money << "2,344999"
                                        << "2,34";
    // 999,995 rounds to 1000,00, which needs a fourth integer digit and therefore a group point.
    QTest::newRow("money: carry into a new digit") << money << "999,995"
                                                   << "1.000,00";
    QTest::newRow("money: carry from zero") << money << "0,995"
                                            << "1,00";
    QTest::newRow("money: three digits, no point") << money << "999"
                                                   << "999,00";
    QTest::newRow("money: four digits") << money << "1000"
                                        << "1.000,00";
    QTest::newRow("money: surplus digits grouped") << money << "123456789012"
                                                   << "123.456.789.012,00";
    QTest::newRow("money: input with group points") << money << "1.234,5"
                                                    << "1.234,50";
    QTest::newRow("money: leading zeros") << money << "000012,3"
                                          << "12,30";
    // -0,001 rounds to zero, and a zero result is shown without a minus, as -0 is in the next row.
    QTest::newRow("money: small negative rounds to zero, no minus") << money << "-0,001"
                                                                    << "0,00";
    QTest::newRow("money: negative zero") << money << "-0"
                                          << "0,00";
    QTest::newRow("money: blanks around") << money << "  12,3  "
                                          << "12,30";
    // Text that does not read as a decimal-comma number comes back as it was: letters, two commas,
    // a point used as the decimal mark, or an empty text.
    QTest::newRow("money: not a number unchanged") << money << "abc"
                                                   << "abc";
    QTest::newRow("money: two commas unchanged") << money << "1,2,3"
                                                 << "1,2,3";
    QTest::newRow("money: point as decimal unchanged") << money << "2.5"
                                                       << "2.5";
    QTest::newRow("money: empty unchanged") << money << ""
                                            << "";

    const QString quantity = QStringLiteral("###,##0.000");
    QTest::newRow("quantity: three decimals") << quantity << "1234567,125"
                                              << "1.234.567,125";
    QTest::newRow("quantity: ten") << quantity << "10"
                                   << "10,000";
    QTest::newRow("quantity: half away") << quantity << "0,0005"
                                         << "0,001";

    // The date pattern is eight '0' positions with literal slashes: digits fill them from the
    // right and missing ones show as 0, so 1122025 gives 01/12/2025.
    const QString date = QStringLiteral("00/00/0000");
    QTest::newRow("date: eight digits") << date << "31122025"
                                        << "31/12/2025";
    QTest::newRow("date: zero") << date << "0"
                                << "00/00/0000";
    QTest::newRow("date: seven digits get a leading zero") << date << "1122025"
                                                           << "01/12/2025";
    QTest::newRow("date: few digits") << date << "2025"
                                      << "00/00/2025";
    // Nine digits: the rightmost eight fill the positions, the surplus joins the leftmost.
    QTest::newRow("date: nine digits, surplus before first slash") << date << "123456789"
                                                                   << "123/45/6789";
    QTest::newRow("date: ten digits") << date << "1234567890"
                                      << "1234/56/7890";
    // The pattern has no decimals, so 31122025,5 rounds half away to 31122026 before filling the
    // positions.
    QTest::newRow("date: fraction rounds away") << date << "31122025,5"
                                                << "31/12/2026";
    // With slashes in it the text does not read as a number and is left as it is.
    QTest::newRow("date: already formatted is not a number") << date << "31/12/2025"
                                                             << "31/12/2025";

    QTest::newRow("integer pattern rounds, no comma") << "#,##0"
                                                      << "1234,5"
                                                      << "1.235";
    QTest::newRow("integer pattern rounds half away negative") << "0"
                                                               << "-2,5"
                                                               << "-3";
    QTest::newRow("integer pattern tiny negative is zero") << "0"
                                                           << "-0,4"
                                                           << "0";
    // A lone '#' writes no digit for zero, so 0 gives an empty text.
    QTest::newRow("hash only shows nothing for zero") << "#"
                                                      << "0"
                                                      << "";
    // '#' decimal positions drop trailing zeros, and the comma goes too when no decimal remains.
    QTest::newRow("hash fraction drops trailing zeros") << "0.##"
                                                        << "1,50"
                                                        << "1,5";
    QTest::newRow("hash fraction drops the comma too") << "0.##"
                                                       << "1"
                                                       << "1";
    // Grouping applies to '0' positions as well: 5 fills 000,000 as 000.005.
    QTest::newRow("zeros grouped") << "000,000"
                                   << "5"
                                   << "000.005";
    // The minus goes before the literal prefix, giving -R$ 1.234,50.
    QTest::newRow("literal prefix") << "R$ #,##0.00"
                                    << "-1234,5"
                                    << "-R$ 1.234,50";
    // A backslash makes the next pattern character a literal: with 0\.0, 12 shows as 1.2 and no
    // decimal comma appears.
    QTest::newRow("escaped character") << "0\\.0"
                                       << "12"
                                       << "1.2";
    // A ',' with no digit position after it is no group mark and is printed as written.
    QTest::newRow("comma outside positions is literal") << "0,"
                                                        << "7"
                                                        << "7,";
    // With no integer positions the integer digits are still written, just before the decimal
    // comma and after the literal x.
    QTest::newRow("no positions keeps the digits") << "x.00"
                                                   << "12,345"
                                                   << "x12,35";
    // A 100-digit number keeps every digit: the expected text is 1 followed by 33 groups of .111
    // and then ,00, which makes 1 + 99 = 100 digits.
    QTest::newRow("huge text keeps every digit") << money << QString(100, u'1') << [] {
        QString s = QStringLiteral("1");
        for (int i = 0; i < 33; ++i)
            s += QStringLiteral(".111");
        return s + QStringLiteral(",00");
    }();
}

void tst_DisplayPattern::apply()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // Each row goes through a compiled pattern and through the one-shot format, and both must give
    // the same text.
    QCOMPARE(DisplayPattern(pattern).apply(text), expected);
    QCOMPARE(DisplayPattern::format(text, pattern), expected);
}

void tst_DisplayPattern::blankPattern_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "   ";
}

void tst_DisplayPattern::blankPattern()
{
    QFETCH(QString, pattern);
    // A pattern of blanks only counts as blank, like an empty or default-constructed one, and
    // apply then returns the input untouched.
    const DisplayPattern p(pattern);
    QVERIFY(p.isBlank());
    QCOMPARE(p.apply(u"1234,5"), QStringLiteral("1234,5"));
    QVERIFY(DisplayPattern().isBlank());
    QCOMPARE(DisplayPattern().apply(u"x"), QStringLiteral("x"));
}

void tst_DisplayPattern::compiledPatternIsReusable()
{
    // One compiled pattern is applied several times, so an earlier apply must not change the
    // result of a later one.
    const DisplayPattern p(u"###,##0.00");
    QVERIFY(!p.isBlank());
    QCOMPARE(p.pattern(), QStringLiteral("###,##0.00"));
    QCOMPARE(p.apply(u"1234567,125"), QStringLiteral("1.234.567,13"));
    QCOMPARE(p.apply(u"1"), QStringLiteral("1,00"));
    QCOMPARE(p.apply(u"1234567,125"), QStringLiteral("1.234.567,13"));
}

void tst_DisplayPattern::directAndGeneralLayoutsAgree_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::newRow("money") << "###,##0.00";
    QTest::newRow("quantity") << "###,##0.000";
    QTest::newRow("integer") << "#,##0";
    QTest::newRow("padded") << "000,000.0#";
    QTest::newRow("optional decimals") << "0.##";
    QTest::newRow("hash only") << "#.#";
}

// Plain patterns take a direct layout, patterns with literals the general one. A literal
// added at the end must change nothing but that character, for every kind of number.
void tst_DisplayPattern::directAndGeneralLayoutsAgree()
{
    QFETCH(QString, pattern);
    const DisplayPattern direct(pattern);
    const DisplayPattern general(pattern + QStringLiteral("x"));
    // A fixed seed makes the 2000 texts the same on every run, so a failure can be reproduced.
    quint32 seed = 12345;
    auto next = [&seed](quint32 bound) {
        // A linear congruential step; the low eight bits are dropped before reducing by bound
        // because the low bits of such a generator repeat with short periods.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    for (int i = 0; i < 2000; ++i) {
        QString text;
        // About one text in five is negative.
        if (next(5) == 0)
            text += u'-';
        // Zero to thirteen integer digits, so empty integer parts and numbers longer than the
        // pattern's positions both occur.
        const quint32 integerDigits = next(14);
        for (quint32 d = 0; d < integerDigits; ++d)
            text += QChar(char16_t(u'0' + (next(3) == 0 ? 9 : next(10))));
        // Two texts in three get a comma and zero to five decimals, more than any pattern here
        // keeps, so rounding is exercised.
        if (next(3) != 0) {
            text += u',';
            const quint32 fractionDigits = next(6);
            for (quint32 d = 0; d < fractionDigits; ++d)
                text += QChar(char16_t(u'0' + (next(3) == 0 ? 9 : next(10))));
        }
        QString directText = direct.apply(text);
        const QString generalText = general.apply(text);
        if (generalText == text) { // did not read as a number: both leave it alone
            QCOMPARE(directText, text);
            continue;
        }
        directText += u'x';
        QCOMPARE(directText, generalText);
    }
}

void tst_DisplayPattern::shownForm_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    // minus says whether a leading minus may be accepted; shown says whether isShownForm must
    // claim the text.
    QTest::addColumn<bool>("minus");
    QTest::addColumn<bool>("shown");
    const QString money = QStringLiteral("###,##0.00");
    QTest::newRow("grouped") << money << "1.234,50" << true << true;
    QTest::newRow("millions") << money << "1.234.567,00" << true << true;
    QTest::newRow("small") << money << "12,50" << true << true;
    QTest::newRow("zero") << money << "0,00" << true << true;
    QTest::newRow("negative") << money << "-1.234,50" << true << true;
    QTest::newRow("negative, minus stripped") << money << "-1.234,50" << false << false;
    // apply never writes -0,00, so that text is not claimed.
    QTest::newRow("negative zero shows no minus") << money << "-0,00" << true << false;
    QTest::newRow("negative fraction") << money << "-0,01" << true << true;
    // Only the exact output shape counts: missing or misplaced group points, a leading zero,
    // another number of decimals, or blanks make a text not shown.
    QTest::newRow("ungrouped") << money << "1234,50" << true << false;
    QTest::newRow("leading zero") << money << "01,50" << true << false;
    QTest::newRow("zero then group") << money << "0.123,50" << true << false;
    QTest::newRow("short group") << money << "1.23,50" << true << false;
    QTest::newRow("long first group") << money << "1234.567,50" << true << false;
    QTest::newRow("one decimal") << money << "1,5" << true << false;
    QTest::newRow("three decimals") << money << "1,500" << true << false;
    QTest::newRow("no decimals") << money << "1" << true << false;
    QTest::newRow("blank around") << money << " 1,50" << true << false;
    QTest::newRow("empty") << money << "" << true << false;
    QTest::newRow("quantity") << "###,##0.000"
                              << "1.001,125" << true << true;
    QTest::newRow("integer") << "#,##0"
                             << "12.345" << true << true;
    QTest::newRow("integer with comma") << "#,##0"
                                        << "12.345,0" << true << false;
    // A pattern outside the usual three is expected to claim nothing, though 000.001,5 is exactly
    // what it gives for 1,5.
    QTest::newRow("other shape: never claimed") << "000,000.0#"
                                                << "000.001,5" << true << false;
}

void tst_DisplayPattern::shownForm()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, minus);
    QFETCH(bool, shown);
    QCOMPARE(DisplayPattern(pattern).isShownForm(text, minus), shown);
}

void tst_DisplayPattern::shownFormIsWhatApplyGives_data()
{
    // The same six patterns as the layout comparison.
    directAndGeneralLayoutsAgree_data();
}

// A text said to be in shown form is what apply() gives for it with its group points taken
// out, and every text apply() gives under the usual patterns is said to be; apply() into a
// reused string gives what apply() returns.
void tst_DisplayPattern::shownFormIsWhatApplyGives()
{
    QFETCH(QString, pattern);
    const DisplayPattern p(pattern);
    // Only these three patterns are expected to recognise their own output.
    const bool usual = pattern == u"###,##0.00" || pattern == u"###,##0.000" || pattern == u"#,##0";
    quint32 seed = 4242;
    auto next = [&seed](quint32 bound) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    QString reused;
    for (int i = 0; i < 3000; ++i) {
        QString text;
        if (next(5) == 0)
            text += u'-';
        const quint32 integerDigits = next(14);
        for (quint32 d = 0; d < integerDigits; ++d)
            text += QChar(char16_t(u'0' + (next(4) == 0 ? 0 : next(10))));
        if (next(3) != 0) {
            text += u',';
            const quint32 fractionDigits = next(5);
            for (quint32 d = 0; d < fractionDigits; ++d)
                text += QChar(char16_t(u'0' + next(10)));
        }
        const QString shown = p.apply(text);
        // The overload writing into reused gets the same string on every pass, so nothing left
        // from a longer earlier result may remain in it.
        p.apply(text, reused);
        QCOMPARE(reused, shown);
        // When apply changed the text it read a number, so under the usual patterns its result
        // must be claimed as shown form.
        if (usual && shown != text)
            QVERIFY2(p.isShownForm(shown), qPrintable(shown));
        for (const QString &candidate : { text, shown }) {
            if (p.isShownForm(candidate)) {
                QString stripped = candidate;
                // Group points are taken out, since apply must rebuild them from the bare digits
                // exactly where they were.
                stripped.remove(u'.');
                QCOMPARE(p.apply(stripped), candidate);
            }
        }
    }
}

QTEST_GUILESS_MAIN(tst_DisplayPattern)
#include "tst_displaypattern.moc"
