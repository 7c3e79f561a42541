/*
 * Checks Money, a fixed-point amount whose raw() value counts ten-thousandths, with Qt Test
 * data-driven slots: each _data slot fills a table of rows, and its twin fetches one row at a time
 * and compares. The builders fromDouble and fromInteger and the operations times, plus, minus and
 * dividedBy return an optional. The rows expect that optional to be empty on overflow, on division
 * by zero or on non-finite input. The text, double and QVariant checks start from fromRaw, so they
 * see the stored count with no conversion rounding in between.
 */
#include "Money.h"

#include <QTest>
#include <QVariant>

#include <cmath>
#include <limits>

namespace {
// Edge values for the overflow rows; kMin has no positive counterpart in qint64, so negating it or
// dividing it by minus one cannot fit.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
} // namespace

class tst_Money : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromDouble_data();
    void fromDouble();
    void fromInteger_data();
    void fromInteger();
    void times_data();
    void times();
    void plusAndMinus_data();
    void plusAndMinus();
    void dividedBy_data();
    void dividedBy();
    void texts_data();
    void texts();
    void toDouble_data();
    void toDouble();
    // Has no data table and runs once.
    void travelsInQVariant();
};

void tst_Money::fromDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("raw");

    QTest::newRow("whole") << 1.0 << true << qint64(10000);
    QTest::newRow("four decimals exact") << 1234.5678 << true << qint64(12345678);
    QTest::newRow("below the half") << 1.23454 << true << qint64(12345);
    QTest::newRow("above the half") << 1.23456 << true << qint64(12346);
    // 0.00005 is half a step, and half of 1 goes to the even 0; 0.00015 is 1.5 steps and goes up
    // to the even 2.
    QTest::newRow("tie goes down to even") << 0.00005 << true << qint64(0);
    QTest::newRow("tie goes up to even") << 0.00015 << true << qint64(2);
    // The rows treat the written decimal as the value: 2.00025 is expected as the tie 20002.5
    // going to the even 20002, whichever side of it the nearest double lies on.
    QTest::newRow("tie 2,00025 to even") << 2.00025 << true << qint64(20002);
    QTest::newRow("negative tie to even") << -0.00035 << true << qint64(-4);
    QTest::newRow("decimal 2.675 not its binary neighbour") << 2.675 << true << qint64(26750);
    // These four rows bracket the tie at 1.5 steps: 1.468 and 1.469 steps stay at 1, and 1.531 and
    // 1.532 go to 2, so values near a tie but not on it round to the nearer step.
    QTest::newRow("a thirty-second below a tie") << 0.0001468 << true << qint64(1);
    QTest::newRow("just inside a thirty-second of a tie") << 0.0001469 << true << qint64(1);
    QTest::newRow("just inside a thirty-second above a tie") << 0.0001531 << true << qint64(2);
    QTest::newRow("a thirty-second above a tie") << 0.0001532 << true << qint64(2);
    // The product is formed in double first, about 0.273204, which is 2732.04 steps and so gives
    // 2732.
    QTest::newRow("a tax in double precision") << 1.5178 * 0.18 << true << qint64(2732);
    QTest::newRow("near a billion, off a tie") << 999999999.12343 << true << qint64(9999999991234);
    // 9999999991234.5 steps has an even last digit 4 and stays there; in the next row,
    // -9999999991233.5 moves out to the even -9999999991234.
    QTest::newRow("near a billion, a tie to even")
        << 999999999.12345 << true << qint64(9999999991234);
    QTest::newRow("near a billion, a tie up to even")
        << -999999999.12335 << true << qint64(-9999999991234);
    // Above a billion, .00005 is still half a step and goes to the even 0, while .00007 rounds up
    // to 1.
    QTest::newRow("a billion and a tie") << 1000000000.00005 << true << qint64(10000000000000);
    QTest::newRow("a billion, off a tie") << 1000000000.00007 << true << qint64(10000000000001);
    QTest::newRow("negative") << -19.99 << true << qint64(-199900);
    QTest::newRow("negative zero") << -0.0 << true << qint64(0);
    // 922337203685477 whole units is 9223372036854770000 raw, below the qint64 max of
    // 9223372036854775807; 1e15 would need 1e19 raw and is refused.
    QTest::newRow("largest that fits") << 922337203685477.0 << true << qint64(9223372036854770000);
    QTest::newRow("too large") << 1e15 << false << qint64(0);
    QTest::newRow("too small") << -1e15 << false << qint64(0);
    QTest::newRow("huge") << 1e300 << false << qint64(0);
    // 1e-300 is finite and rounds to zero steps, so it succeeds, unlike NaN and infinity below.
    QTest::newRow("tiny rounds to zero") << 1e-300 << true << qint64(0);
    QTest::newRow("not a number") << std::nan("") << false << qint64(0);
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << false << qint64(0);
}

