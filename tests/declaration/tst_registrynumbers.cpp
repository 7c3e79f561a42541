/*
 * Tests the CNPJ and São Paulo state-registration checks with Qt Test: published numbers must
 * pass, and changing any single character must make them fail. Each _data function fills named
 * rows that QFETCH reads back in the slot of the same name. The two "changed" slots reuse the
 * published rows by calling the same _data function. The remaining slots check which shapes are
 * refused, which characters significant() keeps, and what filterTypedKey returns for a key typed
 * into a partly entered CNPJ.
 */
#include "Cnpj.h"
#include "InscricaoEstadualSP.h"

#include <QTest>

/// The check digits of the CNPJ (numeric and alphanumeric) and of São Paulo's state
/// registration, against published numbers and against each of their characters changed.
class tst_RegistryNumbers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cnpjPublishedNumbersAreValid_data();
    void cnpjPublishedNumbersAreValid();
    // Because the published rows are reused here, any number added to them is also mutated one
    // character at a time.
    void cnpjAnyCharacterChangedIsInvalid_data() { cnpjPublishedNumbersAreValid_data(); }
    void cnpjAnyCharacterChangedIsInvalid();
    void cnpjRefusedShapes_data();
    void cnpjRefusedShapes();
    void cnpjSignificantCharacters_data();
    void cnpjSignificantCharacters();
    void cnpjTypedKeys_data();
    void cnpjTypedKeys();

    void inscricaoPublishedNumbers_data();
    void inscricaoPublishedNumbers();
    void inscricaoAnyCheckedDigitChangedIsInvalid_data() { inscricaoPublishedNumbers_data(); }
    void inscricaoAnyCheckedDigitChangedIsInvalid();
    void inscricaoRefusedShapes_data();
    void inscricaoRefusedShapes();
    void inscricaoSignificantCharacters();
};

void tst_RegistryNumbers::cnpjPublishedNumbersAreValid_data()
{
    QTest::addColumn<QString>("cnpj");
    // checkDigits holds the last two characters, which the slot compares with what
    // Cnpj::checkDigits computes on its own.
    QTest::addColumn<QString>("checkDigits");
    // Numbers published as examples or by the firms themselves; the alphanumeric one is the
    // Receita Federal's own example of the new form (12.ABC.345/01DE-35).
    QTest::newRow("example 11.222.333/0001-81") << u"11222333000181"_qs << u"81"_qs;
    QTest::newRow("Banco do Brasil") << u"00000000000191"_qs << u"91"_qs;
    QTest::newRow("Petrobras") << u"33000167000101"_qs << u"01"_qs;
    QTest::newRow("Itau Unibanco") << u"60701190000104"_qs << u"04"_qs;
    QTest::newRow("alphanumeric 12.ABC.345/01DE-35") << u"12ABC34501DE35"_qs << u"35"_qs;
}

void tst_RegistryNumbers::cnpjPublishedNumbersAreValid()
{
    QFETCH(QString, cnpj);
    QFETCH(QString, checkDigits);
    QVERIFY(Cnpj::isValid(cnpj));
    // first(12) passes only the base, so checkDigits must derive, for example, "81" from
    // "112223330001" rather than read it from its input.
    QCOMPARE(Cnpj::checkDigits(QStringView(cnpj).first(12)), checkDigits);
}

void tst_RegistryNumbers::cnpjAnyCharacterChangedIsInvalid()
{
    QFETCH(QString, cnpj);
    // Each of the fourteen positions is replaced in turn by every other character allowed there:
    // letters only in the first twelve, digits only in the two check positions.
    for (int i = 0; i < cnpj.size(); ++i) {
        // Every other character that may stand there: each one must break the check.
        const QString candidates
            = i < 12 ? u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"_qs : u"0123456789"_qs;
        for (QChar c : candidates) {
            if (c == cnpj[i])
                continue;
            QString changed = cnpj;
            changed[i] = c;
            // Modulus 11 cannot tell two characters whose values lie a multiple of 11 apart
            // ("6" is 6, "A" 17, "L" 28): the alphanumeric rule does not catch that change.
            const int delta = std::abs(c.unicode() - cnpj[i].unicode());
            // Worked case: 'A' (65) and 'L' (76) differ by 11 and are skipped. Digits differ by at
            // most 9, so a change at a check position (i >= 12) is never skipped and must always
            // be caught.
            if (delta % 11 == 0)
                continue;
            // The changed string becomes the failure message, so the mutation that slipped through
            // is shown.
            QVERIFY2(!Cnpj::isValid(changed), qPrintable(changed));
        }
    }
}

