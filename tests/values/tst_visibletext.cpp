#include "VisibleText.h"

#include <QTest>

class tst_VisibleText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namesWhatCannotBeSeen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain text and the plain blank") << u"Açúcar 1 kg"_qs << u"Açúcar 1 kg"_qs;
        QTest::newRow("byte order mark") << u"\uFEFF21,90"_qs << u"<U+FEFF>21,90"_qs;
        QTest::newRow("zero-width space, word joiner")
            << u"31\u200B/12\u2060"_qs << u"31<U+200B>/12<U+2060>"_qs;
        QTest::newRow("soft hyphen, no-break space")
            << u"A\u00AD\u00A01"_qs << u"A<U+00AD><U+00A0>1"_qs;
        QTest::newRow("controls, C1 and line separators")
            << u"a\tb\u0085c\u2028"_qs << u"a<U+0009>b<U+0085>c<U+2028>"_qs;
        QTest::newRow("a character beyond the BMP is one, visible or not")
            << u"\U0001F600\U000E0001"_qs << u"\U0001F600<U+E0001>"_qs;
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + u'x' << u"<U+D800>x"_qs;
    }

    void namesWhatCannotBeSeen()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(VisibleText::shown(text), shown);
        QCOMPARE(VisibleText::quoted(text), u'"' + shown + u'"');
        QCOMPARE(VisibleText::firstInvisible(text).has_value(), shown != text);
    }

    void quotedCutsLongTextsBetweenCharacters()
    {
        QCOMPARE(VisibleText::quoted(u"abcdef"_qs, 3), u"\"abc…\""_qs);
        // Not between the halves of a character beyond the BMP.
        QCOMPARE(VisibleText::quoted(u"ab\U0001F600"_qs, 3), u"\"ab…\""_qs);
        QCOMPARE(VisibleText::quoted(u"\uFEFFabc"_qs, 2), u"\"<U+FEFF>a…\""_qs);
    }

    void charactersAsReasonsNameThem()
    {
        QCOMPARE(VisibleText::character(U'x'), u"\"x\""_qs);
        QCOMPARE(VisibleText::character(U'\uFEFF'), u"<U+FEFF>"_qs);
    }
};

QTEST_GUILESS_MAIN(tst_VisibleText)
#include "tst_visibletext.moc"
