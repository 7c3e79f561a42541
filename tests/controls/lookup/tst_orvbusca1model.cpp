/*
 * Tests OrvBusca1Model, a lookup field that finds one record of a table either by the start of a
 * name or by a code, with data rows for SQLite and PostgreSQL. Each test builds a LookupFixture,
 * which wires the model to recording doubles for the host, the result list, the view and the
 * control resolver, fills the table produto and logs every event the model raises. The test then
 * calls a search, Refresh or Valido, and compares the model's state with what the doubles
 * recorded. The cases cover single matches, lists, records not found, cancelled choices, the count
 * limits before a list is shown, failed queries, and texts shaped like SQL that must stay values.
 */
#include "../../sql/TestDatabases.h"
#include "LookupTestDoubles.h"
#include "OrvBusca1Model.h"
#include "RecordingHostServices.h"

#include <QtTest>

namespace {

// Carriage return (character 13), which joins the lines of the multi-line messages and questions
// the host receives.
const QChar CR(13);

/// A lookup field over the table produto of a test database, with every collaborator
/// recorded, and the events it raised.
struct LookupFixture
{
    // Gives the model every collaborator and the table, key and list column, then connects to the
    // database before any test runs a search.
    explicit LookupFixture(TestDatabases::TestDatabase &database)
        : db(database)
        , field(host)
    {
        // The fake list records what it is asked to show and returns the row in chosenRow, so a
        // test can choose from a list or cancel it without user input.
        field.setResultList(&list);
        field.setView(&view);
        field.setControlResolver(&resolver);
        field.setTabela(QStringLiteral("Produto"));
        field.setQor_NomeID(QStringLiteral("Codigo"));
        field.setQor_CampoLista(QStringLiteral("Descricao"));
        field.Conectar(db.connection());
        // Each before-event passes Cancel by reference. A direct connection runs the handler
        // inside the emit, so the value written here is set before the model reads it back; a
        // queued handler would run too late.
        QObject::connect(
            &field, &OrvBusca1Model::AntesDeBuscar, &field,
            [this](bool &Cancel) {
                events << QStringLiteral("AntesDeBuscar");
                Cancel = cancel;
            },
            Qt::DirectConnection);
        QObject::connect(
            &field, &OrvBusca1Model::AntesDeBuscarID, &field,
            [this](bool &Cancel) {
                events << QStringLiteral("AntesDeBuscarID");
                Cancel = cancel;
            },
            Qt::DirectConnection);
        QObject::connect(
            &field, &OrvBusca1Model::AntesDoRefresh, &field,
            [this](bool &Cancel) {
                events << QStringLiteral("AntesDoRefresh");
                Cancel = cancel;
            },
            Qt::DirectConnection);
        QObject::connect(
            &field, &OrvBusca1Model::AposLeitura, &field,
            [this] { events << QStringLiteral("AposLeitura"); }, Qt::DirectConnection);
        // KeyAscii is logged as a number, so the Enter key the model simulates after a single
        // match shows up as "KeyPress 13".
        QObject::connect(
            &field, &OrvBusca1Model::KeyPress, &field,
            [this](int &KeyAscii) { events << QStringLiteral("KeyPress %1").arg(KeyAscii); },
            Qt::DirectConnection);
    }

    /// produto: codigo, descricao, grupo, preco (Null for ACUCAR).
    bool createProducts()
    {
        // The && chain stops at the first failed step and returns false, which the fixture macro
        // reports with the database's last error. Dropping the table first gives every test the
        // same four rows, whatever an earlier test inserted.
        return db.exec(QStringLiteral("DROP TABLE IF EXISTS produto"))
            && db.exec(QStringLiteral(
                "CREATE TABLE produto (codigo INTEGER PRIMARY KEY, descricao VARCHAR(60), "
                "grupo INTEGER, preco DOUBLE PRECISION)"))
            && db.insertRows(QStringLiteral("produto"), { "codigo", "descricao", "grupo", "preco" },
                { { 1, "CAFE", 10, 12.5 }, { 2, "ACUCAR", 10, QVariant() },
                    { 3, "ARROZ", 20, 7.25 }, { 4, "FEIJAO", 20, 9.0 } });
    }

