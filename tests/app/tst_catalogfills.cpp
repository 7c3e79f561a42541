// The catalogue's rules without a window: a known CNPJ fills the header, the firms remembered
// and chosen, a known code fills its row, a product put into the grid, the grid's products
// stored; and a window without a catalogue. A real SQLite catalogue in a temporary folder.

#include "Cat44WindowModel.h"
#include "CatalogDatabase.h"
#include "CatalogSession.h"
#include "FirmFill.h"
#include "FirmRegistry.h"
#include "ProductCatalog.h"
#include "ProductFill.h"
#include "StockColumn.h"

#include "AnsweringDeskDialogs.h"
#include "OrvGrade1Model.h"
#include "OrvTextModel.h"
#include "RecordingHostServices.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

namespace {

const CatalogFirm Esquina { u"11222333000181"_qs, u"110042490114"_qs, u"LOJA D'ESQUINA"_qs, u""_qs,
    u""_qs };
const CatalogFirm Alfa { u"12ABC34501DE35"_qs, u"114814878119"_qs, u"ATACADO ALFA"_qs,
    u"/tmp/a.txt"_qs, u"2026-01-02T10:00:00Z"_qs };

/// The window's model and the catalogue's rules over a sample catalogue with two firms.
struct Fills
{
    // Each step runs only if the one before succeeded, so ok is false if opening, building the
    // sample or storing either firm fails; every test checks ok before using the catalogue. The
    // session gets the connection either way.
    Fills()
    {
        db = QSqlDatabase::addDatabase(u"QSQLITE"_qs, connectionName);
        db.setDatabaseName(dir.filePath(u"catalogo.sqlite"_qs));
        ok = db.open() && CatalogDatabase::createSample(db).ok()
            && FirmRegistry(db).remember(Esquina).ok() && FirmRegistry(db).remember(Alfa).ok();
        session.use(db);
    }
    // The session is closed and the handle is reset before removeDatabase, because Qt warns that a
    // connection is still in use while any QSqlDatabase copy of it remains.
    ~Fills()
    {
        session.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
    }

    // Cells are addressed by the column's name rather than a fixed index, so the tests follow
    // whatever order the grid's columns have.
    QString cell(int row, StockColumn c) { return grid().TextMatrix(row, stockColumnName(c)); }
    void setCell(int row, StockColumn c, const QString &text)
    {
        grid().setTextMatrix(row, stockColumnName(c), text);
    }
    // codeTyped takes a column index, as a grid edit would report it, so the tests look that index
    // up by name.
    int column(StockColumn c) { return grid().BuscaColuna(stockColumnName(c)); }
    OrvGrade1Model &grid() { return window.Grade(); }
    // Same order as the comparison in chosenFirmFillsTheHeader: CNPJ, inscription, name.
    QStringList header()
    {
        return { window.txtCNPJ().Text(), window.txtInscricao().Text(), window.txtNome().Text() };
    }

    // Members are built in declaration order. The window needs dir, and the session and both fills
    // need the host, window and dialogs, so these lines must keep this order.
    const QString connectionName = u"tst_catalogfills"_qs;
    QTemporaryDir dir;
    QSqlDatabase db;
    bool ok = false;
    RecordingHostServices host;
    AnsweringDeskDialogs dialogs;
    Cat44WindowModel window { host, dir.path() };
    CatalogSession session { host };
    FirmFill firms { session, window, host, dialogs };
    ProductFill products { session, window, host };
};

} // namespace

