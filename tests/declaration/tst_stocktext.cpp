/*
 * Tests the text helpers of the stock declaration. SemAcento replaces accented letters and marks
 * one for one, and SoNumero keeps only ASCII digits. ConverteUTF8 encodes UTF-16 as UTF-8, putting
 * a replacement character wherever a surrogate is unpaired, and fromWindows1252 decodes
 * single-byte text. Both conversions are checked against fixed rows as well as against Qt's own
 * UTF-8 encoder and a Windows-1252 decoder when one exists.
 */
#include "StockText.h"

#include <QStringDecoder>
#include <QTest>

// A text given unit by unit, for NULs and unpaired surrogates that literals cannot hold.
static QString units(std::initializer_list<char16_t> codes)
{
    // The cast relies on QChar holding exactly one UTF-16 unit. The length comes from the list, so
    // embedded NULs do not cut the text short.
    return QString(reinterpret_cast<const QChar *>(codes.begin()), qsizetype(codes.size()));
}

class tst_StockText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void semAcento_data();
    void semAcento();
    void soNumero_data();
    void soNumero();
    void converteUtf8_data();
    void converteUtf8();
    void converteUtf8MatchesQtOnValidText();
    void fromWindows1252_data();
    void fromWindows1252();
    void fromWindows1252MatchesSystemCodec();
};

void tst_StockText::semAcento_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("upper-case word") << u"AÇÚCAR"_qs << u"ACUCAR"_qs;
    QTest::newRow("tilde") << u"Pão"_qs << u"Pao"_qs;
    QTest::newRow("apostrophe becomes blank") << u"D'Ávila"_qs << u"D Avila"_qs;
    QTest::newRow("ordinal sign becomes blank") << u"Nº"_qs << u"N "_qs;
    QTest::newRow("blanks kept") << u"   "_qs << u"   "_qs;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("every lower-case letter")
        << u"áàâãä éèêë íìîï óòôõö úùûü ç"_qs << u"aaaaa eeee iiii ooooo uuuu c"_qs;
    QTest::newRow("every upper-case letter")
        << u"ÁÀÂÃÄ ÉÈÊË ÍÌÎÏ ÓÒÔÕÖ ÚÙÛÜ Ç"_qs << u"AAAAA EEEE IIII OOOOO UUUU C"_qs;
    // Each of the ten marks becomes one blank.
    QTest::newRow("every mark") << u"_'¨´`~^}{º"_qs << u"          "_qs;
    // Letters and signs missing from the table pass through unchanged.
    QTest::newRow("outside the table") << u"ñÑýÿª°€|\"ß"_qs << u"ñÑýÿª°€|\"ß"_qs;
    QTest::newRow("combining accent is not a letter of the table")
        << u"a\u0301"_qs << u"a\u0301"_qs;
    QTest::newRow("control characters pass") << u"a\tb\rc"_qs << u"a\tb\rc"_qs;
}

void tst_StockText::semAcento()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QString result = SemAcento(text);
    QCOMPARE(result, expected);
    // The length is checked apart from the content: each character maps to exactly one, never
    // removed or expanded.
    QCOMPARE(result.size(), text.size());
}

void tst_StockText::soNumero_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("registration number") << u"12.345/6-7"_qs << u"1234567"_qs;
    QTest::newRow("CNPJ") << u"12.345.678/0001-95"_qs << u"12345678000195"_qs;
    QTest::newRow("leading zeros kept") << u"007"_qs << u"007"_qs;
    // QString equality treats a null string and an empty one as equal, so an empty result matches
    // QString() here.
    QTest::newRow("no digits") << u"abc-/."_qs << QString();
    QTest::newRow("blanks") << u"   "_qs << QString();
    QTest::newRow("empty") << QString() << QString();
    // Only "0" to "9": other scripts' digits and superscripts are not registration digits.
    QTest::newRow("other digits") << u"1\u0663\uFF12²3"_qs << u"13"_qs;
}

void tst_StockText::soNumero()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(SoNumero(text), expected);
}