    /// `count` records NOME1... in the table produto.
    bool createManyProducts(int count)
    {
        // The recursive query counts i from 1 to count and inserts one row per step with codigo i
        // and descricao 'NOME' || i. For count 3 that gives NOME1, NOME2 and NOME3, with grupo and
        // preco left Null.
        return db.exec(QStringLiteral("DROP TABLE IF EXISTS produto"))
            && db.exec(QStringLiteral(
                "CREATE TABLE produto (codigo INTEGER PRIMARY KEY, descricao VARCHAR(60), "
                "grupo INTEGER, preco DOUBLE PRECISION)"))
            && db.exec(QStringLiteral(
                "INSERT INTO produto (codigo, descricao) WITH RECURSIVE n(i) AS (SELECT 1 "
                "UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT i, 'NOME' || i FROM n")
                           .arg(count));
    }

    TestDatabases::TestDatabase &db;
    // Declared before field, so host is already constructed when the initializer list passes it to
    // the model's constructor.
    RecordingHostServices host;
    FakeResultList list;
    RecordingFieldView view;
    TableControlResolver resolver;
    OrvBusca1Model field;
    // The events in the order they were raised; tests compare the whole list, so an extra or
    // missing event fails them.
    QStringList events;
    // Copied into Cancel by each of the three before-event handlers; true stops the operation.
    bool cancel = false;
};

// The macro must declare `database`, since the tests use that name after it. It then builds the
// fixture over it and fails the test at once if the products cannot be created.
#define CAT44_LOOKUP_FIXTURE(f)                                                                    \
    CAT44_OPEN_TEST_DATABASE(database);                                                            \
    LookupFixture f(database);                                                                     \
    QVERIFY2(f.createProducts(), qPrintable(database.lastError()))

} // namespace

