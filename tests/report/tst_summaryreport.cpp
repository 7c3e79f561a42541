/*
 * Renders a SummaryReport from a StockDeclaration to PDF, extracts its text through PdfText, and
 * checks the header, totals, per-rate lines, item rows, page numbering, hash line and failure
 * message. Helpers build items from lists of cell texts in column order, a three-item fixture with
 * totals checked by hand, and patterns that match a line's cells in order across any run of
 * whitespace. Every test is skipped when the text extractor is missing. The punctuation cases call
 * the CNPJ and inscrição formatters directly.
 */
#include "SummaryReport.h"

#include "PdfText.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

namespace {

// Fills at most StockColumnCount columns in StockColumns order; surplus texts are ignored and
// missing ones leave their columns unset.
StockItem itemOf(const QStringList &texts)
{
    StockItem item;
    for (int i = 0; i < StockColumnCount && i < texts.size(); ++i)
        item.setText(StockColumns[i], texts.at(i));
    return item;
}

/// Three items at two rates, in the stock file's form (no group points). By hand: at 12%
/// one item, 50,00 and 6,00; at 18% two items, 25,00 + 1.000,00 = 1.025,00 and 4,50 +
/// 180,00 = 184,50; in all 1.075,00 and 190,50.
StockDeclaration fixture()
{
    StockDeclaration d;
    d.header = { QStringLiteral("12345678000195"), QStringLiteral("110042490114"),
        QStringLiteral("Mercearia São João"), QStringLiteral("1"), QStringLiteral("31/12/2025") };
    d.items = {
        itemOf({ "A1", "Açúcar", "KG", "0", "10,000", "2,50", "25,00", "18,00", "0,00", "0,00",
            "4,50" }),
        itemOf({ "B2", "Café torrado", "PCT", "0", "100,000", "10,00", "1000,00", "18,00", "0,00",
            "0,00", "180,00" }),
        itemOf({ "C3", "Feijão", "KG", "1", "5,000", "10,00", "50,00", "12,00", "0,00", "0,00",
            "6,00" }),
    };
    d.totals = { QStringLiteral("0,50"), QStringLiteral("190,50"), QStringLiteral("190,00"),
        QStringLiteral("0") };
    return d;
}

/// The pattern of a line whose cells are these texts in this order, blanks between them.
QRegularExpression row(const QStringList &cells)
{
    // Escaping keeps characters such as '.' and ',' literal, and joining with \s+ lets the
    // extractor's spacing between columns vary.
    QStringList escaped;
    for (const QString &c : cells)
        escaped.append(QRegularExpression::escape(c));
    return QRegularExpression(escaped.join(QStringLiteral("\\s+")));
}

} // namespace