void tst_StockText::converteUtf8_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("ASCII") << u"1|AB c~\r\n"_qs << QByteArray("1|AB c~\r\n");
    QTest::newRow("masculine ordinal") << u"º"_qs << QByteArray("\xC2\xBA");
    QTest::newRow("euro sign") << u"€"_qs << QByteArray("\xE2\x82\xAC");
    // NUL is encoded as a single 0x00 byte; it is neither dropped nor taken as the end of the
    // text.
    QTest::newRow("NUL kept") << units({ u'a', 0, u'b' }) << QByteArray("a\0b", 3);
    QTest::newRow("NUL at the start") << units({ 0, u'x' }) << QByteArray("\0x", 2);
    QTest::newRow("surrogate pair") << u"\U0001F600"_qs << QByteArray("\xF0\x9F\x98\x80");
    // An unpaired high surrogate becomes EF BF BD, the UTF-8 form of U+FFFD, and the 'b' that
    // follows is still encoded.
    QTest::newRow("lone high surrogate") << units({ u'a', 0xD800, u'b' })
                                         << QByteArray("a\xEF\xBF\xBD"
                                                       "b");
    // A high surrogate at the very end has nothing to pair with, so it is replaced too.
    QTest::newRow("lone high surrogate at the end")
        << units({ u'a', 0xD83D }) << QByteArray("a\xEF\xBF\xBD");
    QTest::newRow("lone low surrogate") << units({ 0xDC00 }) << QByteArray("\xEF\xBF\xBD");
    // A low surrogate placed before a high one forms no pair, so each is replaced separately.
    QTest::newRow("pair in the wrong order")
        << units({ 0xDE00, 0xD83D }) << QByteArray("\xEF\xBF\xBD\xEF\xBF\xBD");
    // These boundary values sit where the encoded length grows from two bytes to three, plus the
    // largest value of the Basic Multilingual Plane.
    QTest::newRow("last two-byte and first three-byte")
        << u"\u07FF\u0800\uFFFF"_qs << QByteArray("\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF");
}

void tst_StockText::converteUtf8()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    // Comparing hex with spaces between bytes makes a failure show exactly which byte differs.
    QCOMPARE(ConverteUTF8(text).toHex(' '), expected.toHex(' '));
}

void tst_StockText::converteUtf8MatchesQtOnValidText()
{
    QString text;
    // The text takes every seventh code point from 1 up to 0x2FFFF, skipping surrogate values.
    // This covers encodings of one to four bytes, but not NUL.
    for (char32_t c = 1; c < 0x30000; c += 7) {
        if (c < 0xD800 || c > 0xDFFF)
            text.append(QString::fromUcs4(&c, 1));
    }
    QCOMPARE(ConverteUTF8(text), text.toUtf8());
}

void tst_StockText::fromWindows1252_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    QTest::newRow("ASCII") << QByteArray("1|A b") << u"1|A b"_qs;
    QTest::newRow("Latin-1 letters")
        << QByteArray("Jos\xE9 \xE7\xE3o\xAA\xB0") << u"José ção\u00AA\u00B0"_qs;
    QTest::newRow("euro and quotes") << QByteArray("\x80\x93\x94\x96") << u"€\u201C\u201D\u2013"_qs;
    QTest::newRow("last of the high range") << QByteArray("\x9F") << u"\u0178"_qs;
    // These five bytes have no assigned character and map to the same-numbered code, such as
    // U+0081.
    QTest::newRow("unassigned byte keeps its code")
        << QByteArray("\x81\x8D\x8F\x90\x9D") << u"\u0081\u008D\u008F\u0090\u009D"_qs;
    QTest::newRow("NUL") << QByteArray("a\0b", 3) << units({ u'a', 0, u'b' });
    QTest::newRow("empty") << QByteArray() << QString();
}

void tst_StockText::fromWindows1252()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    // The :: is needed because inside this slot the bare name would resolve to the slot itself,
    // not to the free function.
    QCOMPARE(::fromWindows1252(bytes), expected);
}

void tst_StockText::fromWindows1252MatchesSystemCodec()
{
    QStringDecoder system("windows-1252");
    // A Qt build may lack this codec, in which case the test is skipped rather than failed.
    if (!system.isValid())
        QSKIP("This Qt has no Windows-1252 codec to compare with");
    // All 256 single bytes are compared one at a time, NUL included.
    for (int byte = 0; byte < 256; ++byte) {
        if (byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D)
            continue; // unassigned: codecs differ on these
        const QByteArray one(1, char(byte));
        QCOMPARE(::fromWindows1252(one), system.decode(one));
    }
}

QTEST_GUILESS_MAIN(tst_StockText)
#include "tst_stocktext.moc"
