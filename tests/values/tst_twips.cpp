/*
 * Checks Twips conversions, where one pixel is 1440/dpi twips (15 at 96, 12 at 120) and a DPI of
 * zero or below counts as 96.
 */
#include "Twips.h"

#include <QTest>

/// Twips and pixels, with the rule for a screen that reports no DPI.
class tst_Twips : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void convert_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("pixels");
        QTest::newRow("96 DPI") << 96 << 960 << 64;
        QTest::newRow("120 DPI") << 120 << 960 << 80;
        QTest::newRow("144 DPI") << 144 << 285 << 29; // 28,5 rounds up
        QTest::newRow("no DPI counts as 96") << 0 << 960 << 64;
        // 2370 / 15 is exactly 158.
        QTest::newRow("negative DPI counts as 96") << -1 << 2370 << 158;
    }
    void convert()
    {
        QFETCH(int, dpi);
        QFETCH(int, twips);
        QFETCH(int, pixels);
        QCOMPARE(Twips::toPixels(twips, dpi), pixels);
        // toPixels must agree with dividing by perPixel and rounding with qRound, so 28,5 goes up.
        QCOMPARE(Twips::toPixels(twips, dpi), qRound(twips / Twips::perPixel(dpi)));
    }

    void backToTwips()
    {
        QCOMPARE(Twips::fromPixels(64, 96), 960);
        QCOMPARE(Twips::fromPixels(64, 0), 960);
        QCOMPARE(Twips::perPixel(0), 15.0);
        QCOMPARE(Twips::perPixel(120), 12.0);
    }
};

QTEST_GUILESS_MAIN(tst_Twips)
#include "tst_twips.moc"
