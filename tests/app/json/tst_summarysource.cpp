// The printed summary of a stock file, of a declaration JSON and of the window: what it is
// made from (sums, findings, the SHA-256 of the file's bytes) and the pages of a file's items,
// which are read from the file again as they are drawn.

#include "SummarySource.h"

#include "../../support/SpecialFiles.h"
#include "CommandLine.h"
#include "DeclarationChecker.h"
#include "PdfText.h"
#include "StockFileWriter.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

namespace {

QString codeOf(int i)
{
    return QStringLiteral("COD%1").arg(i, 5, 10, QLatin1Char('0'));
}

/// `count` items in the stock file's own form (no accents, no group points), so that the
/// file read back gives the same texts. Every tenth item's total is wrong: findings beyond
/// those the summary lists. Rates 7% and 18% alternate.
StockDeclaration declarationOf(int count)
{
    StockDeclaration d;
    d.header = { QStringLiteral("12345678000195"), QStringLiteral("110042490114"),
        QStringLiteral("Mercearia Sao Joao"), QStringLiteral("1"), QStringLiteral("31/12/2025") };
    for (int i = 0; i < count; ++i) {
        const bool seven = i % 2 == 0;
        const QString total = i % 10 == 9 ? QStringLiteral("3,00") : QStringLiteral("2,00");
        const std::array<QString, StockColumnCount> texts
            = { codeOf(i), QStringLiteral("Acucar pacote %1").arg(i), QStringLiteral("UN"),
                  QStringLiteral("0"), QStringLiteral("1,000"), QStringLiteral("2,00"), total,
                  seven ? QStringLiteral("7,00") : QStringLiteral("18,00"), QStringLiteral("0,00"),
                  QStringLiteral("0,00"), seven ? QStringLiteral("0,14") : QStringLiteral("0,36") };
        std::array<QStringView, StockColumnCount> views;
        for (std::size_t k = 0; k < texts.size(); ++k)
            views[k] = texts[k];
        d.items.append(StockItem(views));
    }
    d.totals = { QStringLiteral("0,00"), QStringLiteral("0,00"), QStringLiteral("0,00"),
        QStringLiteral("0") };
    return d;
}

QString sha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

struct Folder
{
    QTemporaryDir dir;

    QString path(const QString &name) const { return dir.filePath(name); }
    /// Call inside QVERIFY.
    [[nodiscard]] bool put(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
    }
};

} // namespace