// Each slot builds its own Fills, so no test sees another's database, grid or recorded messages.
class tst_CatalogFills : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void knownCnpjFillsAnUntouchedHeader_data()
    {
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<QString>("nome"); ///< typed before the CNPJ is left
        QTest::addColumn<bool>("filled");
        // The formatted CNPJ still fills, so punctuation is ignored. The incomplete row has one
        // digit too few, and a typed name blocks the fill even for a known firm.
        QTest::newRow("known, header empty") << "11.222.333/0001-81"
                                             << "" << true;
        QTest::newRow("known, alphanumeric") << "12ABC34501DE35"
                                             << "" << true;
        QTest::newRow("known, a name typed") << "11222333000181"
                                             << "MINHA LOJA" << false;
        QTest::newRow("unknown") << "11444777000161"
                                 << "" << false;
        QTest::newRow("incomplete") << "1122233300018"
                                    << "" << false;
    }
    void knownCnpjFillsAnUntouchedHeader()
    {
        QFETCH(QString, cnpj);
        QFETCH(QString, nome);
        QFETCH(bool, filled);
        Fills f;
        QVERIFY(f.ok);
        // Kept so the unfilled rows can check that the inscription is left exactly as the window
        // began.
        const QString inscricao = f.window.txtInscricao().Text(); // as the window starts it
        f.window.txtCNPJ().setText(cnpj);
        f.window.txtNome().setText(nome);
        QCOMPARE(f.firms.fillKnownFirm(), filled);
        // Only the alphanumeric row names Alfa. For rows that do not fill, known is never
        // compared.
        const CatalogFirm &known = cnpj.startsWith(u"12") ? Alfa : Esquina;
        QCOMPARE(f.window.txtNome().Text(), filled ? known.nome : nome);
        QCOMPARE(f.window.txtInscricao().Text(), filled ? known.inscricao : inscricao);
        // Neither a fill nor a failed lookup shows a message to the clerk.
        QCOMPARE(f.host.messages, QStringList());
    }

    void chosenFirmFillsTheHeader_data()
    {
        QTest::addColumn<QString>("typedNome"); ///< in the header before the choice
        // When choice is -1, dialogs.firm is never set, which the answering dialogs treat as a
        // cancel.
        QTest::addColumn<int>("choice"); ///< -1: the clerk cancels
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("filled");
        // A question is asked only when a name is already typed, and the answer decides whether
        // the choice replaces the header.
        QTest::newRow("empty header") << "" << 1 << QList<bool>() << 0 << true;
        QTest::newRow("typed, replaced") << "OUTRA" << 1 << QList<bool> { true } << 1 << true;
        QTest::newRow("typed, kept") << "OUTRA" << 1 << QList<bool> { false } << 1 << false;
        QTest::newRow("cancelled") << "" << -1 << QList<bool>() << 0 << false;
    }
    void chosenFirmFillsTheHeader()
    {
        QFETCH(QString, typedNome);
        QFETCH(int, choice);
        QFETCH(QList<bool>, answers);
        QFETCH(int, questions);
        QFETCH(bool, filled);
        Fills f;
        QVERIFY(f.ok);
        const QStringList before = f.header();
        f.window.txtNome().setText(typedNome);
        f.host.answers = answers;
        if (choice >= 0)
            f.dialogs.firm = choice;
        QCOMPARE(f.firms.chooseFirm(), filled);
        // The dialog is offered once, with both firms stored by the constructor.
        QCOMPARE(f.dialogs.firmsOffered.size(), 1);
        QCOMPARE(f.dialogs.firmsOffered.front().size(), 2);
        QCOMPARE(f.host.questions.size(), questions);
        // With choice -1, QList::value returns a default-built firm. That value is used only when
        // filled is true, and no cancelled row has filled set.
        const CatalogFirm chosen = f.dialogs.firmsOffered.front().value(choice);
        QCOMPARE(f.header(),
            filled ? QStringList({ chosen.cnpj, chosen.inscricao, chosen.nome })
                   : QStringList({ before.at(0), before.at(1), typedNome }));
    }

    void writtenFileIsRememberedWithItsFirm()
    {
        Fills f;
        QVERIFY(f.ok);
        f.window.txtCNPJ().setText(u"11444777000161"_qs);
        f.window.txtNome().setText(u"NOVA LOJA"_qs);
        // The time is given in UTC so that the stored text does not depend on the machine's zone.
        const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC);
        f.firms.rememberFirm(f.dir.filePath(u"estoque.txt"_qs), when);
        const auto found = FirmRegistry(f.db).find(u"11444777000161"_qs);
        QVERIFY(found.ok() && found->has_value());
        QCOMPARE((*found)->nome, u"NOVA LOJA"_qs);
        QCOMPARE((*found)->lastFile, f.dir.filePath(u"estoque.txt"_qs));
        // writtenAt is kept as ISO text to the second, with a trailing Z for UTC.
        QCOMPARE((*found)->writtenAt, u"2026-03-04T05:06:07Z"_qs);
    }

    void codeTypedFillsOnlyAnOtherwiseEmptyRow_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("descricao"); ///< typed in the row before the code
        QTest::addColumn<bool>("filled");
        // Code 6 is in the sample catalogue and 999 is not. A typed description or a blank code
        // leaves the row alone.
        QTest::newRow("known code, empty row") << "6"
                                               << "" << true;
        QTest::newRow("unknown code") << "999"
                                      << "" << false;
        QTest::newRow("a description typed") << "6"
                                             << "MEU FEIJÃO" << false;
        QTest::newRow("blank code") << " "
                                    << "" << false;
    }
    void codeTypedFillsOnlyAnOtherwiseEmptyRow()
    {
        QFETCH(QString, code);
        QFETCH(QString, descricao);
        QFETCH(bool, filled);
        Fills f;
        QVERIFY(f.ok);
        f.setCell(1, StockColumn::Descricao, descricao);
        // The code is set after the description, as a clerk would fill the row, so a typed
        // description is already there when codeTyped looks.
        f.setCell(1, StockColumn::Codigo, code);
        // An edit of another column is no code typed.
        QVERIFY(!f.products.codeTyped(1, f.column(StockColumn::Quantidade)));
        QCOMPARE(f.cell(1, StockColumn::Descricao), descricao);
        // Only an edit in the code column looks the code up, and it returns whether the row was
        // filled.
        QCOMPARE(f.products.codeTyped(1, f.column(StockColumn::Codigo)), filled);
        QCOMPARE(f.cell(1, StockColumn::Descricao), filled ? u"FEIJÃO CARIOCA 1KG"_qs : descricao);
        // Filling writes the description but leaves the typed code as it was.
        QCOMPARE(f.cell(1, StockColumn::Codigo), code);
    }

    void takenProductGoesToTheCurrentEmptyRowOrANewOne()
    {
        Fills f;
        QVERIFY(f.ok);
        // The test starts on another tab to show that takeProduct brings the window back to tab 0.
        f.window.setTab(1);
        QCOMPARE(f.products.takeProduct(u"4"_qs), std::optional<int>(1));
        QCOMPARE(f.cell(1, StockColumn::Descricao), u"CAFÉ TORRADO E MOÍDO 500G"_qs);
        QCOMPARE(f.window.Tab(), 0);
        // Row 1 is now filled, so the second product adds row 2 instead of overwriting it. The
        // returned optional holds the row used.
        QCOMPARE(f.products.takeProduct(u"6"_qs), std::optional<int>(2));
        QCOMPARE(f.cell(2, StockColumn::Descricao), u"FEIJÃO CARIOCA 1KG"_qs);
        QCOMPARE(f.cell(1, StockColumn::Codigo), u"4"_qs);
        // An unknown code returns nullopt and adds no row, so the grid stays at three rows.
        QCOMPARE(f.products.takeProduct(u"999"_qs), std::nullopt);
        QCOMPARE(f.grid().Rows(), 3);
        QCOMPARE(f.host.messages, QStringList());
    }

    void gridProductsAreStored()
    {
        Fills f;
        QVERIFY(f.ok);
        // An empty grid stores nothing, returns false and tells the clerk why.
        QVERIFY(!f.products.storeGridProducts());
        QCOMPARE(f.host.messages,
            QStringList({ u"Nenhum item com código para gravar no catálogo."_qs }));
        // Code 77 is not in the sample and will be added. Code 6 is, so its description will be
        // updated.
        f.setCell(1, StockColumn::Codigo, u"77"_qs);
        f.setCell(1, StockColumn::Descricao, u"GUARANÁ 2L"_qs);
        f.setCell(1, StockColumn::Unidade, u"UN"_qs);
        // Row 2 must exist before its cells can be written.
        f.grid().setRows(3);
        f.setCell(2, StockColumn::Codigo, u"6"_qs);
        f.setCell(2, StockColumn::Descricao, u"FEIJÃO PRETO 1KG"_qs);
        f.setCell(2, StockColumn::Unidade, u"KG"_qs);
        // Cleared so that the next comparison sees only the summary of the store.
        f.host.messages.clear();
        QVERIFY(f.products.storeGridProducts());
        QCOMPARE(
            f.host.messages, QStringList({ u"Catálogo: 1 produto incluído e 1 atualizado."_qs }));
        const auto stored = ProductCatalog(f.db).find(u"6"_qs);
        QVERIFY(stored.ok() && stored->has_value());
        QCOMPARE((*stored)->descricao, u"FEIJÃO PRETO 1KG"_qs);
    }

    void withoutACatalogueCommandsSayWhyAndFillsDoNothing()
    {
        Fills f;
        QVERIFY(f.ok);
        // Closing the session leaves the window without a catalogue, as when opening the database
        // fails.
        f.session.close();
        QStringList notes;
        connect(&f.session, &CatalogSession::note, this,
            [&notes](const QString &text, int) { notes << text; });
        // failed emits its text as a note, prefixed with the no-catalogue phrase.
        f.session.failed(u"Banco de dados não encontrado: /nao/existe.sqlite"_qs);
        QCOMPARE(notes,
            QStringList({ u"Sem catálogo de produtos: Banco de dados não encontrado: "
                          "/nao/existe.sqlite"_qs }));
        f.window.txtCNPJ().setText(Esquina.cnpj);
        QVERIFY(!f.firms.fillKnownFirm());
        f.setCell(1, StockColumn::Codigo, u"6"_qs);
        QVERIFY(!f.products.codeTyped(1, f.column(StockColumn::Codigo)));
        QCOMPARE(f.host.messages, QStringList()); // no box while typing

        // Each explicit command shows a box, which gives three messages in all. The first is the
        // recorded failure text.
        QVERIFY(!f.firms.chooseFirm());
        QVERIFY(!f.products.takeProduct(u"6"_qs));
        QVERIFY(!f.products.storeGridProducts());
        QCOMPARE(f.host.messages.size(), 3);
        QCOMPARE(f.host.messages.front(), f.session.failure());
        // While the catalogue is still connecting, a command reports that instead, and no firm
        // list is offered.
        f.session.setConnecting(true);
        QVERIFY(!f.firms.chooseFirm());
        QCOMPARE(f.host.messages.back(), CatalogSession::stillOpeningMessage());
        QVERIFY(f.dialogs.firmsOffered.isEmpty());
        // No check follows, so the test only requires that remembering a firm without a catalogue
        // returns.
        f.firms.rememberFirm(f.dir.filePath(u"estoque.txt"_qs)); // nothing to keep it in
    }
};

// The tests run under QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_CatalogFills)
#include "tst_catalogfills.moc"