void tst_Money::fromDouble()
{
    QFETCH(double, value);
    QFETCH(bool, ok);
    QFETCH(qint64, raw);
    const auto money = Money::fromDouble(value);
    QCOMPARE(money.has_value(), ok);
    // raw() is read only when a value is expected, since an empty optional has nothing to compare.
    if (ok)
        QCOMPARE(money->raw(), raw);
}

// fromInteger scales by 10000 with nothing to round; one more whole unit than ±922337203685477
// gives ±9223372036854780000 raw, which is past both qint64 limits.
void tst_Money::fromInteger_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("raw");

    QTest::newRow("zero") << qint64(0) << true << qint64(0);
    QTest::newRow("negative") << qint64(-7) << true << qint64(-70000);
    QTest::newRow("largest") << qint64(922337203685477) << true << qint64(9223372036854770000);
    QTest::newRow("smallest") << qint64(-922337203685477) << true << qint64(-9223372036854770000);
    QTest::newRow("one past largest") << qint64(922337203685478) << false << qint64(0);
    QTest::newRow("one past smallest") << qint64(-922337203685478) << false << qint64(0);
    QTest::newRow("int64 max") << kMax << false << qint64(0);
}

void tst_Money::fromInteger()
{
    QFETCH(qint64, value);
    QFETCH(bool, ok);
    QFETCH(qint64, raw);
    const auto money = Money::fromInteger(value);
    QCOMPARE(money.has_value(), ok);
    if (ok)
        QCOMPARE(money->raw(), raw);
}

// times multiplies the two raw counts and divides by 10000 to stay in ten-thousandths, rounding
// half to even; 15000 x 15000 is 225000000, which scales to 22500, so 1.5 x 1.5 = 2.25.
void tst_Money::times_data()
{
    QTest::addColumn<qint64>("a");
    QTest::addColumn<qint64>("b");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("raw");

    QTest::newRow("1,5 x 1,5") << qint64(15000) << qint64(15000) << true << qint64(22500);
    QTest::newRow("quantity x price") << qint64(100000) << qint64(25000) << true << qint64(250000);
    // 1 x 5000 scales to 0.5 steps and goes to the even 0, 3 x 5000 is 1.5 and goes to 2, and 1 x
    // 25000 is 2.5 and stays at 2.
    QTest::newRow("tie 0,00005 to even zero") << qint64(1) << qint64(5000) << true << qint64(0);
    QTest::newRow("tie 0,00015 to even two") << qint64(3) << qint64(5000) << true << qint64(2);
    QTest::newRow("tie 0,00025 to even two") << qint64(1) << qint64(25000) << true << qint64(2);
    QTest::newRow("negative tie to even") << qint64(-3) << qint64(5000) << true << qint64(-2);
    QTest::newRow("negative times negative") << qint64(-3) << qint64(-5000) << true << qint64(2);
    // 10001 x 5001 = 50015001, which is 5001.5001 steps, just over the tie, so the result is 5002.
    QTest::newRow("just above the tie") << qint64(10001) << qint64(5001) << true << qint64(5002);
    // 1234500 x 1800 = 2222100000, which scales to 222210, so 18% of 123.45 is exactly 22.221.
    QTest::newRow("icms 18% of 123,45")
        << qint64(1234500) << qint64(1800) << true << qint64(222210);
    // 10000 raw is one unit, so kMax and kMin come back unchanged, while twice kMax and the
    // negation of kMin do not fit.
    QTest::newRow("max times one") << kMax << qint64(10000) << true << kMax;
    QTest::newRow("min times one") << kMin << qint64(10000) << true << kMin;
    QTest::newRow("max times two overflows") << kMax << qint64(20000) << false << qint64(0);
    QTest::newRow("min times minus one overflows") << kMin << qint64(-10000) << false << qint64(0);
    QTest::newRow("max times max overflows") << kMax << kMax << false << qint64(0);
    // The raw product 1e12 x 1e7 = 1e19 is past the qint64 max, yet the scaled result 1e15 fits,
    // so this row passes only if the product is held wider than 64 bits before scaling.
    QTest::newRow("large product fits after scaling")
        << qint64(1000000000000) << qint64(10000000) << true << qint64(1000000000000000);
}

