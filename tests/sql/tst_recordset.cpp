/*
 * Tests Recordset, which runs a statement on a connection that the host supplies and gives the
 * result as a cursor: Open, with optional bound values, fills the records; FieldByName and Value
 * read the current record; MoveNext moves on until Eof; Close empties it. Most tests are
 * data-driven over a "driver" column and open a fresh TestDatabase through
 * CAT44_OPEN_TEST_DATABASE, so each expectation is checked on both SQLite and PostgreSQL. Failures
 * come back as Result values, and the tests compare their message and failure().source:
 * "Recordset" for the class's own checks, the driver name for errors the database raises. The
 * static helpers Null, IsNull, IsEmpty and ValueText need no database and are tested on plain
 * QVariants, including the comma-decimal and day/month/year text that ValueText produces.
 */
#include "Recordset.h"
#include "TestDatabases.h"

#include <QDate>
#include <QtTest>

class tst_Recordset : public QObject
{
    Q_OBJECT

private:
    // Builds the table most tests read: three products, where the second (ACUCAR) gets QVariant()
    // as its price, so it is stored as NULL. readsEveryRecord depends on that for its {false,
    // true, false} expectation. Because of &&, the insert is not tried when CREATE TABLE fails,
    // and the reason for either failure is in db.lastError(). Every test has its own TestDatabase,
    // so creating the same table in each test does not clash.
    static bool makeProducts(TestDatabases::TestDatabase &db)
    {
        return db.exec(QStringLiteral("CREATE TABLE produto (codigo INTEGER PRIMARY KEY, "
                                      "descricao VARCHAR(60), preco DOUBLE PRECISION)"))
            && db.insertRows(QStringLiteral("produto"), { "codigo", "descricao", "preco" },
                { { 1, "CAFE", 12.5 }, { 2, "ACUCAR", QVariant() }, { 3, "ARROZ", 7.0 } });
    }

private Q_SLOTS:
    void readsEveryRecord_data() { TestDatabases::addRows(); }
    void readsEveryRecord()
    {
        // Fetches the row's driver and may end the test here: a skip for PostgreSQL without
        // CAT44_PG_HOST, a failure when the database should be there and cannot be opened.
        CAT44_OPEN_TEST_DATABASE(db);
        QVERIFY2(makeProducts(db), qPrintable(db.lastError()));

        Recordset records(db.connection());
        const Result<void> opened = records.Open(
            QStringLiteral("SELECT codigo, descricao, preco FROM produto ORDER BY codigo"));
        QVERIFY2(opened.ok(), qPrintable(opened.message()));
        QCOMPARE(records.RecordCount(), 3);
        QCOMPARE(records.FieldCount(), 3);
        // FieldName counts from zero, so index 1 is the second selected column. The name is
        // lowercased so that the check does not depend on the letter case the driver reports.
        QCOMPARE(records.FieldName(1).toLower(), QStringLiteral("descricao"));
        // Index 3 is one past the last of the three fields. It gives an empty QString rather than
        // a failure.
        QCOMPARE(records.FieldName(3), QString());

        QStringList names;
        QList<bool> nullPrices;
        // Reads one record per pass. The column is looked up as "DESCRICAO" although it was
        // created in lowercase, so a match here shows that the lookup ignores letter case.
        while (!records.Eof()) {
            const Result<Recordset::Field> field
                = records.FieldByName(QStringLiteral("DESCRICAO")); // letter case ignored
            QVERIFY2(field.ok(), qPrintable(field.message()));
            names << field->Value.toString();
            // Value(2) is preco. For ACUCAR it reads back as Null, not as Empty and not as 0.
            nullPrices << Recordset::IsNull(records.Value(2));
            records.MoveNext();
        }
        QCOMPARE(names, QStringList({ "CAFE", "ACUCAR", "ARROZ" }));
        QCOMPARE(nullPrices, QList<bool>({ false, true, false }));

        // Past the end and outside the fields there is no value at all (Empty, not Null).
        QVERIFY(Recordset::IsEmpty(records.Value(0)));
        // MoveNext when already at Eof must do no harm: Eof stays true.
        records.MoveNext();
        QVERIFY(records.Eof());
        records.Close();
        QVERIFY(!records.IsOpen());
        // Close drops the records, so RecordCount falls back to 0.
        QCOMPARE(records.RecordCount(), 0);

        // The host's connection is left as it was.
        QVERIFY(db.connection().isOpen());
    }