void tst_RegistryNumbers::cnpjRefusedShapes_data()
{
    QTest::addColumn<QString>("cnpj");
    // isValid is given these strings as they are, so it must refuse punctuation and lower case
    // itself. Stripping and upper-casing belong to significant() and filterTypedKey, not to the
    // validator.
    QTest::newRow("all zeros") << u"00000000000000"_qs;
    QTest::newRow("all ones") << u"11111111111111"_qs;
    QTest::newRow("thirteen characters") << u"1122233300018"_qs;
    QTest::newRow("fifteen characters") << u"112223330001811"_qs;
    QTest::newRow("punctuated") << u"11.222.333/0001-81"_qs;
    QTest::newRow("lower-case letters") << u"12abc34501de35"_qs;
    QTest::newRow("letter in a check digit") << u"12ABC34501DE3A"_qs;
    QTest::newRow("empty") << QString();
}

void tst_RegistryNumbers::cnpjRefusedShapes()
{
    QFETCH(QString, cnpj);
    QVERIFY(!Cnpj::isValid(cnpj));
}

void tst_RegistryNumbers::cnpjSignificantCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("significant");
    QTest::newRow("numeric, punctuated") << u"11.222.333/0001-81"_qs << u"11222333000181"_qs;
    QTest::newRow("alphanumeric, punctuated") << u"12.ABC.345/01DE-35"_qs << u"12ABC34501DE35"_qs;
    QTest::newRow("blanks") << u" 11 222 333 0001 81 "_qs << u"11222333000181"_qs;
    // significant() drops lower-case letters instead of upper-casing them, so "12abc" leaves only
    // "12". A typed key is upper-cased instead, as the typed-key rows show.
    QTest::newRow("lower case is not kept") << u"12abc"_qs << u"12"_qs;
    QTest::newRow("accented letter is not kept") << u"1É2"_qs << u"12"_qs;
}

void tst_RegistryNumbers::cnpjSignificantCharacters()
{
    QFETCH(QString, text);
    QFETCH(QString, significant);
    QCOMPARE(Cnpj::significant(text), significant);
}

void tst_RegistryNumbers::cnpjTypedKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("key");
    // result is the key to insert, possibly changed, or 0 when the key is dropped.
    QTest::addColumn<int>("result");
    QTest::newRow("digit at the start") << QString() << 0 << int('1') << int('1');
    QTest::newRow("lower-case letter becomes upper") << u"12"_qs << 0 << int('a') << int('A');
    // The text has 11 characters, so the typed key would be the twelfth, the last place where a
    // letter may stand.
    QTest::newRow("letter at the twelfth position")
        << u"12ABC345010"_qs << 0 << int('D') << int('D');
    // With 12 characters already typed, the key would be the thirteenth, a check digit: a letter
    // gives 0, while the digit in the next row passes.
    QTest::newRow("letter at the thirteenth refused") << u"12ABC34501DE"_qs << 0 << int('X') << 0;
    QTest::newRow("digit at the thirteenth") << u"12ABC34501DE"_qs << 0 << int('3') << int('3');
    // The 2 selected characters are replaced, so 13 − 2 = 11 remain and the key lands at the
    // twelfth position, where a letter is allowed.
    QTest::newRow("letter replacing a selection")
        << u"12ABC34501DE3"_qs << 2 << int('F') << int('F');
    QTest::newRow("dot dropped") << u"12"_qs << 0 << int('.') << 0;
    QTest::newRow("slash dropped") << u"12345678"_qs << 0 << int('/') << 0;
    QTest::newRow("dash dropped") << u"123456780001"_qs << 0 << int('-') << 0;
    QTest::newRow("blank dropped") << u"12"_qs << 0 << int(' ') << 0;
    QTest::newRow("accented letter dropped") << u"12"_qs << 0 << int(u'é') << 0;
    // 8 is backspace and 13 is carriage return; control keys come back unchanged.
    QTest::newRow("backspace passes") << u"12"_qs << 0 << 8 << 8;
    QTest::newRow("enter passes") << u"12"_qs << 0 << 13 << 13;
}