void tst_Money::times()
{
    QFETCH(qint64, a);
    QFETCH(qint64, b);
    QFETCH(bool, ok);
    QFETCH(qint64, raw);
    // fromRaw builds the operands straight from raw counts, so these rows test times alone.
    const auto product = Money::fromRaw(a).times(Money::fromRaw(b));
    QCOMPARE(product.has_value(), ok);
    if (ok)
        QCOMPARE(product->raw(), raw);
    // The product does not depend on the order of the factors.
    const auto swapped = Money::fromRaw(b).times(Money::fromRaw(a));
    QCOMPARE(swapped.has_value(), ok);
    if (ok)
        QCOMPARE(swapped->raw(), raw);
}

// Rows only say which of a+b and a-b fit; the expected values are computed by the test itself.
void tst_Money::plusAndMinus_data()
{
    QTest::addColumn<qint64>("a");
    QTest::addColumn<qint64>("b");
    QTest::addColumn<bool>("sumOk");
    QTest::addColumn<bool>("differenceOk");

    QTest::newRow("small") << qint64(5) << qint64(3) << true << true;
    QTest::newRow("max plus one") << kMax << qint64(1) << false << true;
    QTest::newRow("min minus one") << kMin << qint64(1) << true << false;
    QTest::newRow("zero minus min") << qint64(0) << kMin << true << false;
    // kMax + kMin is -1 and fits, but kMax - kMin is about 2^64 and does not.
    QTest::newRow("max plus min, max minus min") << kMax << kMin << true << false;
}

void tst_Money::plusAndMinus()
{
    QFETCH(qint64, a);
    QFETCH(qint64, b);
    QFETCH(bool, sumOk);
    QFETCH(bool, differenceOk);
    const auto sum = Money::fromRaw(a).plus(Money::fromRaw(b));
    const auto difference = Money::fromRaw(a).minus(Money::fromRaw(b));
    QCOMPARE(sum.has_value(), sumOk);
    QCOMPARE(difference.has_value(), differenceOk);
    // a + b and a - b are evaluated only under their flags, so the check itself never overflows
    // qint64.
    if (sumOk)
        QCOMPARE(sum->raw(), a + b);
    if (differenceOk)
        QCOMPARE(difference->raw(), a - b);
}

void tst_Money::dividedBy_data()
{
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<qint64>("divisor");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("expected");

    QTest::newRow("one third") << qint64(10000) << qint64(3) << true << qint64(3333);
    QTest::newRow("two thirds") << qint64(20000) << qint64(3) << true << qint64(6667);
    QTest::newRow("tie down to even") << qint64(5) << qint64(2) << true << qint64(2);
    QTest::newRow("tie up to even") << qint64(7) << qint64(2) << true << qint64(4);
    QTest::newRow("negative tie") << qint64(-7) << qint64(2) << true << qint64(-4);
    // The sign of either operand is handled the same way: 7 / -2 is -3.5 and goes to the even -4,
    // just as -7 / 2 does.
    QTest::newRow("negative divisor") << qint64(7) << qint64(-2) << true << qint64(-4);
    QTest::newRow("by zero") << qint64(10000) << qint64(0) << false << qint64(0);
    // kMin / -1 would be -kMin, one more than kMax, so it is refused; dividing by zero also gives
    // no value.
    QTest::newRow("min by minus one overflows") << kMin << qint64(-1) << false << qint64(0);
    QTest::newRow("min by one") << kMin << qint64(1) << true << kMin;
}