    // Only Null() counts as null. An invalid QVariant is Empty instead, and both zero and a null
    // QString are neither, so code that tests for a database NULL cannot confuse it with a missing
    // value or a zero.
    void nullIsNotEmpty()
    {
        QVERIFY(Recordset::IsNull(Recordset::Null()));
        QVERIFY(!Recordset::IsEmpty(Recordset::Null()));
        QVERIFY(Recordset::IsEmpty(QVariant()));
        QVERIFY(!Recordset::IsNull(QVariant()));
        QVERIFY(!Recordset::IsNull(QVariant(0)));
        QVERIFY(!Recordset::IsNull(QVariant(QString())));
    }

    void emptyResult_data() { TestDatabases::addRows(); }
    // No product has codigo above 100 (they are 1 to 3), so the cursor opens already at Eof with
    // no records. FieldCount still reports the one selected column.
    void emptyResult()
    {
        CAT44_OPEN_TEST_DATABASE(db);
        QVERIFY2(makeProducts(db), qPrintable(db.lastError()));
        Recordset records(db.connection());
        QVERIFY(records.Open(QStringLiteral("SELECT codigo FROM produto WHERE codigo > 100")).ok());
        QCOMPARE(records.RecordCount(), 0);
        QVERIFY(records.Eof());
        QCOMPARE(records.FieldCount(), 1);
        // No current record to read from.
        const Result<Recordset::Field> field = records.FieldByName(QStringLiteral("codigo"));
        QVERIFY(!field.ok());
        // FieldByName fails even for a column that exists when there is no current record. The
        // failure comes from Recordset itself, not from the driver.
        QCOMPARE(field.message(), QStringLiteral("Não há registro atual."));
        QCOMPARE(field.failure().source, QStringLiteral("Recordset"));
        records.Close();
    }

    // Bound values are data: a payload never changes the statement.
    void boundValuesStayValues_data()
    {
        // Builds its own driver column instead of calling addRows, so that each row can also carry
        // a payload. The rows are named "sqlite:0" to "postgresql:3".
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("payload");
        // Each payload would change the meaning of the statement if it were pasted into the SQL
        // text. Two of them use a backslash to try to escape the quote.
        const QStringList payloads
            = { QStringLiteral("X' OR '1'='1"), QStringLiteral("'; DROP TABLE produto; --"),
                  QStringLiteral("\\' OR 1=1 --"), QStringLiteral("CAFE\\") };
        for (const QString &driver : { QStringLiteral("QSQLITE"), QStringLiteral("QPSQL") }) {
            for (int i = 0; i < payloads.size(); ++i)
                QTest::addRow("%s:%d", driver == "QPSQL" ? "postgresql" : "sqlite", i)
                    << driver << payloads.at(i);
        }
    }
    // Reading is not enough: the payload must match no row, and the table must still hold its 3
    // rows afterwards, so the DROP payload did not run. Then the payload is stored under codigo 9,
    // and the same bound value must find exactly that one row.
    void boundValuesStayValues()
    {
        QFETCH(QString, payload);
        CAT44_OPEN_TEST_DATABASE(db);
        QVERIFY2(makeProducts(db), qPrintable(db.lastError()));
        Recordset records(db.connection());
        const Result<void> opened = records.Open(
            QStringLiteral("SELECT codigo FROM produto WHERE descricao = ?"), { payload });
        QVERIFY2(opened.ok(), qPrintable(opened.message()));
        QCOMPARE(records.RecordCount(), 0);
        // rowCount gives -1 if the table could not be read, for instance if it had been dropped.
        QCOMPARE(db.rowCount(QStringLiteral("produto")), 3);

        // And the same value finds itself when it is stored.
        QVERIFY(db.insertRows(
            QStringLiteral("produto"), { "codigo", "descricao" }, { { 9, payload } }));
        // Open is called again on a Recordset that is still open. The new result replaces the old
        // one.
        QVERIFY(
            records
                .Open(QStringLiteral("SELECT codigo FROM produto WHERE descricao = ?"), { payload })
                .ok());
        QCOMPARE(records.RecordCount(), 1);
        QCOMPARE(records.Value(0).toInt(), 9);
    }

