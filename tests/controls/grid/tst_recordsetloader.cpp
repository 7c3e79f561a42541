/*
 * Tests loading a query into a five-column grid. Fields are matched to columns by name in any
 * order, and numbers and the SIM/NAO mask are formatted. Null values keep the column default, and
 * a later load replaces the earlier one. Failures are reported through the host's recorded
 * messages. LoaderFixture builds the grid and loader over a RecordingHostServices host, and
 * CAT44_LOADER_FIXTURE also creates the table item with three records. Each test then calls
 * LoadRecordset and reads cells back with row(), where row 0 is the header and records start at
 * row 1.
 */
#include "../../sql/TestDatabases.h"
#include "OrvGrade1Model.h"
#include "RecordingHostServices.h"
#include "RecordsetLoader.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Carriage return that separates the parts of a failure message, as checked in missingField and
// failedQueryKeepsTheGrid.
const QChar CR(13);

/// A grid of five columns over the table item: Codigo, Descricao, Quantidade (numeric,
/// "###,##0.00"), Ativo ("SIM/NAO") and a column without a field (default "X").
struct LoaderFixture
{
    // Members are built in declaration order, so host exists before grid(host) and loader(grid,
    // host) use it. Column 4 is named " ", which matches no field, so it only ever shows its
    // default "X". Column 3 gets no default, so a Null ativo shows as an empty cell.
    explicit LoaderFixture(TestDatabases::TestDatabase &database)
        : db(database)
        , grid(host)
        , loader(grid, host)
    {
        grid.setCols(5);
        const QStringList names = { "Codigo", "Descricao", "Quantidade", "Ativo", " " };
        for (int c = 0; c < names.size(); ++c)
            grid.setFieldName(c, names.at(c));
        grid.setNumerico(2, true);
        grid.setFormatacao(2, QStringLiteral("###,##0.00"));
        grid.setDefaultValue(2, 0);
        grid.setFormatacao(3, QStringLiteral("SIM/NAO"));
        grid.setDefaultValue(1, QStringLiteral("SEM NOME"));
        grid.setDefaultValue(4, QStringLiteral("X"));
    }

    // The boolean column is BOOLEAN on PostgreSQL and INTEGER elsewhere. Record 2 has a Null
    // descricao, and record 3 has Null quantidade and ativo; these Nulls drive the default-value
    // checks. The && chain skips the insert when the CREATE fails.
    bool createItems()
    {
        const QString boolType
            = db.isPostgres() ? QStringLiteral("BOOLEAN") : QStringLiteral("INTEGER");
        return db.exec(QStringLiteral("CREATE TABLE item (codigo INTEGER, descricao VARCHAR(40), "
                                      "quantidade DOUBLE PRECISION, ativo %1)")
                           .arg(boolType))
            && db.insertRows(QStringLiteral("item"),
                { "codigo", "descricao", "quantidade", "ativo" },
                { { 1, "CAFE", 1234.5, true }, { 2, QVariant(), -3.0, false },
                    { 3, "ARROZ", QVariant(), QVariant() } });
    }

    // Texts of every column of row r, read through the underlying grid's TextMatrix; row 0 gives
    // the header texts.
    QStringList row(int r) const
    {
        QStringList texts;
        for (int c = 0; c < grid.Cols(); ++c)
            texts << grid.grid().TextMatrix(r, c);
        return texts;
    }

    TestDatabases::TestDatabase &db;
    RecordingHostServices host;
    OrvGrade1Model grid;
    RecordsetLoader loader;
};

// Declares `database` and `f` in the calling test function and fails it with the database's last
// error when the table cannot be made. QVERIFY2 returns from the enclosing function, so the macro
// only works inside a test slot.
#define CAT44_LOADER_FIXTURE(f)                                                                    \
    CAT44_OPEN_TEST_DATABASE(database);                                                            \
    LoaderFixture f(database);                                                                     \
    QVERIFY2(f.createItems(), qPrintable(database.lastError()))

} // namespace