void tst_RegistryNumbers::cnpjTypedKeys()
{
    QFETCH(QString, text);
    QFETCH(int, selected);
    QFETCH(int, key);
    QFETCH(int, result);
    QCOMPARE(Cnpj::filterTypedKey(text, selected, key), result);
}

void tst_RegistryNumbers::inscricaoPublishedNumbers_data()
{
    QTest::addColumn<QString>("inscricao");
    QTest::addColumn<int>("form");
    // The checked column has one character per position, and '1' marks a position that
    // inscricaoAnyCheckedDigitChangedIsInvalid mutates.
    QTest::addColumn<QString>("checked"); // which positions carry a check
    // The examples of the state's own description of the rule: 110.042.490.114 and the rural
    // producer's P-01100424.3/002.
    QTest::newRow("common 110.042.490.114")
        << u"110042490114"_qs << int(InscricaoEstadualSP::Form::Common) << u"111111111111"_qs;
    // For the rural form, the leading P and the trailing "002" are marked 0, so only the nine
    // digits "011004243" are mutated.
    QTest::newRow("rural producer P-01100424.3/002")
        << u"P011004243002"_qs << int(InscricaoEstadualSP::Form::RuralProducer)
        << u"0111111111000"_qs;
}

void tst_RegistryNumbers::inscricaoPublishedNumbers()
{
    QFETCH(QString, inscricao);
    QFETCH(int, form);
    // formOf returns the Form enum, which is cast to int to match the int column.
    QCOMPARE(int(InscricaoEstadualSP::formOf(inscricao)), form);
}

void tst_RegistryNumbers::inscricaoAnyCheckedDigitChangedIsInvalid()
{
    QFETCH(QString, inscricao);
    QFETCH(QString, checked);
    for (int i = 0; i < inscricao.size(); ++i) {
        if (checked[i] != u'1')
            continue;
        // Every other digit is tried at a checked position; letters are not tried there.
        for (char16_t d = u'0'; d <= u'9'; ++d) {
            if (d == inscricao[i])
                continue;
            QString changed = inscricao;
            changed[i] = QChar(d);
            QCOMPARE(InscricaoEstadualSP::formOf(changed), InscricaoEstadualSP::Form::Invalid);
        }
    }
}

void tst_RegistryNumbers::inscricaoRefusedShapes_data()
{
    QTest::addColumn<QString>("inscricao");
    QTest::newRow("eleven digits") << u"11004249011"_qs;
    QTest::newRow("thirteen digits") << u"1100424901140"_qs;
    QTest::newRow("punctuated") << u"110.042.490.114"_qs;
    QTest::newRow("zero") << u"0"_qs;
    QTest::newRow("P with eleven digits") << u"P01100424300"_qs;
    QTest::newRow("letter other than P") << u"Q011004243002"_qs;
    QTest::newRow("empty") << QString();
}

void tst_RegistryNumbers::inscricaoRefusedShapes()
{
    QFETCH(QString, inscricao);
    QCOMPARE(InscricaoEstadualSP::formOf(inscricao), InscricaoEstadualSP::Form::Invalid);
    // A refused shape must also yield no expected check digits, rather than digits computed from a
    // partial number.
    QVERIFY(InscricaoEstadualSP::expectedCheckDigits(inscricao).isEmpty());
}

void tst_RegistryNumbers::inscricaoSignificantCharacters()
{
    QCOMPARE(InscricaoEstadualSP::significant(u"110.042.490.114"), u"110042490114"_qs);
    QCOMPARE(InscricaoEstadualSP::significant(u"p-01100424.3/002"), u"P011004243002"_qs);
    // P survives only as the first character, and is upper-cased there ("p-" gives "P"). A P
    // anywhere else is dropped like punctuation.
    QCOMPARE(InscricaoEstadualSP::significant(u"12P3"), u"123"_qs); // P only in front
}

QTEST_GUILESS_MAIN(tst_RegistryNumbers)
#include "tst_registrynumbers.moc"