class tst_SummarySource : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        if (!PdfText::available())
            QSKIP("pdftotext (poppler-utils) is not installed");
    }

    void stockFileSummaryHasEveryItemOnItsPages()
    {
        constexpr int Count = 700;
        const StockDeclaration declaration = declarationOf(Count);
        const Result<QByteArray> bytes = StockFileWriter::encode(declaration);
        QVERIFY(bytes.ok());
        Folder folder;
        QVERIFY(folder.put(QStringLiteral("Cat44.txt"), *bytes));

        const Result<SummarySource> source
            = SummarySource::fromFile(folder.path(QStringLiteral("Cat44.txt")));
        QVERIFY2(source.ok(), qPrintable(source.message()));
        QCOMPARE(source->sha256, sha256(*bytes));
        QCOMPARE(source->summary.itemCount(), Count);
        const SummaryReport report = source->report();
        QVERIFY(report.pageCount() > 5);
        const QString pdf = folder.path(QStringLiteral("resumo.pdf"));
        const Result<void> written = report.writePdf(pdf);
        QVERIFY2(written.ok(), qPrintable(written.message()));
        const QString text = PdfText::of(pdf);

        // Each page says which it is, of how many, and names the file; every item is there
        // once, in the file's order.
        const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), report.pageCount());
        for (int page = 1; page <= report.pageCount(); ++page) {
            const QString &pageText = pages.at(page - 1);
            QVERIFY2(pageText.contains(
                         QStringLiteral("Página %1 de %2").arg(page).arg(report.pageCount())),
                qPrintable(QStringLiteral("page %1:\n").arg(page) + pageText));
            QVERIFY(pageText.contains(QStringLiteral("SHA-256 do arquivo: ") + sha256(*bytes)));
        }
        qsizetype last = -1;
        for (int i = 0; i < Count; ++i) {
            QCOMPARE(text.count(codeOf(i)), 1);
            const qsizetype at = text.indexOf(codeOf(i));
            QVERIFY2(at > last, qPrintable(codeOf(i)));
            last = at;
        }
        // By hand: the 350 even items at 7%, the 350 odd ones at 18% (70 of them at 3,00).
        QVERIFY(
            text.contains(QRegularExpression(QStringLiteral("7,00\\s+350\\s+700,00\\s+49,00"))));
        QVERIFY(
            text.contains(QRegularExpression(QStringLiteral("18,00\\s+350\\s+770,00\\s+126,00"))));
        QVERIFY(text.contains(
            QRegularExpression(QStringLiteral("Total\\s+700\\s+1.470,00\\s+175,00"))));

        // The same pages as the summary of the declaration held in memory: the findings that
        // are listed and the count of the rest included.
        QStringList findings;
        for (const StockFinding &f : DeclarationChecker::check(declaration))
            findings.append(f.toText());
        QVERIFY(findings.size() > SummaryFindings::MaxShown);
        QVERIFY(text.contains(QStringLiteral("... e mais %1 (cat44 check lista todos).")
                                  .arg(findings.size() - SummaryFindings::MaxShown)));
        const SummaryReport inMemory(declaration, sha256(*bytes), findings);
        QCOMPARE(inMemory.pageCount(), report.pageCount());
        const QString memoryPdf = folder.path(QStringLiteral("memoria.pdf"));
        QVERIFY(inMemory.writePdf(memoryPdf).ok());
        QCOMPARE(text, PdfText::of(memoryPdf));
    }

    void fileChangedBetweenTheReadingsIsRefused_data()
    {
        QTest::addColumn<int>("itemsAfter");
        QTest::newRow("more items") << 200;
        QTest::newRow("fewer items") << 100;
    }

    void fileChangedBetweenTheReadingsIsRefused()
    {
        QFETCH(int, itemsAfter);
        Folder folder;
        const QString file = folder.path(QStringLiteral("Cat44.txt"));
        QVERIFY(folder.put(
            QStringLiteral("Cat44.txt"), StockFileWriter::encode(declarationOf(150)).value()));
        const Result<SummarySource> source = SummarySource::fromFile(file);
        QVERIFY(source.ok());
        QVERIFY(folder.put(QStringLiteral("Cat44.txt"),
            StockFileWriter::encode(declarationOf(itemsAfter)).value()));

        // The pages counted before would not hold the items, or be left part empty: nothing
        // is written.
        const QString pdf = folder.path(QStringLiteral("resumo.pdf"));
        const Result<void> written = source->report().writePdf(pdf);
        QVERIFY(!written.ok());
        QCOMPARE(written.message(),
            QStringLiteral("Falha na criação do resumo: os itens mudaram durante a leitura (o "
                           "arquivo foi alterado?)."));
        QVERIFY(!QFile::exists(pdf));
    }

    void declarationJsonNamesTheFileWriteMakes()
    {
        Folder folder;
        QVERIFY(folder.put(QStringLiteral("decl.json"), R"({
            "CNPJ": "12.345.678/0001-95", "Inscricao": "110.042.490.114",
            "Nome": "Mercearia São João", "Finalidade": "1", "Data": "31/12/2025",
            "Itens": [
                {"Codigo": "A1", "Descricao": "Açúcar", "Unidade": "KG", "Tipo": "0",
                 "Quantidade": "1.500", "Unitario": "2,5", "PerICMS": "18", "PerIVA": "0",
                 "PrecoFinal": "0"}
            ]})"));
        QString out;
        QString err;
        QTextStream o(&out);
        QTextStream e(&err);
        QCOMPARE(
            CommandLine::run({ QStringLiteral("write"), folder.path(QStringLiteral("decl.json")),
                                 QStringLiteral("-o"), folder.path(QStringLiteral("Cat44.txt")) },
                o, e),
            CommandLine::Success);
        QFile written(folder.path(QStringLiteral("Cat44.txt")));
        QVERIFY(written.open(QIODevice::ReadOnly));

        const Result<SummarySource> fromJson
            = SummarySource::fromFile(folder.path(QStringLiteral("decl.json")));
        QVERIFY2(fromJson.ok(), qPrintable(fromJson.message()));
        QCOMPARE(fromJson->sha256, sha256(written.readAll()));
        // Valued on the way in as write values it.
        QCOMPARE(StockSummary::money(fromJson->summary.totalValue()), QStringLiteral("3.750,00"));
        QCOMPARE(StockSummary::money(fromJson->summary.totalTax()), QStringLiteral("675,00"));
        const Result<SummarySource> fromFile
            = SummarySource::fromFile(folder.path(QStringLiteral("Cat44.txt")));
        QVERIFY(fromFile.ok());
        QCOMPARE(fromFile->sha256, fromJson->sha256);
    }

    // `report` and `check` tell a declaration JSON from a stock file by one rule, its first
    // character, whatever the file's name.
    void jsonOrStockFileByContent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("nome"); // as the summary names the firm
        const QByteArray json = R"({"Nome": "Mercearia JSON", "Itens": []})";
        const QByteArray stock = "\xEF\xBB\xBF"
                                 "1|1|2|Mercearia TXT|1|0|31/12/2025\r\n"
                                 "3|0,00|0,00|0,00|0\r\n";
        QTest::newRow("json named .json") << "decl.json" << json << "Mercearia JSON";
        QTest::newRow("json named .txt") << "decl.txt" << json << "Mercearia JSON";
        QTest::newRow("json behind blanks")
            << "decl" << QByteArray(" \r\n\t" + json) << "Mercearia JSON";
        QTest::newRow("stock file named .json") << "Cat44.json" << stock << "Mercearia TXT";
        QTest::newRow("stock file named .txt") << "Cat44.txt" << stock << "Mercearia TXT";
    }

    void jsonOrStockFileByContent()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, nome);
        Folder folder;
        QVERIFY(folder.put(name, bytes));
        const Result<SummarySource> source = SummarySource::fromFile(folder.path(name));
        QVERIFY2(source.ok(), qPrintable(source.message()));
        QCOMPARE(source->header.nome, nome);

        // The check reads it the same way: a stock file's check counts its lines, a
        // declaration's has none.
        QString out;
        QString err;
        QTextStream o(&out);
        QTextStream e(&err);
        CommandLine::run(
            { QStringLiteral("check"), QStringLiteral("--json"), folder.path(name) }, o, e);
        o.flush();
        const bool json = nome.endsWith(QStringLiteral("JSON"));
        QVERIFY2(out.contains(QStringLiteral("\"linha\"")) != json, qPrintable(out));
    }

    void refusedInputs_data()
    {
        QTest::addColumn<int>("kind"); // SpecialFiles::Kind, or -1 for a path with nothing
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected"); // what the message holds
        QTest::newRow("missing file") << -1 << "nada.txt"
                                      << "Falha na abertura do arquivo!";
        QTest::newRow("missing json") << -1 << "nada.json"
                                      << "Falha na abertura do arquivo!";
        QTest::newRow("folder") << int(SpecialFiles::Kind::Folder) << "pasta.txt"
                                << "é uma pasta";
        QTest::newRow("fifo, no writer") << int(SpecialFiles::Kind::Fifo) << "fila.txt"
                                         << "é um FIFO (pipe nomeado)";
        QTest::newRow("fifo named json") << int(SpecialFiles::Kind::Fifo) << "fila.json"
                                         << "é um FIFO (pipe nomeado)";
    }

    void refusedInputs()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        Folder folder;
        const QString path = folder.path(name);
        if (kind >= 0)
            QVERIFY(SpecialFiles::make(SpecialFiles::Kind(kind), path));
        // A FIFO without a writer would block a plain open: this returns at once.
        const Result<SummarySource> source = SummarySource::fromFile(path);
        QVERIFY(!source.ok());
        QVERIFY2(source.message().contains(expected), qPrintable(source.message()));
    }

    void notAStockFile()
    {
        Folder folder;
        QVERIFY(folder.put(QStringLiteral("planilha.txt"), "Codigo;Descricao\r\nA1;Acucar\r\n"));
        const Result<SummarySource> source
            = SummarySource::fromFile(folder.path(QStringLiteral("planilha.txt")));
        QVERIFY(!source.ok());
        QVERIFY2(source.message().startsWith(QStringLiteral("Não é um arquivo CAT44")),
            qPrintable(source.message()));
    }
};

QTEST_MAIN(tst_SummarySource)
#include "tst_summarysource.moc"