class tst_RecordsetLoader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs the test once for each row TestDatabases::addRows adds.
    void loadsByFieldName_data() { TestDatabases::addRows(); }
    void loadsByFieldName()
    {
        CAT44_LOADER_FIXTURE(f);
        // All four spies must stay at zero: loading fills cells without emitting insert, edit or
        // property notifications.
        QSignalSpy inserts(&f.grid, &OrvGrade1Model::BeforeInsert);
        QSignalSpy afterInserts(&f.grid, &OrvGrade1Model::AfterInsert);
        QSignalSpy edits(&f.grid, &OrvGrade1Model::AfterEdit);
        QSignalSpy reports(&f.grid, &OrvGrade1Model::propertyChanged);

        // The fields come in another order than the columns, with one no column names. The
        // grid's own member runs the loader.
        QVERIFY(f.grid.LoadRecordset(
            QStringLiteral("SELECT ativo, quantidade, preco_nao_lido, descricao, codigo FROM "
                           "(SELECT i.*, 0 AS preco_nao_lido FROM item i) x ORDER BY codigo"),
            database.connection()));

        // An empty message list means the load reported no failure.
        QCOMPARE(f.host.messages, QStringList());
        // Three records plus the header row give 4 rows.
        QCOMPARE(f.grid.Rows(), 4);
        // Quantidade 1234.5 through "###,##0.00" becomes "1.234,50", with a dot for thousands and
        // a comma for decimals. True in ativo becomes "SIM". The field preco_nao_lido matches no
        // column and is ignored. "Codigo" matches the lower-case field codigo.
        QCOMPARE(f.row(1), QStringList({ "1", "CAFE", "1.234,50", "SIM", "X" }));
        QCOMPARE(f.row(2),
            QStringList({ "2", "SEM NOME", "-3,00", "NÃO", "X" })); // a Null keeps the default
        // The Null quantidade takes the default 0, shown as "0,00". The Null ativo has no default,
        // so its cell stays empty.
        QCOMPARE(f.row(3), QStringList({ "3", "ARROZ", "0,00", "", "X" }));
        QVERIFY(f.grid.Redraw());
        // The host must not be left busy once the load ends.
        QVERIFY(!f.host.isBusy());
        QCOMPARE(inserts.size(), 0);
        QCOMPARE(afterInserts.size(), 0);
        QCOMPARE(edits.size(), 0);
        QCOMPARE(reports.size(), 0);
        QVERIFY(database.connection().isOpen());
    }

    // For both drivers, an integer 0 and the text 'false' give "NÃO", while any other integer (1
    // or -1) or text ('talvez') gives "SIM". PostgreSQL's own boolean literals are added only for
    // QPSQL.
    void booleanMask_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("text");
        for (const QString &driver : { QStringLiteral("QSQLITE"), QStringLiteral("QPSQL") }) {
            const char *db = driver == QLatin1String("QPSQL") ? "postgresql" : "sqlite";
            QTest::addRow("%s:0", db) << driver << "0"
                                      << "NÃO";
            QTest::addRow("%s:-1", db) << driver << "-1"
                                       << "SIM";
            QTest::addRow("%s:1", db) << driver << "1"
                                      << "SIM";
            QTest::addRow("%s:false text", db) << driver << "'false'"
                                               << "NÃO";
            QTest::addRow("%s:other text", db) << driver << "'talvez'"
                                               << "SIM";
        }
        QTest::addRow("postgresql:boolean false") << "QPSQL"
                                                  << "FALSE"
                                                  << "NÃO";
        QTest::addRow("postgresql:boolean true") << "QPSQL"
                                                 << "TRUE"
                                                 << "SIM";
    }
    void booleanMask()
    {
        QFETCH(QString, expression);
        QFETCH(QString, text);
        CAT44_LOADER_FIXTURE(f);
        // Only Codigo and Ativo are returned: the other columns take no field.
        f.grid.setFieldName(1, QString());
        f.grid.setFieldName(2, QString());
        QVERIFY(f.loader.LoadRecordset(
            QStringLiteral("SELECT 1 AS codigo, %1 AS ativo").arg(expression),
            database.connection()));
        QCOMPARE(f.grid.grid().TextMatrix(1, 3), text);
    }

    // Every kind of number reaches the mask in the number convention: a NUMERIC column
    // (which PostgreSQL gives as exact decimal text) as much as a double or an integer.
    void numberTypes_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("text");
        for (const QString &driver : { QStringLiteral("QSQLITE"), QStringLiteral("QPSQL") }) {
            const char *db = driver == QLatin1String("QPSQL") ? "postgresql" : "sqlite";
            QTest::addRow("%s:double", db) << driver << "CAST(1234.5 AS DOUBLE PRECISION)"
                                           << "1.234,50";
            QTest::addRow("%s:numeric", db) << driver << "CAST(1234.5 AS NUMERIC(10,2))"
                                            << "1.234,50";
            QTest::addRow("%s:round million", db) << driver << "CAST(1000000 AS DOUBLE PRECISION)"
                                                  << "1.000.000,00";
            QTest::addRow("%s:numeric million", db) << driver << "CAST(2000000 AS NUMERIC(12,2))"
                                                    << "2.000.000,00";
            QTest::addRow("%s:negative numeric", db) << driver << "CAST(-0.25 AS NUMERIC(10,4))"
                                                     << "-0,25";
            QTest::addRow("%s:integer", db) << driver << "CAST(1234 AS INTEGER)"
                                            << "1.234,00";
            QTest::addRow("%s:big integer", db) << driver << "CAST(123456789012 AS BIGINT)"
                                                << "123.456.789.012,00";
        }
    }
    void numberTypes()
    {
        QFETCH(QString, expression);
        QFETCH(QString, text);
        CAT44_LOADER_FIXTURE(f);
        f.grid.setFieldName(1, QString());
        f.grid.setFieldName(3, QString());
        QVERIFY(f.loader.LoadRecordset(
            QStringLiteral("SELECT 1 AS codigo, %1 AS quantidade").arg(expression),
            database.connection()));
        // A NUMERIC column must load without a failure message on either driver.
        QCOMPARE(f.host.messages, QStringList());
        QCOMPARE(f.grid.grid().TextMatrix(1, 2), text);
    }

    void emptyResult_data() { TestDatabases::addRows(); }
    // The first load fills three records and the second matches none. The grid then keeps header
    // plus one row that holds only defaults: an empty code, "SEM NOME", "0,00", an empty Ativo and
    // "X". Nothing of the first load survives.
    void emptyResult()
    {
        CAT44_LOADER_FIXTURE(f);
        QVERIFY(
            f.loader.LoadRecordset(QStringLiteral("SELECT * FROM item"), database.connection()));
        QVERIFY(f.loader.LoadRecordset(
            QStringLiteral("SELECT * FROM item WHERE codigo > 10"), database.connection()));
        QCOMPARE(f.grid.Rows(), 2);
        QCOMPARE(f.row(1), QStringList({ "", "SEM NOME", "0,00", "", "X" }));
        QVERIFY(f.grid.Redraw());
        QCOMPARE(f.host.messages, QStringList());
    }

    // A second load replaces the first entirely; the header texts and widths stay.
    void loadingTwiceReplaces_data() { TestDatabases::addRows(); }
    void loadingTwiceReplaces()
    {
        CAT44_LOADER_FIXTURE(f);
        // The format string sets the header texts, one per column, separated by '|'.
        f.grid.setFormatString(QStringLiteral("Código|Descrição|Qtde|Ativo|X"));
        f.grid.setColWidth(1, 2400);
        QVERIFY(f.loader.LoadRecordset(
            QStringLiteral("SELECT * FROM item ORDER BY codigo"), database.connection()));
        QVERIFY(f.loader.LoadRecordset(
            QStringLiteral("SELECT codigo, '' AS descricao, NULL AS quantidade, ativo FROM item "
                           "WHERE codigo > 1 ORDER BY codigo"),
            database.connection()));
        QCOMPARE(f.host.messages, QStringList());
        // The second query returns codigo 2 and 3, so header plus two rows. It has no fifth field,
        // and column 4 still shows "X".
        QCOMPARE(f.grid.Rows(), 3);
        QCOMPARE(f.row(0), QStringList({ "Código", "Descrição", "Qtde", "Ativo", "X" }));
        // An empty text is a value (the cell is empty); a Null keeps the default.
        QCOMPARE(f.row(1), QStringList({ "2", "", "0,00", "NÃO", "X" }));
        QCOMPARE(f.row(2), QStringList({ "3", "", "0,00", "", "X" }));
        // The width set before the loads survives both of them.
        QCOMPARE(f.grid.ColWidth(1), 2400);
    }

    void missingField_data() { TestDatabases::addRows(); }
    // "Quantidade " with a trailing blank matches no field, so the load fails. Names are matched
    // without regard to case but not trimmed.
    void missingField()
    {
        CAT44_LOADER_FIXTURE(f);
        f.grid.setFieldName(2, QStringLiteral("Quantidade ")); // used as written: not trimmed
        QVERIFY(!f.loader.LoadRecordset(
            QStringLiteral("SELECT * FROM item ORDER BY codigo"), database.connection()));
        QCOMPARE(f.host.messages.size(), 1);
        // The message starts with the title and "Source: Recordset", separated by CR, and then
        // names the missing field as written.
        QVERIFY2(f.host.messages.first().startsWith(QStringLiteral("GRADE: Falha no recordset!")
                     + CR + QStringLiteral("Source: Recordset") + CR),
            qPrintable(f.host.messages.first()));
        QVERIFY(f.host.messages.first().contains(QStringLiteral("Quantidade ")));
        QVERIFY(f.grid.Redraw());
        QVERIFY(!f.host.isBusy());
        // The rows up to the record count exist; the first is partly filled, the rest blank.
        QCOMPARE(f.grid.Rows(), 4);
        QCOMPARE(f.row(1), QStringList({ "1", "CAFE", "0,00", "", "X" }));
        QCOMPARE(f.row(2), QStringList({ "", "", "", "", "" }));
    }

    void failedQueryKeepsTheGrid_data() { TestDatabases::addRows(); }
    // A first load succeeds so the test can show a failed query leaves its rows untouched.
    void failedQueryKeepsTheGrid()
    {
        CAT44_LOADER_FIXTURE(f);
        QVERIFY(f.loader.LoadRecordset(
            QStringLiteral("SELECT * FROM item ORDER BY codigo"), database.connection()));
        const QStringList before = f.row(1);
        QVERIFY(!f.loader.LoadRecordset(
            QStringLiteral("SELECT * FROM lugar_nenhum"), database.connection()));
        QCOMPARE(f.host.messages.size(), 1);
        // For a failed query the source is the connection's driver name, not "Recordset".
        QVERIFY2(f.host.messages.first().startsWith(QStringLiteral("GRADE: Falha no recordset!")
                     + CR + QStringLiteral("Source: ") + database.connection().driverName() + CR),
            qPrintable(f.host.messages.first()));
        QCOMPARE(f.grid.Rows(), 4);
        QCOMPARE(f.row(1), before);
        QVERIFY(f.grid.Redraw());

        // Clearing the messages makes first() the message of the next failure.
        f.host.messages.clear();
        // An invalid, default-constructed QSqlDatabase also fails, with the source "Recordset",
        // and the grid still keeps the first load.
        QVERIFY(!f.loader.LoadRecordset(QStringLiteral("SELECT 1"), QSqlDatabase()));
        QVERIFY(f.host.messages.first().contains(QStringLiteral("Source: Recordset")));
        QCOMPARE(f.row(1), before);
    }
};

// Runs the tests without a GUI application. The .moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_RecordsetLoader)
#include "tst_recordsetloader.moc"