class tst_SummaryReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test, so every test skips rather than fails on a machine without the
    // extractor.
    void init()
    {
        if (!PdfText::available())
            QSKIP("pdftotext (poppler-utils) is not installed");
    }

    // The header digits come out punctuated, the per-rate and total lines match the fixture's hand
    // sums, item amounts gain group points (1000,00 prints as 1.000,00), and the given note and
    // hash appear verbatim.
    void summaryShowsFirmTotalsAndRates()
    {
        const StockDeclaration d = fixture();
        const QString hash = QString::fromLatin1(
            QCryptographicHash::hash("the file's bytes", QCryptographicHash::Sha256).toHex());
        const SummaryReport report(
            d, hash, QStringList { QStringLiteral("aviso: item 2 sem IVA-ST") });
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("resumo.pdf"));
        QVERIFY(report.writePdf(pdf).ok());
        QCOMPARE(report.pageCount(), 1);
        const QString text = PdfText::of(pdf);

        for (const QString &expected :
            { QStringLiteral("Resumo do arquivo de estoques - Portaria CAT 44"),
                QStringLiteral("Mercearia São João"), QStringLiteral("CNPJ: 12.345.678/0001-95"),
                QStringLiteral("Inscrição estadual: 110.042.490.114"),
                QStringLiteral("Data do levantamento do estoque: 31/12/2025"),
                QStringLiteral("Finalidade do arquivo: 1 - Normal"),
                QStringLiteral("aviso: item 2 sem IVA-ST"), QStringLiteral("Página 1 de 1"),
                QStringLiteral("SHA-256 do arquivo: ") + hash }) {
            QVERIFY2(text.contains(expected),
                qPrintable(expected + QStringLiteral(" not in:\n") + text));
        }
        const QList<QStringList> lines = {
            { "Valor total dos itens", "1.075,00" },
            { "Soma do imposto dos itens", "190,50" },
            { "Saldo credor aproveitado", "0,50" },
            { "ICMS Total devido", "190,50" },
            { "ICMS a recolher", "190,00" },
            { "12,00", "1", "50,00", "6,00" },
            { "18,00", "2", "1.025,00", "184,50" },
            { "Total", "3", "1.075,00", "190,50" },
            { "B2", "Café torrado", "PCT", "0", "100,000", "10,00", "1.000,00", "18,00", "0,00",
                "0,00", "180,00" },
        };
        for (const QStringList &cells : lines)
            QVERIFY2(text.contains(row(cells)),
                qPrintable(cells.join(u'|') + QStringLiteral(" not in:\n") + text));
        // Rates in ascending order.
        QVERIFY(text.indexOf(row({ "12,00", "1", "50,00" }))
            < text.indexOf(row({ "18,00", "2", "1.025,00" })));
    }

    // Five hundred items must span more than five pages, with each code printed exactly once,
    // every page numbered 'n de total' and repeating the item header, and the extracted page count
    // equal to pageCount.
    void everyItemOfAManyPageDeclaration()
    {
        StockDeclaration d = fixture();
        d.items.clear();
        constexpr int Count = 500;
        for (int i = 0; i < Count; ++i)
            d.items.append(itemOf({ QStringLiteral("COD%1").arg(i, 5, 10, QLatin1Char('0')), "Item",
                "UN", "0", "1,000", "1,00", "1,00", "18,00", "0,00", "0,00", "0,18" }));
        const SummaryReport report(d, QStringLiteral("0123456789abcdef"));
        QVERIFY(report.pageCount() > 5);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("resumo.pdf"));
        QVERIFY(report.writePdf(pdf).ok());
        const QString text = PdfText::of(pdf);
        // The extractor ends each page with a form feed.
        const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), report.pageCount());
        for (int i = 0; i < Count; ++i) {
            // Padding to five digits gives every code the same length, so no code is a prefix of
            // another and count finds only itself.
            const QString code = QStringLiteral("COD%1").arg(i, 5, 10, QLatin1Char('0'));
            // The code beside its count, so that a failure names it.
            QCOMPARE(std::pair(code, text.count(code)), std::pair(code, qsizetype(1)));
        }
        for (int page = 1; page <= report.pageCount(); ++page) {
            const QString &pageText = pages.at(page - 1);
            QVERIFY(pageText.contains(
                QStringLiteral("Página %1 de %2").arg(page).arg(report.pageCount())));
            QVERIFY2(pageText.contains(row({ "Código", "Descrição da mercadoria", "Und." })),
                qPrintable(QStringLiteral("no item header on page %1").arg(page)));
        }
        // The items come in their order.
        QVERIFY(
            text.indexOf(QStringLiteral("COD00100")) < text.indexOf(QStringLiteral("COD00400")));
    }

    void punctuation_data()
    {
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<QString>("expectedCnpj");
        QTest::addColumn<QString>("inscricao");
        QTest::addColumn<QString>("expectedInscricao");
        QTest::newRow("digits") << "12345678000195"
                                << "12.345.678/0001-95"
                                << "110042490114"
                                << "110.042.490.114";
        QTest::newRow("already punctuated") << "12.345.678/0001-95"
                                            << "12.345.678/0001-95"
                                            << "110.042.490.114"
                                            << "110.042.490.114";
        QTest::newRow("letters, which the punctuation keeps") << "12ABC34501DE35"
                                                              << "12.ABC.345/01DE-35"
                                                              << "110042490114"
                                                              << "110.042.490.114";
        QTest::newRow("letters, already punctuated") << "12.ABC.345/01DE-35"
                                                     << "12.ABC.345/01DE-35"
                                                     << "110042490114"
                                                     << "110.042.490.114";
        QTest::newRow("other lengths stay") << "0"
                                            << "0"
                                            << "123"
                                            << "123";
    }

    void punctuation()
    {
        QFETCH(QString, cnpj);
        QFETCH(QString, expectedCnpj);
        QFETCH(QString, inscricao);
        QFETCH(QString, expectedInscricao);
        QCOMPARE(StockSummary::punctuatedCnpj(cnpj), expectedCnpj);
        QCOMPARE(StockSummary::punctuatedInscricao(inscricao), expectedInscricao);
    }

    // Writing into a folder that does not exist must give a failed Result whose message starts
    // with the report's failure text and a carriage return.
    void unwritablePathIsReported()
    {
        const StockDeclaration d = fixture();
        const SummaryReport report(d, QString());
        const Result<void> result
            = report.writePdf(QStringLiteral("/nonexistent/folder/resumo.pdf"));
        QVERIFY(!result.ok());
        QVERIFY(result.message().startsWith(QStringLiteral("Falha na gravação do resumo!\r")));
    }
};

QTEST_MAIN(tst_SummaryReport)
#include "tst_summaryreport.moc"