void tst_Money::dividedBy()
{
    QFETCH(qint64, raw);
    QFETCH(qint64, divisor);
    QFETCH(bool, ok);
    QFETCH(qint64, expected);
    const auto quotient = Money::fromRaw(raw).dividedBy(divisor);
    QCOMPARE(quotient.has_value(), ok);
    if (ok)
        QCOMPARE(quotient->raw(), expected);
}

// Each row pairs the invariant text against the display text. The invariant text uses a point,
// drops the leading zero and drops trailing fraction zeros. The display text uses a comma and
// keeps the leading 0. So 12345000 raw, which is 1234.5000, prints as 1234.5 and as 1234,5.
void tst_Money::texts_data()
{
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<QString>("invariant");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << qint64(0) << "0"
                          << "0";
    QTest::newRow("whole") << qint64(30000) << "3"
                           << "3";
    QTest::newRow("negative whole") << qint64(-30000) << "-3"
                                    << "-3";
    QTest::newRow("trailing zeros dropped") << qint64(12345000) << "1234.5"
                                            << "1234,5";
    QTest::newRow("half") << qint64(5000) << ".5"
                          << "0,5";
    QTest::newRow("negative quarter") << qint64(-2500) << "-.25"
                                      << "-0,25";
    QTest::newRow("smallest step") << qint64(1) << ".0001"
                                   << "0,0001";
    QTest::newRow("negative smallest step") << qint64(-1) << "-.0001"
                                            << "-0,0001";
    // The limits use all 15 integer and 4 fraction digits, and kMin ends in 5808 because its
    // magnitude is one more than kMax.
    QTest::newRow("max") << kMax << "922337203685477.5807"
                         << "922337203685477,5807";
    QTest::newRow("min") << kMin << "-922337203685477.5808"
                         << "-922337203685477,5808";
}

void tst_Money::texts()
{
    QFETCH(qint64, raw);
    QFETCH(QString, invariant);
    QFETCH(QString, text);
    QCOMPARE(Money::fromRaw(raw).toInvariantText(), invariant);
    QCOMPARE(Money::fromRaw(raw).toText(), text);
}

void tst_Money::toDouble_data()
{
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<double>("expected");

    QTest::newRow("zero") << qint64(0) << 0.0;
    QTest::newRow("fraction") << qint64(12345) << 1.2345;
    QTest::newRow("negative") << qint64(-1) << -0.0001;
    QTest::newRow("beyond 2^53 still nearest") << kMax << 922337203685477.5807;
    QTest::newRow("min") << kMin << -922337203685477.5808;
}

void tst_Money::toDouble()
{
    QFETCH(qint64, raw);
    QFETCH(double, expected);
    QCOMPARE(Money::fromRaw(raw).toDouble(), expected);
}

// 123450 raw is 12.345.
void tst_Money::travelsInQVariant()
{
    const Money price = Money::fromRaw(123450);
    const QVariant v = QVariant::fromValue(price);
    QCOMPARE(v.metaType(), QMetaType::fromType<Money>());
    QVERIFY(v.canConvert<Money>());
    QCOMPARE(v.value<Money>(), price);
    // QVariant equality goes through Money's own equality, so equal raw counts compare equal and
    // 123451 differs.
    QCOMPARE(v, QVariant::fromValue(Money::fromRaw(123450)));
    QVERIFY(v != QVariant::fromValue(Money::fromRaw(123451)));
    QCOMPARE(v.toString(), QStringLiteral("12,345"));
    QCOMPARE(v.toDouble(), 12.345);
}

// Runs the slots without a GUI application; the moc include below supplies the Q_OBJECT code for a
// class declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_Money)
#include "tst_money.moc"
