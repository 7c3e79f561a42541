/*
 * Checks DateText's three conversions against tables of texts: read takes the full dd/mm/yyyy
 * form, readTwoDigitYear takes the dd/mm/yy form, and quoted turns any text into a year/month/day
 * literal inside apostrophes. Each reading test first compares whether a date came out with
 * whether the row's QDate is valid, and only then compares the dates.
 */
#include "DateText.h"

#include <QTest>

class tst_DateText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void read_data();
    void read();
    void readTwoDigitYear_data();
    void readTwoDigitYear();
    void quoted_data();
    void quoted();
};

void tst_DateText::read_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected"); // invalid QDate: does not read

    QTest::newRow("ordinary") << "31/12/2025" << QDate(2025, 12, 31);
    QTest::newRow("first day") << "01/01/2025" << QDate(2025, 1, 1);
    QTest::newRow("blanks around") << "  15/06/2024 " << QDate(2024, 6, 15);
    QTest::newRow("leap day of a leap year") << "29/02/2024" << QDate(2024, 2, 29);
    QTest::newRow("leap day of 2000") << "29/02/2000" << QDate(2000, 2, 29);
    QTest::newRow("year one") << "01/01/0001" << QDate(1, 1, 1);
    QTest::newRow("year 9999") << "31/12/9999" << QDate(9999, 12, 31);

    // From here on every row must be refused: impossible days, wrong widths, other separators,
    // signs and trailing text.
    QTest::newRow("zero date") << "00/00/0000" << QDate();
    QTest::newRow("leap day of a common year") << "29/02/2025" << QDate();
    // 1900 is divisible by 100 but not by 400, so it has no 29 February, unlike 2000 above.
    QTest::newRow("leap day of 1900") << "29/02/1900" << QDate();
    QTest::newRow("31 February") << "31/02/2025" << QDate();
    QTest::newRow("31 April") << "31/04/2025" << QDate();
    QTest::newRow("day zero") << "00/01/2025" << QDate();
    QTest::newRow("day 32") << "32/01/2025" << QDate();
    QTest::newRow("month zero") << "01/00/2025" << QDate();
    QTest::newRow("month 13") << "01/13/2025" << QDate();
    QTest::newRow("year zero") << "01/01/0000" << QDate();
    // Day and month must each have two digits; a shorter part is refused rather than padded.
    QTest::newRow("single-digit day and month") << "1/1/2025" << QDate();
    QTest::newRow("two-digit year") << "01/01/25" << QDate();
    QTest::newRow("other separator") << "01-01-2025" << QDate();
    QTest::newRow("bare digits") << "01012025" << QDate();
    QTest::newRow("letters") << "ab/cd/efgh" << QDate();
    QTest::newRow("sign in a part") << "-1/01/2025" << QDate();
    QTest::newRow("trailing text") << "01/01/2025x" << QDate();
    QTest::newRow("empty") << "" << QDate();
}

void tst_DateText::read()
{
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    const auto date = DateText::read(text);
    // Comparing presence first makes a refused text fail plainly instead of being compared with an
    // invalid QDate.
    QCOMPARE(date.has_value(), expected.isValid());
    if (date)
        QCOMPARE(*date, expected);
}

void tst_DateText::readTwoDigitYear_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected"); // invalid QDate: does not read

    // These rows fix the century window: 00 to 29 read as 2000 to 2029, and 30 to 99 read as 1930
    // to 1999.
    QTest::newRow("year 00 is 2000") << "01/01/00" << QDate(2000, 1, 1);
    QTest::newRow("year 29 is 2029") << "31/12/29" << QDate(2029, 12, 31);
    QTest::newRow("year 30 is 1930") << "01/01/30" << QDate(1930, 1, 1);
    QTest::newRow("year 99 is 1999") << "31/12/99" << QDate(1999, 12, 31);
    QTest::newRow("blanks around") << " 15/06/24  " << QDate(2024, 6, 15);
    QTest::newRow("leap day of 2024") << "29/02/24" << QDate(2024, 2, 29);

    QTest::newRow("leap day of 2025") << "29/02/25" << QDate();
    QTest::newRow("month 13") << "01/13/25" << QDate();
    QTest::newRow("zero date") << "00/00/00" << QDate();
    // A four-digit year is refused by this reader; only read takes it.
    QTest::newRow("full form") << "31/12/2025" << QDate();
    QTest::newRow("letters") << "ab/cd/ef" << QDate();
    QTest::newRow("other separator") << "01-01-25" << QDate();
}

void tst_DateText::readTwoDigitYear()
{
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    const auto date = DateText::readTwoDigitYear(text);
    QCOMPARE(date.has_value(), expected.isValid());
    if (date)
        QCOMPARE(*date, expected);
}

void tst_DateText::quoted_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // The rows show quoted cutting by position without checking anything: the year is the last
    // four characters, the month the two from index 3, the day the first two.
    QTest::newRow("date") << "31/12/2025"
                          << "'2025/12/31'";
    QTest::newRow("zero date") << "00/00/0000"
                               << "'0000/00/00'";
    // For 31122025 that gives year 2025, month 22 from indices 3 and 4, and day 31.
    QTest::newRow("bare digits cut by position") << "31122025"
                                                 << "'2025/22/31'";
    // Short texts give what each cut can reach: for 123 the year is all of 123, the month is empty
    // and the day is 12.
    QTest::newRow("short text") << "123"
                                << "'123//12'";
    QTest::newRow("four characters") << "1234"
                                     << "'1234/4/12'";
    QTest::newRow("one character") << "7"
                                   << "'7//7'";
    QTest::newRow("empty") << ""
                           << "'//'";
    // An apostrophe inside the text is doubled, so the day 1' becomes 1'' before the closing
    // apostrophe.
    QTest::newRow("apostrophe doubled") << "1'/12/2025"
                                        << "'2025/12/1'''";
}

void tst_DateText::quoted()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(DateText::quoted(text), expected);
}

QTEST_GUILESS_MAIN(tst_DateText)
#include "tst_datetext.moc"
