/*
 * Checks DeclarationJsonLoader::load, which reads a declaration JSON file into a Cat44WindowModel
 * and returns what each item gave. A Load object writes the JSON to a temporary file and calls the
 * loader with a size ceiling. The tests pin which error is told when a document holds several, and
 * the byte positions in syntax errors. They also pin how repeated keys and blank values count.
 * Last, a large file read in chunks must fill the window exactly as DeclarationJsonDocument::parse
 * followed by applyTo does.
 */
#include "DeclarationJsonLoader.h"

#include "../../support/RecordingHostServices.h"
#include "Cat44WindowModel.h"
#include "DeclarationJsonDocument.h"
#include "OrvGrade1Model.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

/// A window model and a declaration file in a temporary folder.
struct Load
{
    QTemporaryDir dir;
    RecordingHostServices host;
    Cat44WindowModel window { host };

    // Writes json to decl.json and loads it. A failed write returns its own message, so a test
    // sees that and not a loader error. The default ceiling is 2^30 bytes, far above any file
    // here.
    Result<DeclarationJsonLoader::Given> operator()(
        const QByteArray &json, qint64 ceiling = qint64(1) << 30)
    {
        const QString path = dir.filePath(QStringLiteral("decl.json"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(json) != json.size() || !f.flush())
            return Result<DeclarationJsonLoader::Given>::fail(QStringLiteral("no test file"));
        f.close();
        return DeclarationJsonLoader::load(path, ceiling, window);
    }
};

using GivenRows = QList<QPair<int, QString>>; // row, what was given: "Total=...", "Imposto"

// Flattens rowsToValue into comparable pairs. The text is "Total=" plus the given text when a
// Total was given, then "Imposto" when the Imposto was given. It is empty when neither was given.
GivenRows givenRows(const DeclarationJsonLoader::Given &given)
{
    GivenRows rows;
    for (const auto &[row, values] : given.rowsToValue) {
        QString what = values.total ? QStringLiteral("Total=") + *values.total : QString();
        if (values.imposto)
            what += QStringLiteral("Imposto");
        rows.append({ row, what });
    }
    return rows;
}

} // namespace

