/*
 * Checks PropertyBag, a store of named values that leaves out any value equal to the default given
 * with it and reads a missing name back as the caller's default. Names match regardless of case,
 * and a rewrite keeps the entry's first position but takes the new spelling. Values make a round
 * trip through JSON text with their Qt type kept, Money, QDate, QFont and null included, while
 * JSON that cannot be read as a value falls back to the default. The slots are declared in the
 * class and defined after it.
 */
#include "Money.h"
#include "PropertyBag.h"

#include <QDate>
#include <QFont>
#include <QJsonDocument>
#include <QTest>

#include <cmath>
#include <limits>

class tst_PropertyBag : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void missingNameReadsAsDefault();
    void namesMatchWithoutRegardToCase();
    void valueEqualToDefaultIsNotWritten_data();
    void valueEqualToDefaultIsNotWritten();
    void writingTheDefaultDropsAStaleEntry();
    void roundTrip_data();
    void roundTrip();
    void fontRoundTrip();
    void namesKeepWriteOrder();
    void readsHandWrittenJson();
    void unreadableInput();
};

// With nothing written, readProperty returns the default passed in, or an invalid QVariant when
// none is given, and reading adds no entry.
void tst_PropertyBag::missingNameReadsAsDefault()
{
    PropertyBag bag;
    QCOMPARE(bag.readProperty(QStringLiteral("MaxLength"), 0), QVariant(0));
    QCOMPARE(bag.readProperty(QStringLiteral("Text"), QStringLiteral("Text1")),
        QVariant(QStringLiteral("Text1")));
    QCOMPARE(bag.readProperty(QStringLiteral("Value")), QVariant());
    QVERIFY(bag.isEmpty());
}

// A name written in lower case is found under any other casing, both by readProperty and by
// contains.
void tst_PropertyBag::namesMatchWithoutRegardToCase()
{
    PropertyBag bag;
    bag.writeProperty(QStringLiteral("datatype"), 2, 0);
    QCOMPARE(bag.readProperty(QStringLiteral("DataType"), 0), QVariant(2));
    QVERIFY(bag.contains(QStringLiteral("DATATYPE")));

    // Writing the same name in another case replaces the value, not adds one.
    bag.writeProperty(QStringLiteral("DataType"), 4, 0);
    QCOMPARE(bag.size(), 1);
    QCOMPARE(bag.readProperty(QStringLiteral("datatype"), 0), QVariant(4));
}

void tst_PropertyBag::valueEqualToDefaultIsNotWritten_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("defaultValue");
    QTest::addColumn<bool>("written");

    QTest::newRow("same integer") << QVariant(0) << QVariant(0) << false;
    QTest::newRow("other integer") << QVariant(14) << QVariant(0) << true;
    QTest::newRow("text reading as the default number")
        << QVariant(QStringLiteral("0")) << QVariant(0) << false;
    QTest::newRow("text reading as another number")
        << QVariant(QStringLiteral("1")) << QVariant(0) << true;
    QTest::newRow("word against a number")
        << QVariant(QStringLiteral("Text1")) << QVariant(0) << true;
    QTest::newRow("zero money against integer 0")
        << QVariant::fromValue(Money()) << QVariant(0) << false;
    QTest::newRow("double against integer") << QVariant(1.0) << QVariant(1) << false;
    QTest::newRow("same text") << QVariant(QStringLiteral("Text1"))
                               << QVariant(QStringLiteral("Text1")) << false;
    QTest::newRow("text differs in case")
        << QVariant(QStringLiteral("text1")) << QVariant(QStringLiteral("Text1")) << true;
    QTest::newRow("empty text against empty default") << QVariant(QString()) << QVariant() << false;
    QTest::newRow("same boolean") << QVariant(true) << QVariant(true) << false;
    QTest::newRow("other boolean") << QVariant(false) << QVariant(true) << true;
    QTest::newRow("null against empty text")
        << QVariant::fromValue(nullptr) << QVariant(QString()) << true;
    QTest::newRow("date against integer 0") << QVariant(QDate(2025, 1, 1)) << QVariant(0) << true;
}

void tst_PropertyBag::valueEqualToDefaultIsNotWritten()
{
    QFETCH(QVariant, value);
    QFETCH(QVariant, defaultValue);
    QFETCH(bool, written);

    PropertyBag bag;
    bag.writeProperty(QStringLiteral("Value"), value, defaultValue);
    QCOMPARE(bag.contains(QStringLiteral("Value")), written);
}

// A write equal to the default removes the entry left by the earlier write of 14, so the read
// falls back to 0.
void tst_PropertyBag::writingTheDefaultDropsAStaleEntry()
{
    PropertyBag bag;
    bag.writeProperty(QStringLiteral("MaxLength"), 14, 0);
    bag.writeProperty(QStringLiteral("MaxLength"), 0, 0);
    QVERIFY(!bag.contains(QStringLiteral("MaxLength")));
    QCOMPARE(bag.readProperty(QStringLiteral("MaxLength"), 0), QVariant(0));
}

// One value of each kind kept, including text with quotes and '|', a whole double that must not
// come back as an integer, and 2147483656, which exceeds qint32 and must stay qint64.
void tst_PropertyBag::roundTrip_data()
{
    QTest::addColumn<QVariant>("value");

    QTest::newRow("text") << QVariant(QStringLiteral("Açúcar \"1|2\""));
    QTest::newRow("empty text") << QVariant(QString());
    QTest::newRow("integer") << QVariant(qint32(-14));
    QTest::newRow("colour") << QVariant(qint32(14737632));
    QTest::newRow("system colour") << QVariant(qint64(2147483656LL));
    QTest::newRow("boolean") << QVariant(false);
    QTest::newRow("whole double") << QVariant(2.0);
    QTest::newRow("double") << QVariant(0.1);
    QTest::newRow("money") << QVariant::fromValue(Money::fromRaw(-12345678));
    QTest::newRow("date") << QVariant(QDate(2025, 12, 31));
    QTest::newRow("null") << QVariant::fromValue(nullptr);
    QTest::newRow("empty") << QVariant();
}