// Each test with a _data twin runs once per data row; every test body builds its own fixture and
// database.
class tst_OrvBusca1Model : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---------------------------------------------------------------- name search

    void nameSearchTakesTheSingleRecord_data() { TestDatabases::addRows(); }
    // "caf" matches only CAFE, so no list is shown. The model takes the record directly, simulates
    // Enter (the KeyPress with 13) and moves focus once.
    void nameSearchTakesTheSingleRecord()
    {
        CAT44_LOOKUP_FIXTURE(f);
        QSignalSpy reports(&f.field, &OrvBusca1Model::PropertyChanged);
        f.field.setNameText(QStringLiteral("caf")); // typed in lower case, sent in upper case
        f.field.BuscaPorNome();

        QCOMPARE(f.host.messages, QStringList());
        QVERIFY(!f.field.NotFound());
        QCOMPARE(f.field.Text(), QStringLiteral("CAFE"));
        QCOMPARE(f.field.Id().toInt(), 1);
        // Id keeps the type the database returned for codigo, unlike the code search, where Id is
        // the typed text.
        QVERIFY(
            f.field.Id().metaType().id() != QMetaType::QString); // the database value, not a text
        QCOMPARE(f.field.codeText(), QStringLiteral("1"));
        QCOMPARE(f.field.Fields(QStringLiteral("descricao")), QVariant(QStringLiteral("CAFE")));
        // The lookup by field name is checked in both cases: either spelling of the column reads
        // the same value.
        QCOMPARE(f.field.Fields(QStringLiteral("DESCRICAO")), QVariant(QStringLiteral("CAFE")));
        QCOMPARE(f.events, QStringList({ "AntesDeBuscar", "KeyPress 13", "AposLeitura" }));
        QCOMPARE(f.list.shown, 0);
        // EnterToTab with the search button shown: the button is disabled around one Tab.
        QCOMPARE(f.view.calls, QStringList({ "disableButton", "enableButton" }));
        QCOMPARE(f.host.focusMoves, QList<bool> { true });
        QVERIFY(!f.host.isBusy());
        // The first two property reports are checked in order: Text changes before ID.
        QVERIFY(reports.count() >= 2);
        QCOMPARE(reports.at(0).at(0).toString(), QStringLiteral("Text"));
        QCOMPARE(reports.at(1).at(0).toString(), QStringLiteral("ID"));
    }

    void nameSearchChoosesFromTheList_data() { TestDatabases::addRows(); }
    // "A" matches the beginnings of ACUCAR and ARROZ, not CAFE or FEIJAO. chosenRow counts from 1,
    // since 0 means a cancelled list, so 2 picks ARROZ.
    void nameSearchChoosesFromTheList()
    {
        CAT44_LOOKUP_FIXTURE(f);
        f.list.chosenRow = 2;
        f.field.setNameText(QStringLiteral("A"));
        f.field.BuscaPorNome();

        QCOMPARE(f.list.shown, 1);
        QCOMPARE(f.list.lastPositioning, LookupResultList::Positioning::NameSearch);
        QCOMPARE(f.list.rows, QList<QStringList>({ { "ACUCAR", "2" }, { "ARROZ", "3" } }));
        // The chosen row is re-read through the code template.
        QCOMPARE(f.field.Id(), QVariant(QStringLiteral("3")));
        QCOMPARE(f.field.Text(), QStringLiteral("ARROZ"));
        QCOMPARE(f.field.Fields(QStringLiteral("Codigo")).toInt(), 3);
        // A choice made from the list raises no KeyPress and moves no focus, unlike the path with
        // a single match.
        QCOMPARE(f.events,
            QStringList({ "AntesDeBuscar", "AposLeitura" })); // no KeyPress, no focus move
        QVERIFY(f.host.focusMoves.isEmpty());
        QCOMPARE(f.list.unloads, 1);
        // The list-all flag is put back to "0" after the list closes.
        QCOMPARE(f.field.listAllFlag(), QStringLiteral("0"));
        QVERIFY(!f.field.NotFound());
    }

    // A cancelled list puts back the name saved by the list-all button only when that button
    // started the search; a typed search keeps the typed text.
    void cancelledList_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("listed");
        QTest::addColumn<QString>("nameAfter");
        for (const QString &driver : { QStringLiteral("QSQLITE"), QStringLiteral("QPSQL") }) {
            const char *db = driver == QLatin1String("QPSQL") ? "postgresql" : "sqlite";
            QTest::addRow("%s:typed", db) << driver << "0"
                                          << "A" << 2 << "A";
            // An empty name with the flag at "1" lists all four products and puts the saved name
            // back. The next row shows that even one match ("CAF") goes through the list while the
            // flag is "1".
            QTest::addRow("%s:list all", db) << driver << "1"
                                             << "" << 4 << "SALVO";
            QTest::addRow("%s:list all single record", db) << driver << "1"
                                                           << "CAF" << 1 << "SALVO";
        }
    }
    // chosenRow is not set, so the fake list returns no choice, and every row expects the search
    // to end as cancelled.
    void cancelledList()
    {
        QFETCH(QString, flag);
        QFETCH(QString, typed);
        QFETCH(int, listed);
        QFETCH(QString, nameAfter);
        CAT44_LOOKUP_FIXTURE(f);
        f.field.setSavedNameText(QStringLiteral("SALVO"));
        f.field.setListAllFlag(flag);
        f.field.setNameText(typed);
        f.field.BuscaPorNome();

        QCOMPARE(f.list.shown, 1);
        QCOMPARE(f.list.rows.size(), listed);
        QCOMPARE(f.list.unloads, 1);
        QCOMPARE(f.field.Text(), nameAfter);
        QCOMPARE(f.field.listAllFlag(), QStringLiteral("0"));
        QVERIFY(!f.events.contains(QStringLiteral("AposLeitura")));
        QVERIFY(!f.field.NotFound());
    }

    void nameSearchFindsNothing_data() { TestDatabases::addRows(); }
    // The first search loads CAFE so the failing search that follows has an earlier record to
    // leave in place.
    void nameSearchFindsNothing()
    {
        CAT44_LOOKUP_FIXTURE(f);
        f.field.setNameText(QStringLiteral("caf"));
        f.field.BuscaPorNome();
        QCOMPARE(f.field.Fields(QStringLiteral("codigo")).toInt(), 1);

        f.field.setNameText(QStringLiteral("XYZ"));
        f.field.BuscaPorNome();
        QCOMPARE(f.host.messages, QStringList { QStringLiteral("Não encontrado!") });
        QVERIFY(f.field.NotFound());
        QCOMPARE(f.field.Text(), QStringLiteral("XYZ"));
        // mid(2) skips the disableButton and enableButton calls of the first search; a search that
        // finds nothing selects the name box and gives it focus.
        QCOMPARE(f.view.calls.mid(2), QStringList({ "selectName", "focusName" }));
        // The record read before stays readable.
        QCOMPARE(f.field.Fields(QStringLiteral("codigo")).toInt(), 1);
        QVERIFY(!f.host.isBusy());
    }

    // The rows set the limits: up to 1000 records list without a question, 1001 to 32766 ask first
    // and list only on a yes, and 32767 are refused with a message and no question.
    void nameSearchLimits_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("listed");
        QTest::addColumn<bool>("notFound");
        for (const QString &driver : { QStringLiteral("QSQLITE"), QStringLiteral("QPSQL") }) {
            const char *db = driver == QLatin1String("QPSQL") ? "postgresql" : "sqlite";
            QTest::addRow("%s:1000 no question", db)
                << driver << 1000 << true << 0 << 1000 << false;
            QTest::addRow("%s:1001 yes", db) << driver << 1001 << true << 1 << 1001 << false;
            // Answering no to the question lists nothing and leaves NotFound set, the same as a
            // search that finds no record.
            QTest::addRow("%s:1001 no", db) << driver << 1001 << false << 1 << 0 << true;
            QTest::addRow("%s:32766 yes", db) << driver << 32766 << true << 1 << 32766 << false;
            QTest::addRow("%s:32767 refused", db) << driver << 32767 << true << 0 << 0 << true;
        }
    }
    void nameSearchLimits()
    {
        QFETCH(int, records);
        QFETCH(bool, answer);
        QFETCH(int, questions);
        QFETCH(int, listed);
        QFETCH(bool, notFound);
        CAT44_LOOKUP_FIXTURE(f);
        QVERIFY2(f.createManyProducts(records), qPrintable(database.lastError()));
        f.host.answers = { answer };
        f.field.setListAllFlag(QStringLiteral("1"));
        // The name is never set, so with the list-all flag the search matches every row of the
        // table.
        f.field.BuscaPorNome(); // empty name: every record

        QCOMPARE(f.host.questions.size(), questions);
        if (questions)
            QCOMPARE(f.host.questions.first(),
                QStringLiteral("Existem %1 registros!").arg(records) + CR
                    + QStringLiteral("Deseja realmente apresentar o resultado da busca?"));
        QCOMPARE(f.list.rows.size(), listed);
        QCOMPARE(f.field.NotFound(), notFound);
        // Past 32766 records the host gets the three-line refusal message instead of the question.
        if (records > 32766)
            QCOMPARE(f.host.messages,
                QStringList { QStringLiteral("Existem muitos registros!") + CR
                    + QStringLiteral("Por favor, refine a busca a fim de reduzir") + CR
                    + QStringLiteral("a quantidade de registros retornados.") });
        else
            QCOMPARE(f.host.messages, QStringList());
        QVERIFY(!f.host.isBusy());
    }

    // ---------------------------------------------------------------- code search

    void codeSearchTakesTheSingleRecord_data() { TestDatabases::addRows(); }
    void codeSearchTakesTheSingleRecord()
    {
        CAT44_LOOKUP_FIXTURE(f);
        // With Qor_ExibirBrowse off, the second focus move below steps over the name box.
        f.field.setQor_ExibirBrowse(false);
        f.field.setCodeText(QStringLiteral("2"));
        f.field.BuscaPorCodigo();

        QCOMPARE(f.host.messages, QStringList());
        QCOMPARE(f.field.Id(), QVariant(QStringLiteral("2"))); // the typed text
        QCOMPARE(f.field.Text(), QStringLiteral("ACUCAR"));
        QCOMPARE(f.events, QStringList({ "AntesDeBuscarID", "KeyPress 13", "AposLeitura" }));
        QCOMPARE(f.host.focusMoves,
            QList<bool>({ true, true })); // the second Tab steps over the name box
        QVERIFY(!f.field.NotFound());
        // A Null column reads as Empty; an unknown field as Empty.
        QVERIFY(!f.field.Fields(QStringLiteral("preco")).isValid());
        QVERIFY(!f.field.Fields(QStringLiteral("nada")).isValid());
    }

    void codeSearchBlankRunsNothing_data() { TestDatabases::addRows(); }
    void codeSearchBlankRunsNothing()
    {
        CAT44_LOOKUP_FIXTURE(f);
        // The template would fail if it ran, so the empty message list and the lack of any busy
        // change show that a blank code stops right after the event.
        f.field.setQor_SQLID(QStringLiteral("this would fail"));
        f.field.setCodeText(QStringLiteral("   "));
        f.field.BuscaPorCodigo();
        QCOMPARE(f.events, QStringList { QStringLiteral("AntesDeBuscarID") });
        QCOMPARE(f.host.messages, QStringList());
        QVERIFY(f.host.busyChanges.isEmpty());
        QVERIFY(!f.field.Id().isValid());
    }

    void codeSearchFindsNothing_data() { TestDatabases::addRows(); }
    void codeSearchFindsNothing()
    {
        CAT44_LOOKUP_FIXTURE(f);
        f.field.setQor_SQLID(
            QStringLiteral("select #CAMPOLISTA, #NOMEID from #TABELA where descricao = '#2'"));
        // The mask characters are stripped from the typed code: "12.34-5" becomes "12345", which
        // the quoted template compares with descricao and so finds nothing.
        f.field.setFormatoID(QStringLiteral("00.00-0"));
        f.field.setCodeText(QStringLiteral("12.34-5"));
        f.field.BuscaPorCodigo();
        QCOMPARE(f.host.messages, QStringList { QStringLiteral("Não encontrado!") });
        QVERIFY(f.field.NotFound());
        QCOMPARE(f.field.codeText(), QStringLiteral("12345"));
        // On a failed code search only the code box is selected and given focus.
        QCOMPARE(f.view.calls, QStringList({ "selectCode", "focusCode" }));
        QVERIFY(!f.host.isBusy());
    }

    void codeSearchChoosesFromTheList_data() { TestDatabases::addRows(); }
    void codeSearchChoosesFromTheList()
    {
        CAT44_LOOKUP_FIXTURE(f);
        // A code template on the group: two records share group 20.
        f.field.setQor_SQLID(QStringLiteral(
            "select #CAMPOLISTA, #NOMEID from #TABELA where grupo = #2 or #NOMEID = #2 "
            "order by #NOMEID"));
        f.list.chosenRow = 2;
        f.field.setCodeText(QStringLiteral("20"));
        f.field.BuscaPorCodigo();
        QCOMPARE(f.list.lastPositioning, LookupResultList::Positioning::CodeSearch);
        QCOMPARE(f.list.rows, QList<QStringList>({ { "ARROZ", "3" }, { "FEIJAO", "4" } }));
        QCOMPARE(f.field.Id(), QVariant(QStringLiteral("4")));
        QCOMPARE(f.field.Text(), QStringLiteral("FEIJAO"));
        QCOMPARE(f.events, QStringList({ "AntesDeBuscarID", "AposLeitura" }));

        f.events.clear();
        // With the list cancelled, the second search raises only its before-event and keeps
        // FEIJAO. unloads reaches 2 because the list is unloaded after the cancelled search as
        // well as after the chosen one.
        f.list.chosenRow = 0; // cancelled: nothing else changes
        f.field.setCodeText(QStringLiteral("20"));
        f.field.BuscaPorCodigo();
        QCOMPARE(f.field.Text(), QStringLiteral("FEIJAO"));
        QCOMPARE(f.events, QStringList { QStringLiteral("AntesDeBuscarID") });
        QCOMPARE(f.list.unloads, 2);
    }

    // ---------------------------------------------------------------- the events' Cancel

    void cancelStopsTheOperation_data() { TestDatabases::addRows(); }
    // With cancel set, each of the three operations raises its before-event and stops there: no
    // busy state, no message, and Text keeps the typed "CAFE".
    void cancelStopsTheOperation()
    {
        CAT44_LOOKUP_FIXTURE(f);
        f.cancel = true;
        f.field.setNameText(QStringLiteral("CAFE"));
        f.field.setCodeText(QStringLiteral("1"));
        f.field.BuscaPorNome();
        f.field.BuscaPorCodigo();
        // Refresh reads the record for the Id assigned here; cancelling it keeps the typed text
        // instead of the record for 2.
        f.field.setId(2);
        f.field.Refresh();
        QCOMPARE(f.events, QStringList({ "AntesDeBuscar", "AntesDeBuscarID", "AntesDoRefresh" }));
        QCOMPARE(f.field.Text(), QStringLiteral("CAFE"));
        QVERIFY(f.host.busyChanges.isEmpty());
        QVERIFY(f.host.messages.isEmpty());
    }

    // ---------------------------------------------------------------- Refresh and Valido

    void refresh_data() { TestDatabases::addRows(); }
    void refresh()
    {
        CAT44_LOOKUP_FIXTURE(f);
        f.field.setId(3);
        f.field.Refresh();
        QCOMPARE(f.field.Text(), QStringLiteral("ARROZ"));
        QCOMPARE(f.field.codeText(), QStringLiteral("3"));
        QCOMPARE(f.field.Fields(QStringLiteral("codigo")).toInt(), 3);
        QVERIFY(!f.field.NotFound());

        // An Id with no row sets the not-found text and NotFound, and clears the fields before the
        // count, so the earlier codigo 3 is not left readable.
        f.field.setId(99);
        f.field.Refresh();
        QCOMPARE(f.field.Text(), QStringLiteral("*** Não Encontrado ***!"));
        QVERIFY(f.field.NotFound());
        QVERIFY(!f.field.Fields(QStringLiteral("codigo")).isValid()); // emptied before the count
        QCOMPARE(f.events,
            QStringList({ "AntesDoRefresh", "AposLeitura", "AntesDoRefresh", "AposLeitura" }));

        f.events.clear();
        // A Null Id is stored as Empty, and Refresh then reads nothing; only its before-event is
        // raised.
        f.field.setId(Recordset::Null()); // becomes Empty: nothing read
        f.field.Refresh();
        QVERIFY(!f.field.Id().isValid());
        QVERIFY(!Recordset::IsNull(f.field.Id()));
        QCOMPARE(f.events, QStringList { QStringLiteral("AntesDoRefresh") });

        // A failed Refresh writes the failure text into Text and shows no message, unlike the
        // searches, which report failures to the host.
        f.field.setQor_SQLID(QStringLiteral("select nada from lugar_nenhum where x = #2"));
        f.field.setId(1);
        f.field.Refresh();
        QCOMPARE(f.field.Text(), QStringLiteral("Falha na consulta!"));
        QVERIFY(f.host.messages.isEmpty());
        QVERIFY(f.field.NotFound()); // a failed query is no record found

        QVERIFY(!f.host.isBusy());
    }

    void valido_data() { TestDatabases::addRows(); }
    // Valido runs the code template for the current Id without events, messages or busy changes,
    // and never touches NotFound, which stays true from the setter throughout.
    void valido()
    {
        CAT44_LOOKUP_FIXTURE(f);
        f.field.setNotFound(true);
        f.field.setId(4);
        QVERIFY(f.field.Valido());
        QCOMPARE(f.field.Text(), QStringLiteral("FEIJAO"));
        // No record 40 exists, so Valido returns false and clears the fields read for 4.
        f.field.setId(40);
        QVERIFY(!f.field.Valido());
        QVERIFY(!f.field.Fields(QStringLiteral("codigo")).isValid());
        f.field.setId(QVariant());
        QVERIFY(!f.field.Valido());
        f.field.setQor_SQLID(QStringLiteral("select nada from lugar_nenhum"));
        f.field.setId(4);
        QVERIFY(!f.field.Valido());

        QVERIFY(f.events.isEmpty());
        QVERIFY(f.host.messages.isEmpty());
        QVERIFY(f.host.busyChanges.isEmpty());
        QVERIFY(f.field.NotFound()); // left alone
    }

    // ---------------------------------------------------------------- the field map

    void fieldMapIsBuiltOnce_data() { TestDatabases::addRows(); }
    // The name search builds the field map from a statement with two columns. Valido then runs the
    // four-column template, but the map is not rebuilt, so preco reads Empty although ARROZ holds
    // 7.25.
    void fieldMapIsBuiltOnce()
    {
        CAT44_LOOKUP_FIXTURE(f);
        f.field.setQor_SQLID(QStringLiteral(
            "select #CAMPOLISTA, #NOMEID, preco, grupo from #TABELA where #NOMEID = #2"));
        f.field.setNameText(QStringLiteral("ARR"));
        f.field.BuscaPorNome(); // the first statement has two fields
        f.field.setId(3);
        QVERIFY(f.field.Valido());
        QCOMPARE(f.field.Fields(QStringLiteral("descricao")), QVariant(QStringLiteral("ARROZ")));
        QVERIFY(!f.field.Fields(QStringLiteral("preco")).isValid());
    }

    // ---------------------------------------------------------------- failures

    void failedQuery_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<QString>("named"); // a part of the description
        for (const QString &driver : { QStringLiteral("QSQLITE"), QStringLiteral("QPSQL") }) {
            const char *db = driver == QLatin1String("QPSQL") ? "postgresql" : "sqlite";
            // The named column holds a part each message must contain: the bad statement row uses
            // an empty string, which every message contains, and the other rows need the reference
            // that could not be resolved.
            QTest::addRow("%s:bad statement", db)
                << driver << "select nada from lugar_nenhum where x = '#1#2'"
                << "";
            QTest::addRow("%s:missing control", db)
                << driver << "select * from #TABELA where grupo = #(txtNada.Text)"
                << "#(txtNada.Text)";
            QTest::addRow("%s:unknown suffix", db)
                << driver << "select * from #TABELA where grupo = #(txtGrupo.Cor)"
                << "#(txtGrupo.Cor)";
        }
    }
    void failedQuery()
    {
        QFETCH(QString, templateText);
        QFETCH(QString, named);
        CAT44_LOOKUP_FIXTURE(f);
        // Only txtGrupo.Text is known to the resolver, so txtNada fails as a missing control and
        // the .Cor suffix fails as unknown.
        f.resolver.properties.insert(QStringLiteral("txtGrupo.Text"), 10);
        f.field.setQor_Lista_SQL(templateText);
        f.field.setQor_SQLID(templateText);
        f.field.setNameText(QStringLiteral("CAFE"));
        f.field.setCodeText(QStringLiteral("1"));

        f.field.BuscaPorNome();
        QVERIFY(f.field.NotFound());
        f.field.BuscaPorCodigo();
        QVERIFY(f.field.NotFound()); // a failed query is no record found
        f.list.rows = { { "CAFE", "1" } };
        // The list row with code 1 makes SelecionaDaLista(1) run the failing code template, giving
        // the third message.
        f.field.SelecionaDaLista(1);

        QCOMPARE(f.host.messages.size(), 3);
        for (const QString &message : std::as_const(f.host.messages)) {
            QVERIFY2(
                message.startsWith(QStringLiteral("Falha na consulta!") + CR), qPrintable(message));
            // The failure text and CR take 19 characters, so a longer message carries a
            // description after them.
            QVERIFY2(message.size() > 19, qPrintable(message));
            QVERIFY2(message.contains(named), qPrintable(message));
        }
        // A failed name search gives the name box focus and a failed code search the code box; the
        // failure from the list moves no focus.
        QCOMPARE(f.view.calls, QStringList({ "focusName", "focusCode" }));
        QVERIFY(!f.events.contains(QStringLiteral("AposLeitura")));
        QVERIFY(!f.host.isBusy());
        // Still four rows: no failing template changed the table.
        QCOMPARE(database.rowCount(QStringLiteral("produto")), 4);
    }

    // The model never gets a connection, so the name search fails with one message and ends as not
    // found.
    void noConnection()
    {
        RecordingHostServices host;
        OrvBusca1Model field(host);
        field.setNameText(QStringLiteral("X"));
        field.BuscaPorNome();
        QCOMPARE(host.messages.size(), 1);
        QVERIFY(host.messages.first().startsWith(QStringLiteral("Falha na consulta!") + CR));
        QVERIFY(field.NotFound());
    }

    // ---------------------------------------------------------------- injection

    // Texts typed, assigned or pasted into the boxes, and the values of other controls, are
    // data: whatever they hold, the statement does only what its template says.
    void injection_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("payload");
        // True only for payloads the 60-character descricao column can hold; those get the
        // stored-row checks at the end.
        QTest::addColumn<bool>("storable"); // the table can hold it: 60 characters, no NUL
        struct Payload
        {
            const char *name;
            QString text;
            bool storable;
        };
        const QList<Payload> payloads = {
            { "quote or", QStringLiteral("X' OR '1'='1"), true },
            { "drop after a quote", QStringLiteral("'; DROP TABLE produto; --"), true },
            { "number or", QStringLiteral("1 OR 1=1"), true },
            { "drop after a number", QStringLiteral("1; DROP TABLE produto"), true },
            { "escaped quote", QStringLiteral("\\'; DROP TABLE produto; --"), true },
            { "trailing backslash", QStringLiteral("CAFE\\"), true },
            { "double quotes", QStringLiteral("X\" OR \"1\"=\"1"), true },
            { "placeholders inside", QStringLiteral("#1' OR '1'='1 #2 #(txtFiltro.Text) #TABELA"),
                true },
            { "quote in a like literal", QStringLiteral("D'AGUA"), true },
            { "like wildcards and quote", QStringLiteral("%' OR DESCRICAO LIKE '%"), true },
            { "unicode", QStringLiteral("ÇÃO' OR 'á'='á 😀"), true },
            { "nul inside", QStringLiteral("CAFE") + QChar(0) + QStringLiteral("' OR '1'='1"),
                false },
            { "very long", QString(100000, QLatin1Char('A')) + QStringLiteral("' OR '1'='1"),
                false },
        };
        for (const QString &driver : { QStringLiteral("QSQLITE"), QStringLiteral("QPSQL") }) {
            const bool postgres = driver == QLatin1String("QPSQL");
            for (const Payload &payload : payloads)
                QTest::addRow("%s:%s", postgres ? "postgresql" : "sqlite", payload.name)
                    << driver << payload.text << payload.storable;
        }
    }
    void injection()
    {
        QFETCH(QString, payload);
        QFETCH(bool, storable);
        CAT44_LOOKUP_FIXTURE(f);
        const QString table = QStringLiteral("produto");
        const QString quotedCode
            = QStringLiteral("select #CAMPOLISTA, #NOMEID from #TABELA where descricao = '#2'");
        f.field.setQor_SQLID(quotedCode);

        // Typed: the quote substitution turns the quotes into grave accents.
        QString typed;
        // Typing goes through substituteQuote one character at a time, which leaves no apostrophe
        // in the text the boxes receive.
        for (const QChar ch : payload)
            typed += QChar(f.field.substituteQuote(ch.unicode()));
        QVERIFY(!typed.contains(QLatin1Char('\'')));
        f.field.setNameText(typed);
        f.field.BuscaPorNome();
        QVERIFY(f.field.NotFound());
        f.field.setCodeText(typed);
        f.field.BuscaPorCodigo();
        QVERIFY(f.field.NotFound());

        // Assigned and pasted texts are not filtered: they still stay values.
        f.field.setText(payload);
        f.field.BuscaPorNome();
        QVERIFY(f.field.NotFound());
        f.field.setNameText(payload);
        f.field.BuscaPorNome();
        QVERIFY(f.field.NotFound());
        f.field.setCodeText(payload);
        f.field.BuscaPorCodigo();
        QVERIFY(f.field.NotFound());
        // An Id set by the host from the raw payload must find no row, both through Refresh and
        // through Valido.
        f.field.setId(payload); // assigned by the host, then re-read
        f.field.Refresh();
        QVERIFY(f.field.NotFound());
        QVERIFY(!f.field.Valido());

        // The default code template has the code outside quotes: nothing is found (or, on
        // PostgreSQL, the text is refused as a number).
        f.events.clear();
        // With the code outside quotes, either no row matches or PostgreSQL rejects the text as a
        // number; the test only needs no record to be read.
        f.field.setQor_SQLID(OrvBusca1Model::defaultSQLID());
        f.field.setCodeText(payload);
        f.field.BuscaPorCodigo();
        QVERIFY(!f.events.contains(QStringLiteral("AposLeitura")));
        f.field.setId(payload);
        QVERIFY(!f.field.Valido());

        // A control's value in a reference.
        f.resolver.properties.insert(QStringLiteral("txtFiltro.Text"), payload);
        // The control's value appears both inside a LIKE literal and in a numeric comparison, and
        // neither may match a row or open the list.
        f.field.setQor_Lista_SQL(
            QStringLiteral("select #CAMPOLISTA, #NOMEID from #TABELA where descricao like "
                           "'#(txtFiltro.Text)%' or grupo = #(txtFiltro.Text)"));
        f.field.setNameText(QString());
        f.field.BuscaPorNome();
        QVERIFY(f.field.NotFound());
        QCOMPARE(f.list.shown, 0);

        // The table still has its four rows after every search above.
        QCOMPARE(database.rowCount(table), 4);
        f.events.clear();
        // Payloads the column cannot hold stop here, since the insert below would fail.
        if (!storable)
            return;

        // And a stored name that holds the payload is found, and only it.
        QVERIFY2(database.insertRows(
                     table, { "codigo", "descricao", "grupo" }, { { 9, payload.toUpper(), 90 } }),
            qPrintable(database.lastError()));
        // The quoted code template compares descricao with the whole payload, so the row with
        // codigo 9 is the only match and is taken without a list.
        f.field.setQor_SQLID(quotedCode);
        f.field.setCodeText(payload);
        f.field.BuscaPorCodigo();
        QCOMPARE(f.list.shown, 0);
        QVERIFY(!f.field.NotFound());
        QCOMPARE(f.field.Fields(QStringLiteral("codigo")).toInt(), 9);
        QCOMPARE(f.field.Text(), payload.toUpper());

        // The name search finds it by its beginning too (unless the payload holds LIKE's own
        // wildcards or escape character, which keep their meaning).
        if (!payload.contains(QLatin1Char('%')) && !payload.contains(QLatin1Char('_'))
            && !payload.contains(QLatin1Char('\\'))) {
            f.field.setQor_Lista_SQL(OrvBusca1Model::defaultListaSQL());
            f.field.setId(QVariant());
            // Dropping the last three characters keeps a prefix that only row 9 starts with:
            // "D'AGUA" becomes "D'A", which none of the four products starts with.
            f.field.setNameText(payload.left(payload.size() - 3));
            f.field.BuscaPorNome();
            QCOMPARE(f.list.shown, 0);
            QVERIFY(!f.field.NotFound());
            QCOMPARE(f.field.Id().toInt(), 9);
            QCOMPARE(f.field.Text(), payload.toUpper());
        }
        // Five rows: the four products plus the inserted payload, and nothing else.
        QCOMPARE(database.rowCount(table), 5);
    }
};

// Runs the test class under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_OrvBusca1Model)
#include "tst_orvbusca1model.moc"