class tst_DeclarationJsonLoader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row holds two or more faults, and the expected message is the one the loader must tell.
    // Syntax errors win over shape and value errors, and an unknown item key wins over a refused
    // value. A refused header field wins over an earlier refused item, and among items the first
    // refused one wins. Positions are zero-based byte offsets.
    void failuresAreToldInTheirOrder_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        // Offset 28 is the closing brace where the value of Nome should be. The unknown Endereco
        // key is never told.
        QTest::newRow("syntax after an unknown key") << QByteArray(
            R"({"Endereco": "Rua", "Nome": })") << "JSON inválido: valor inválido (posição 28)";
        QTest::newRow("syntax after a refused item")
            << QByteArray(R"({"Itens": [{"Tipo": "abc"}], )")
            << "JSON inválido: falta o nome de uma chave (posição 29)";
        QTest::newRow("shape after a refused item")
            << QByteArray(R"({"Itens": [{"Tipo": "abc"}, {"Preco": "1"}]})")
            << "Chave desconhecida no item 2: \"Preco\"";
        QTest::newRow("refused field after a refused item")
            << QByteArray(R"({"Itens": [{"Tipo": "abc"}], "Data": "x"})")
            << "Valor não aceito em \"Data\": \"x\" (o caractere \"x\" não é aceito).";
        // Items are counted from 1. The empty first item passes, item 2 is told, and item 3's
        // Unidade is not reached in the message.
        QTest::newRow("first refused item")
            << QByteArray(R"({"Itens": [{}, {"Tipo": "abc"}, {"Unidade": "ABCDEF"}]})")
            << "Valor não aceito no item 2, coluna \"Tipo\": \"abc\" (o caractere \"a\" não é "
               "aceito).";
        // The reader takes a NUL byte for the end of its input: what follows is not ignored.
        QTest::newRow("a NUL byte and more after the declaration")
            << QByteArray("{\"Nome\": \"X\"}\0 {\"Nome\": \"Y\"", 27)
            << "JSON inválido: caractere nulo (posição 13)";
        QTest::newRow("list as a field")
            << QByteArray(R"({"Nome": ["X"]})") << "O valor de \"Nome\" deve ser um texto.";
        QTest::newRow("object as a cell") << QByteArray(R"({"Itens": [{"Codigo": {"A": "1"}}]})")
                                          << "O valor de \"Codigo\" no item 1 deve ser um texto.";
        QTest::newRow("true as a cell") << QByteArray(R"({"Itens": [{}, {"Total": true}]})")
                                        << "O valor de \"Total\" no item 2 deve ser um texto.";
        QTest::newRow("text as the declaration")
            << QByteArray(R"("Nome")") << "JSON inválido: a declaração deve ser um objeto.";
        QTest::newRow("empty file") << QByteArray()
                                    << "JSON inválido: o documento está vazio "
                                       "(posição 0)";
        QTest::newRow("two declarations") << QByteArray(
            "{} {}") << "JSON inválido: há conteúdo depois do fim do documento (posição 3)";
        // Offset 12 is the byte 0xE3, and the 'o' after it is not a UTF-8 continuation byte.
        QTest::newRow("not UTF-8") << QByteArray("{\"Nome\": \"Jo\xe3o\"}")
                                   << "JSON inválido: texto que não é UTF-8 válido (posição 12)";
        // The 9-byte prefix puts the first '[' at offset 9, so 1033 points at the bracket with
        // 1024 brackets before it.
        QTest::newRow("nested too deep")
            << "{\"Nome\": " + QByteArray(5000, '[') + QByteArray(5000, ']') + "}"
            << "JSON inválido: aninhamento profundo demais (posição 1033)";
    }

    void failuresAreToldInTheirOrder()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        Load load;
        const Result<DeclarationJsonLoader::Given> given = load(json);
        QVERIFY(!given);
        QCOMPARE(given.message(), error);
    }

    void fileBeyondTheCeilingIsNotRead()
    {
        Load load;
        // The 21-byte document is over the ceiling of 10. Only the message's start and end are
        // fixed, so the path between them is not pinned.
        const Result<DeclarationJsonLoader::Given> given = load(R"({"Nome": "Mercearia"})", 10);
        QVERIFY(!given);
        QVERIFY2(given.message().startsWith(QStringLiteral("Falha na leitura de "))
                && given.message().endsWith(QStringLiteral(" passa de 10 bytes; o arquivo não foi "
                                                           "lido.")),
            qPrintable(given.message()));
        // Nothing from the refused file reached the window.
        QCOMPARE(load.window.txtNome().Text(), QString());
    }

    // rows is the grade's row count, itemRows the number of items the file held, and toValue the
    // flattened rowsToValue. An item is listed only when it lacks a non-blank Total or Imposto.
    // Blank or empty texts count as not given, for items and for ICMSDevido and ICMSRecolher
    // alike.
    void givenValuesAreRecordedPerItem_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("itemRows");
        QTest::addColumn<GivenRows>("toValue");
        QTest::addColumn<bool>("icmsDevido");
        QTest::addColumn<bool>("icmsRecolher");
        // With no Itens key the grade keeps one default row, for 2 rows. An empty list leaves no
        // item row, for 1 row. itemRows is 0 in both cases.
        QTest::newRow("no Itens: the default row, nothing given")
            << QByteArray(R"({"Nome": "X"})") << 2 << 0 << GivenRows {} << false << false;
        QTest::newRow("empty Itens: no row")
            << QByteArray(R"({"Itens": []})") << 1 << 0 << GivenRows {} << false << false;
        // Item 1 gives both values and is left out, and item 2's Total is recorded as its text.
        // Item 4's blank Total and item 5's empty Imposto count as absent, and so does the blank
        // ICMSRecolher.
        QTest::newRow("each item its own")
            << QByteArray(R"({"Itens": [
                   {"Total": "1.000,1234", "Imposto": "1"},
                   {"Total": "2,5"},
                   {"Quantidade": "3"},
                   {"Total": "  ", "Imposto": "4"},
                   {"Imposto": ""}],
                 "ICMSDevido": "10", "ICMSRecolher": " "})")
            << 6 << 5 << GivenRows { { 2, "Total=2,5" }, { 3, "" }, { 4, "Imposto" }, { 5, "" } }
            << true << false;
        QTest::newRow("the last of a key twice counts")
            << QByteArray(R"({"Itens": [{"Total": "7", "Total": "", "Imposto": "1"}],
                 "ICMSRecolher": "1"})")
            << 2 << 1 << GivenRows { { 1, "Imposto" } } << false << true;
        // The refused first Unitario is overwritten by the valid second one, so the load succeeds.
        QTest::newRow("a refused value given again: the last counts")
            << QByteArray(R"({"Itens": [{"Unitario": "17,45gerante", "Unidade": "UN",
                 "Unitario": "6,35", "Imposto": "1"}]})")
            << 2 << 1 << GivenRows { { 1, "Imposto" } } << false << false;
        // The second Itens replaces the first wholly: its refused Tipo is not told, and three
        // items give way to one.
        QTest::newRow("Itens twice: the second, whatever the first refused")
            << QByteArray(R"({"Itens": [{"Tipo": "abc"}], "Itens": [{"Total": "1"}]})") << 2 << 1
            << GivenRows { { 1, "Total=1" } } << false << false;
        QTest::newRow("Itens twice: the second")
            << QByteArray(R"({"Itens": [{}, {}, {}], "Itens": [{"Total": "1"}]})") << 2 << 1
            << GivenRows { { 1, "Total=1" } } << false << false;
    }

    void givenValuesAreRecordedPerItem()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, rows);
        QFETCH(int, itemRows);
        QFETCH(GivenRows, toValue);
        QFETCH(bool, icmsDevido);
        QFETCH(bool, icmsRecolher);
        Load load;
        const Result<DeclarationJsonLoader::Given> given = load(json);
        // Shows the loader's message when it fails, so a failing row says why.
        QVERIFY2(given, qPrintable(given ? QString() : given.message()));
        QCOMPARE(load.window.Grade().Rows(), rows);
        QCOMPARE(given->itemRows, itemRows);
        QCOMPARE(givenRows(*given), toValue);
        QCOMPARE(given->icmsDevido, icmsDevido);
        QCOMPARE(given->icmsRecolher, icmsRecolher);
    }

    /// Where a \u escape stands decides whether the fast reader reads the file alone, gives
    /// up at once, or gives up after thousands of items: the window comes out the same.
    void fillsTheWindowAsTheDocumentReaderDoes_data()
    {
        QTest::addColumn<QByteArray>("nome");
        QTest::addColumn<int>("escapedItem"); // -1: none
        QTest::newRow("no \\u escape") << QByteArray("Mercearia S\xc3\xa3o Jo\xc3\xa3o") << -1;
        QTest::newRow("\\u escapes in the fields")
            << QByteArray("Mercearia S\\u00e3o Jo\\u00e3o") << -1;
        QTest::newRow("a \\u escape near the last item")
            << QByteArray("Mercearia S\xc3\xa3o Jo\xc3\xa3o") << 2990;
    }

    /// A declaration of some thousands of items, read in many chunks, fills the window as
    /// the whole-document reader does: every text through its cell's format, absent keys as
    /// the cell's default, accents and escapes across the chunks' edges.
    void fillsTheWindowAsTheDocumentReaderDoes()
    {
        QFETCH(QByteArray, nome);
        QFETCH(int, escapedItem);
        // Every third item (i % 3 == 0) lacks Unidade and Tipo, and every fifth lacks Total and
        // PerICMS, so cell defaults are compared too. Quantidade runs from 1.100,125 to 1.999,125.
        QByteArray json = "{\"CNPJ\": \"12.345.678/0001-95\", \"Nome\": \"" + nome
            + "\",\n"
              "    \"Data\": \"31/12/2025\", \"SaldoCredor\": \"1.234,5\", \"Itens\": [";
        constexpr int Items = 3000;
        for (int i = 0; i < Items; ++i) {
            json += i == 0 ? "\n" : ",\n";
            json += "{\"Codigo\": \"P" + QByteArray::number(i) + "\", \"Descricao\": \"A"
                + (i == escapedItem ? "\\u00e7" : "\xc3\xa7")
                + "\xc3\xba"
                  "car \\\"refinado\\\" n\xc2\xba "
                + QByteArray::number(i % 97) + "\"";
            if (i % 3 != 0)
                json += ", \"Unidade\": \"PCT\", \"Tipo\": \"" + QByteArray::number(i % 3) + "\"";
            json += ", \"Quantidade\": \"1." + QByteArray::number(100 + i % 900)
                + ",125\", \"Unitario\": \"12,5\"";
            if (i % 5 != 0)
                json += ", \"Total\": \"12.501,56\", \"PerICMS\": \"18\"";
            json += "}";
        }
        json += "]}";
        // Keeps the document above 262144 bytes (4 x 65536), large enough to be read in many
        // chunks.
        QVERIFY(json.size() > 4 * 65536);

        Load streamed;
        const Result<DeclarationJsonLoader::Given> given = streamed(json);
        QVERIFY2(given, qPrintable(given ? QString() : given.message()));
        QVERIFY(streamed.window.Grade().Redraw());

        // The reference: the same bytes parsed whole and applied to a second window.
        RecordingHostServices host;
        Cat44WindowModel whole(host);
        const Result<DeclarationJsonDocument> document = DeclarationJsonDocument::parse(json);
        QVERIFY(document);
        QVERIFY(document->applyTo(whole));

        // The grade has the 3000 items plus the one extra row it always counts.
        QCOMPARE(streamed.window.Grade().Rows(), Items + 1);
        const StockDeclaration expected = whole.declaration();
        const StockDeclaration actual = streamed.window.declaration();
        QCOMPARE(actual.header, expected.header);
        QCOMPARE(actual.totals, expected.totals);
        for (qsizetype i = 0; i < expected.items.size(); ++i) {
            for (StockColumn c : StockColumns)
                QCOMPARE(actual.items.at(i).text(c), expected.items.at(i).text(c));
        }
        // Item 1 (1 % 97 = 1, never the escaped item in the data rows) shows the escaped quotes
        // read back as plain quotes.
        QCOMPARE(actual.items.at(1).text(StockColumn::Descricao),
            QStringLiteral("Açúcar \"refinado\" nº 1"));
        // Every item is listed, both the fifth ones without a Total and those that give one.
        QCOMPARE(given->rowsToValue.size(), std::size_t(Items)); // no item gives its Imposto
    }
};

QTEST_GUILESS_MAIN(tst_DeclarationJsonLoader)
#include "tst_declarationjsonloader.moc"