    // A database text cannot hold a NUL (PostgreSQL refuses it, SQLite's LIKE stops at it):
    // a NUL inside a bound text is left out, so that both databases compare the same text
    // instead of the part before the NUL.
    void nulInBoundText_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("count");
        for (const QString &driver : { QStringLiteral("QSQLITE"), QStringLiteral("QPSQL") }) {
            const char *db = driver == QLatin1String("QPSQL") ? "postgresql" : "sqlite";
            // Without the NUL, the value is "CAFE' OR '1'='1", which equals no description, so 0
            // rows. If the text were cut at the NUL, it would be "CAFE" and 1 row would match.
            QTest::addRow("%s:equal", db)
                << driver << "descricao = ?"
                << QStringLiteral("CAFE") + QChar(0) + QStringLiteral("' OR '1'='1") << 0;
            // Without the NUL, the pattern is "CAFE%", which matches CAFE, so 1 row. If the text
            // were cut at the NUL, the pattern would be "CA" with no wildcard and match nothing.
            QTest::addRow("%s:like", db)
                << driver << "descricao LIKE ?"
                << QStringLiteral("CA") + QChar(0) + QStringLiteral("FE%") << 1;
            // Without the NUL, the pattern is "AX%", which matches none of CAFE, ACUCAR or ARROZ,
            // so 0 rows.
            QTest::addRow("%s:like after the nul", db)
                << driver << "descricao LIKE ?"
                << QStringLiteral("A") + QChar(0) + QStringLiteral("X%") << 0;
        }
    }
    // The condition is part of the SQL text of the row, while the value containing the NUL is
    // always bound, never pasted in.
    void nulInBoundText()
    {
        QFETCH(QString, condition);
        QFETCH(QString, value);
        QFETCH(int, count);
        CAT44_OPEN_TEST_DATABASE(db);
        QVERIFY2(makeProducts(db), qPrintable(db.lastError()));
        Recordset records(db.connection());
        const Result<void> opened = records.Open(
            QStringLiteral("SELECT codigo FROM produto WHERE ") + condition, { value });
        QVERIFY2(opened.ok(), qPrintable(opened.message()));
        QCOMPARE(records.RecordCount(), count);
    }

    void failures_data() { TestDatabases::addRows(); }
    // A statement that the database refuses leaves the Recordset closed and at Eof. The next Open
    // on the same object works again.
    void failures()
    {
        CAT44_OPEN_TEST_DATABASE(db);
        QVERIFY2(makeProducts(db), qPrintable(db.lastError()));

        Recordset records(db.connection());
        const Result<void> opened
            = records.Open(QStringLiteral("SELECT nada FROM tabela_que_nao_existe"));
        QVERIFY(!opened.ok());
        QVERIFY(!records.IsOpen());
        QVERIFY(records.Eof());
        // Errors raised by the database carry the connection's driver name, "QSQLITE" or "QPSQL",
        // as their source.
        QCOMPARE(opened.failure().source, db.connection().driverName());
        QVERIFY(!opened.message().isEmpty());

        // A failure does not stick: the next statement runs.
        QVERIFY(records.Open(QStringLiteral("SELECT codigo FROM produto")).ok());
        QCOMPARE(records.RecordCount(), 3);

        // A column name that the result lacks is an error that names it.
        const Result<Recordset::Field> missing = records.FieldByName(QStringLiteral("preco"));
        // preco exists in the table but not in this result (SELECT codigo only). FieldByName
        // therefore looks only at the columns of the result.
        QVERIFY(!missing.ok());
        QCOMPARE(missing.message(),
            QStringLiteral("O campo \"preco\" não existe no resultado da consulta."));
        QCOMPARE(missing.failure().source, QStringLiteral("Recordset"));
        // The records are still there.
        const Result<Recordset::Field> field = records.FieldByName(QStringLiteral("codigo"));
        QVERIFY2(field.ok(), qPrintable(field.message()));
        // The failed lookup does not move the cursor or clear the records: the first record read
        // still gives codigo 1.
        QCOMPARE(field->Value.toInt(), 1);
    }

    // Needs no test database, so this test has no _data rows and runs once.
    void noConnection()
    {
        // A default-constructed QSqlDatabase is not a valid connection. Recordset reports this
        // itself, with "Recordset" as the source.
        Recordset missing { QSqlDatabase() };
        const Result<void> opened = missing.Open(QStringLiteral("SELECT 1"));
        QVERIFY(!opened.ok());
        QCOMPARE(opened.failure().source, QStringLiteral("Recordset"));
        QCOMPARE(opened.message(), QStringLiteral("Nenhuma conexão com o banco de dados."));

        // A connection that the host never opened is not opened here.
        const QString name = QStringLiteral("tst_recordset_closed");
        {
            // The connection is registered and given an in-memory file, but it is never opened.
            QSqlDatabase closed = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            closed.setDatabaseName(QStringLiteral(":memory:"));
            Recordset records(closed);
            const Result<void> opened = records.Open(QStringLiteral("SELECT 1"));
            QVERIFY(!opened.ok());
            // The failure names the connection's driver as its source, and the connection must
            // still be closed afterwards, so Open does not open it on its own.
            QCOMPARE(opened.failure().source, QStringLiteral("QSQLITE"));
            QCOMPARE(opened.message(),
                QStringLiteral("A conexão com o banco de dados não está aberta."));
            QVERIFY(!closed.isOpen());
        }
        // This runs after the inner block, when neither closed nor records holds the connection
        // any more. Qt warns when a connection that is still in use is removed.
        QSqlDatabase::removeDatabase(name);
    }

    // Whatever type a database gives a number, its text is in the number convention.
    void numberText_data()
    {
        // The expected text always uses a comma before the decimals and no thousands separator,
        // whatever column type the database gives back.
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("text");
        for (const QString &driver : { QStringLiteral("QSQLITE"), QStringLiteral("QPSQL") }) {
            const char *db = driver == QLatin1String("QPSQL") ? "postgresql" : "sqlite";
            QTest::addRow("%s:double", db) << driver << "CAST(1234.5 AS DOUBLE PRECISION)"
                                           << "1234,5";
            QTest::addRow("%s:real", db) << driver << "CAST(0.5 AS REAL)"
                                         << "0,5";
            // NUMERIC(10,2) stores 1234.50, but the text drops the trailing zero: "1234,5", the
            // same as for the double.
            QTest::addRow("%s:numeric", db) << driver << "CAST(1234.5 AS NUMERIC(10,2))"
                                            << "1234,5";
            QTest::addRow("%s:integer", db) << driver << "CAST(-42 AS INTEGER)"
                                            << "-42";
            QTest::addRow("%s:big integer", db) << driver << "CAST(12345678901 AS BIGINT)"
                                                << "12345678901";
        }
        // Added once, for PostgreSQL only, next to the rows made for both drivers.
        QTest::addRow("postgresql:negative numeric") << "QPSQL"
                                                     << "CAST(-3 AS NUMERIC)"
                                                     << "-3";
    }
    // A SELECT without FROM returns one record. Value(0) is read without MoveNext, so Open leaves
    // the cursor on the first record.
    void numberText()
    {
        QFETCH(QString, expression);
        QFETCH(QString, text);
        CAT44_OPEN_TEST_DATABASE(db);
        Recordset records(db.connection());
        const Result<void> opened = records.Open(QStringLiteral("SELECT %1 AS n").arg(expression));
        QVERIFY2(opened.ok(), qPrintable(opened.message()));
        QCOMPARE(Recordset::ValueText(records.Value(0)), text);
    }

    // Both Empty and Null give an empty text. Doubles without a fraction print as whole numbers
    // with no exponent: 1000000.0 gives "1000000", and -20000.0 gives "-20000".
    void valueText_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QVariant() << QString();
        QTest::newRow("null") << Recordset::Null() << QString();
        QTest::newRow("integer") << QVariant(-42) << "-42";
        QTest::newRow("long") << QVariant(qint64(12345678901)) << "12345678901";
        QTest::newRow("double") << QVariant(1234.5) << "1234,5";
        QTest::newRow("double whole") << QVariant(7.0) << "7";
        QTest::newRow("double small") << QVariant(0.1) << "0,1";
        QTest::newRow("double round hundred") << QVariant(100.0) << "100";
        QTest::newRow("double round million") << QVariant(1000000.0) << "1000000";
        QTest::newRow("double million and a half") << QVariant(1500000.0) << "1500000";
        QTest::newRow("double negative round") << QVariant(-20000.0) << "-20000";
        QTest::newRow("double ten-thousandth") << QVariant(0.0001) << "0,0001";
        // A float is printed by its own precision: 0.1f gives "0,1", not the longer digits it has
        // when widened to double.
        QTest::newRow("float round") << QVariant(100000.0f) << "100000";
        QTest::newRow("float tenth") << QVariant(0.1f) << "0,1";
        // Booleans print as "True" and "False", with a capital letter.
        QTest::newRow("true") << QVariant(true) << "True";
        QTest::newRow("false") << QVariant(false) << "False";
        QTest::newRow("date") << QVariant(QDate(2025, 12, 31)) << "31/12/2025";
        // A QDateTime at midnight prints as the date alone, in day/month/year. Any other time adds
        // HH:mm:ss, as in the next row.
        QTest::newRow("midnight") << QVariant(QDateTime(QDate(2025, 1, 2), QTime(0, 0)))
                                  << "02/01/2025";
        QTest::newRow("moment") << QVariant(QDateTime(QDate(2025, 1, 2), QTime(13, 5, 9)))
                                << "02/01/2025 13:05:09";
        QTest::newRow("text") << QVariant(QStringLiteral("Açúcar")) << "Açúcar";
    }
    void valueText()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(Recordset::ValueText(value), text);
    }
};

QTEST_GUILESS_MAIN(tst_Recordset)
#include "tst_recordset.moc"