void tst_PropertyBag::roundTrip()
{
    QFETCH(QVariant, value);

    PropertyBag bag;
    bag.writeProperty(QStringLiteral("Value"), value, QStringLiteral("<default>"));
    const auto back = PropertyBag::fromJsonText(bag.toJsonText());
    QVERIFY(back);
    const QVariant read = back->readProperty(QStringLiteral("value"), QStringLiteral("<none>"));
    QCOMPARE(read.metaType(), value.metaType());
    QVERIFY2(PropertyBag::sameValue(read, value) || (!read.isValid() && !value.isValid()),
        qPrintable(read.toString()));
    if (value.metaType() == QMetaType::fromType<Money>())
        QCOMPARE(read.value<Money>().raw(), value.value<Money>().raw());
    else
        QCOMPARE(read, value);
}

// A font is stored as a JSON object under its property name, holding a nested 'font' object with
// the family, and reading it back restores size, bold, underline and italic.
void tst_PropertyBag::fontRoundTrip()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    font.setUnderline(true);

    PropertyBag bag;
    bag.writeProperty(QStringLiteral("Font"), font, QFont(QStringLiteral("Arial"), 9));
    const QJsonObject stored = bag.toJson().value(QStringLiteral("Font")).toObject();
    QCOMPARE(
        stored.value(QStringLiteral("font")).toObject().value(QStringLiteral("family")).toString(),
        QStringLiteral("Arial"));

    const PropertyBag back = PropertyBag::fromJson(bag.toJson());
    const QFont read = back.readProperty(QStringLiteral("font")).value<QFont>();
    QCOMPARE(read.family(), QStringLiteral("Arial"));
    QCOMPARE(read.pointSizeF(), 9.75);
    QCOMPARE(read.bold(), true);
    QCOMPARE(read.underline(), true);
    QCOMPARE(read.italic(), false);

    // The default font is not written.
    PropertyBag plain;
    plain.writeProperty(QStringLiteral("Font"), font, font);
    QVERIFY(plain.isEmpty());
}

// Rewriting 'Text' as 'text' keeps its first position and takes the new spelling.
void tst_PropertyBag::namesKeepWriteOrder()
{
    PropertyBag bag;
    bag.writeProperty(QStringLiteral("Text"), QStringLiteral("x"));
    bag.writeProperty(QStringLiteral("BackColor"), 255, 16777215);
    bag.writeProperty(QStringLiteral("MaxLength"), 3, 0);
    bag.writeProperty(QStringLiteral("text"), QStringLiteral("y"));
    QCOMPARE(bag.names(),
        QStringList(
            { QStringLiteral("text"), QStringLiteral("BackColor"), QStringLiteral("MaxLength") }));
}

void tst_PropertyBag::readsHandWrittenJson()
{
    // What a designer saves: lower-case names, plain JSON numbers.
    const auto bag = PropertyBag::fromJsonText(
        R"({"datatype": 2, "maxlength": 14, "text": "0", "defaultvalue": 0, "rate": 2.5,
            "big": 12345678901234, "odd": {"what": 1}, "list": [1, 2]})");
    QVERIFY(bag);
    QCOMPARE(bag->readProperty(QStringLiteral("DataType"), 0), QVariant(qint32(2)));
    QCOMPARE(bag->readProperty(QStringLiteral("MaxLength"), 0).typeId(), int(QMetaType::Int));
    QCOMPARE(bag->readProperty(QStringLiteral("Text"), QStringLiteral("Text1")),
        QVariant(QStringLiteral("0")));
    QCOMPARE(bag->readProperty(QStringLiteral("Rate"), 0), QVariant(2.5));
    // Whole JSON numbers come back as qint32 when they fit and as qint64 when they do not,
    // fractional ones as double.
    QCOMPARE(bag->readProperty(QStringLiteral("Big"), 0), QVariant(qint64(12345678901234LL)));
    // What cannot be read as a value reads as the default.
    QCOMPARE(bag->readProperty(QStringLiteral("Odd"), 7), QVariant(7));
    QCOMPARE(bag->readProperty(QStringLiteral("List"), 7), QVariant(7));
}

// Text that is not a JSON object, the empty string and a top-level array included, gives no bag; a
// well-formed object whose money or date text does not parse reads as the default.
void tst_PropertyBag::unreadableInput()
{
    QVERIFY(!PropertyBag::fromJsonText("not json"));
    QVERIFY(!PropertyBag::fromJsonText("[1, 2]"));
    QVERIFY(!PropertyBag::fromJsonText(""));
    const auto badMoney = PropertyBag::fromJsonText(R"({"Value": {"money": "abc"}})");
    QVERIFY(badMoney);
    QCOMPARE(badMoney->readProperty(QStringLiteral("Value"), 0), QVariant(0));
    const auto badDate = PropertyBag::fromJsonText(R"({"Value": {"date": "31/02/2025"}})");
    QVERIFY(badDate);
    QCOMPARE(badDate->readProperty(QStringLiteral("Value"), 0), QVariant(0));
}

QTEST_GUILESS_MAIN(tst_PropertyBag)
#include "tst_propertybag.moc"
