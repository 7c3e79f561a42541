/*
 * Tests OrvGrade1Model against a RecordingHostServices whose messages list holds what the grid
 * reports. The tests cover name lookup and its cache, numeric text read as a column index, and
 * attributes surviving a column count change. They check masks applied on each write and
 * propertyChanged signals held back while Redraw is off. They also check range errors with their
 * exact messages, and typed reads in money, double, long, int and SQL text. Dates rewritten by
 * VerifDate, InitRow defaults, current cell moves, fixed counts and a grid of a hundred thousand
 * rows close the set.
 */
#include "ItemGridFixture.h"
#include "OrvGrade1Model.h"
#include "RecordingHostServices.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// The message shown when no column has the name asked for; it is compared exactly, carriage return
// included.
const QString FieldNotFound = QStringLiteral("Falha na grade!\rCampo não encontrado!");
}

/// The column model and cell access: lookup, attributes, masks, typed reads and the checks
/// with their messages.
class tst_GridColumns : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void itemGridStartsWithDefaults()
    {
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        setUpItemGrid(grid);
        QCOMPARE(host.messages, QStringList());
        // Row 0 holds the titles and row 1 the defaults.
        QCOMPARE(grid.Rows(), 2);
        const QStringList expected
            = { "", "", "", "0", "0,000", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00" };
        for (int c = 0; c < 11; ++c)
            QCOMPARE(grid.TextMatrix(1, c), expected.at(c));
        // Titles come padded from the format string, hence the trim.
        QCOMPARE(grid.TextMatrix(0, "Descricao").trimmed(), QString("Descrição da mercadoria"));
    }

    void lookupByName_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<int>("expected");
        QTest::newRow("case ignored")
            << QStringList { "Codigo", "Quantidade" } << "QUANTIDADE" << 1;
        QTest::newRow("name trimmed")
            << QStringList { "Codigo", "Quantidade " } << "quantidade" << 1;
        QTest::newRow("argument not trimmed")
            << QStringList { "Codigo", "Quantidade" } << " Quantidade" << -1;
        // Duplicate names, case ignored: the column with the lowest index is the one found.
        QTest::newRow("lower index wins") << QStringList { "A", "B", "a" } << "A" << 0;
        // A column whose name is blank after trimming matches no argument, blank or not.
        QTest::newRow("blank name never found") << QStringList { "A", "  " } << "" << -1;
        QTest::newRow("blank name never found, blank argument")
            << QStringList { "A", "  " } << "  " << -1;
        QTest::newRow("unknown") << QStringList { "A", "B" } << "C" << -1;
        QTest::newRow("accented") << QStringList { "Preço" } << "PREÇO" << 0;
    }
    void lookupByName()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, wanted);
        QFETCH(int, expected);
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        grid.setCols(int(names.size()));
        for (int c = 0; c < names.size(); ++c)
            grid.setFieldName(c, names.at(c));
        QCOMPARE(grid.BuscaColuna(wanted), expected);
        // The first call may fill a cache; the second must still agree with it.
        QCOMPARE(grid.BuscaColuna(wanted), expected); // the cached answer is the same
        QCOMPARE(host.messages, QStringList());
    }

    void renamingAColumnRefreshesTheLookup()
    {
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        grid.setCols(3);
        grid.setFieldName(1, "Old");
        QCOMPARE(grid.BuscaColuna("Old"), 1);
        grid.setFieldName(1, "New");
        // Renaming must drop the old name from the cache, and the new name is found in any case.
        QCOMPARE(grid.BuscaColuna("Old"), -1);
        QCOMPARE(grid.BuscaColuna("new"), 1);
        grid.setFieldName(0, "new");
        QCOMPARE(grid.BuscaColuna("NEW"), 0);
        // With no columns left, a name found before is no longer found.
        grid.setCols(0);
        QCOMPARE(grid.BuscaColuna("new"), -1);
        QCOMPARE(grid.FieldName(5), QString()); // beyond the table: the zero value
    }

    void columnReferences()
    {
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        setUpItemGrid(grid);
        // A text that reads as a number is an index, never a name.
        QCOMPARE(grid.Formatacao("4"), QString("###,##0.000"));
        QCOMPARE(grid.Formatacao(4), QString("###,##0.000"));
        QCOMPARE(ColumnRef("10").isIndex(), true);
        // The dot is taken as grouping: "1.000" refers to column 1000.
        QCOMPARE(ColumnRef("1.000").index(), 1000);
        QCOMPARE(ColumnRef("Tipo").isIndex(), false);
        QCOMPARE(grid.Numerico("tipo"), true);
        QCOMPARE(host.messages, QStringList());

        // A name that no column has: the message, then the zero value or no change.
        QCOMPARE(grid.Numerico("Nada"), false);
        QCOMPARE(grid.DefaultValue("Nada"), QVariant());
        QCOMPARE(grid.setNoAdvance("Nada", true), false);
        QCOMPARE(grid.ColWidth("Nada"), 0);
        grid.setColAlignment("Nada", 7);
        // One message for each of the five calls with an unknown name, whatever the call.
        QCOMPARE(host.messages, QStringList(5, FieldNotFound));

        // An index outside the table: no message; reads give zero, writes are refused.
        host.messages.clear();
        // Index 11 is one past the last column, 10.
        QCOMPARE(grid.Formatacao(11), QString());
        QCOMPARE(grid.setNumerico(40, true), false);
        QCOMPARE(grid.setNoAdvance(-1, true), false);
        QCOMPARE(grid.setDefaultValue(11, 5), false);
        QCOMPARE(grid.TamanhoMaximo(-3), 0);
        QCOMPARE(host.messages, QStringList());
    }

    void tamanhoMaximoReachesTheEditor()
    {
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        setUpItemGrid(grid);
        // Column 2 is Unidade, limited to three characters by the fixture.
        QCOMPARE(grid.editor(2).maxLength(), 3);
        grid.setTamanhoMaximo("Codigo", 14);
        QCOMPARE(grid.editor(0).maxLength(), 14);
    }

    void colsChangeKeepsSurvivingAttributes()
    {
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        setUpItemGrid(grid);
        // Growing to twelve keeps every attribute of the eleven columns; the new column 11 starts
        // at zero values, and an editor is added for it.
        grid.setCols(12);
        QCOMPARE(grid.FieldName(10), QString("Imposto"));
        QCOMPARE(grid.Formatacao("Imposto"), QString("###,##0.00"));
        QCOMPARE(grid.NoAdvance(5), true);
        QCOMPARE(grid.FieldName(11), QString());
        QCOMPARE(grid.Numerico(11), false);
        QCOMPARE(grid.DefaultValue(11), QVariant());
        QCOMPARE(grid.editorCount(), 12);
        // Shrinking to four drops columns 4 and up together with their attributes, so growing back
        // to six does not restore them.
        grid.setCols(4);
        grid.setCols(6);
        QCOMPARE(grid.FieldName(3), QString("Tipo"));
        QCOMPARE(grid.FieldName(4), QString()); // dropped, then back at the zero value
        QCOMPARE(grid.Numerico(4), false);
    }

    void cellMasks_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("stored");
        QTest::newRow("money: grouping and two decimals") << "###,##0.00" << true << "1234,5"
                                                          << "1.234,50";
        QTest::newRow("money: negative keeps its minus") << "###,##0.00" << true << "-1.234,5"
                                                         << "-1.234,50";
        QTest::newRow("money: a word stays") << "###,##0.00" << true << "abc"
                                             << "abc";
        QTest::newRow("money: empty stays empty") << "###,##0.00" << true << ""
                                                  << "";
        // Rounding follows the decimal digits as written: 1,005 gives 1,01, although the binary
        // double nearest 1.005 lies just below it.
        QTest::newRow("money: rounding on the digits") << "###,##0.00" << true << "1,005"
                                                       << "1,01";
        QTest::newRow("quantity: zero") << "###,##0.000" << true << "0"
                                        << "0,000";
        // In a column that is not numeric the minus is dropped, and the mask then formats 12.
        QTest::newRow("non-numeric drops the minus") << "###,##0.00" << false << "-12"
                                                     << "12,00";
        QTest::newRow("date: slashes stripped and laid again")
            << "00/00/0000" << false << "25/12/2008"
            << "25/12/2008";
        // Seven digits fill an eight-digit mask from the right: "2512008" becomes 02512008, laid
        // out as 02/51/2008 with no check of day or month.
        QTest::newRow("date: short digits fill from the right")
            << "00/00/0000" << false << "2512008"
            << "02/51/2008";
        QTest::newRow("no mask: unchanged") << "" << true << "1234,5"
                                            << "1234,5";
        // "SIM/NAO", "sn" and "S/N" all act as yes/no masks. In these rows only "0" and "false" in
        // any case give NÃO; everything else, even "NÃO", gives SIM.
        QTest::newRow("boolean: 0") << "SIM/NAO" << false << "0"
                                    << "NÃO";
        QTest::newRow("boolean: false") << "sn" << false << "false"
                                        << "NÃO";
        QTest::newRow("boolean: FALSE") << "S/N" << false << "FALSE"
                                        << "NÃO";
        QTest::newRow("boolean: empty") << "SIM/NAO" << false << ""
                                        << "SIM";
        QTest::newRow("boolean: 1") << "SIM/NAO" << false << "1"
                                    << "SIM";
        QTest::newRow("boolean: -1") << "SIM/NAO" << true << "-1"
                                     << "SIM";
        QTest::newRow("boolean: True") << "SIM/NAO" << false << "True"
                                       << "SIM";
        QTest::newRow("boolean: NÃO reads as yes") << "SIM/NAO" << false << "NÃO"
                                                   << "SIM";
    }
    void cellMasks()
    {
        QFETCH(QString, mask);
        QFETCH(bool, numeric);
        QFETCH(QString, input);
        QFETCH(QString, stored);
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        // The grid is left at its default size, which these tests show to be two columns and two
        // rows.
        grid.setFieldName(1, "Campo");
        grid.setFormatacao("Campo", mask);
        grid.setNumerico("Campo", numeric);
        QSignalSpy changed(&grid, &OrvGrade1Model::propertyChanged);
        QVERIFY(grid.setTextMatrix(1, "Campo", input));
        QCOMPARE(grid.TextMatrix(1, 1), stored);
        // One propertyChanged signal per write, named TextMatrix.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), QString("TextMatrix"));
        QCOMPARE(host.messages, QStringList());
    }

    void fillWithoutRedrawReportsOnceAtTheEnd()
    {
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        grid.setRows(4);
        QSignalSpy changed(&grid, &OrvGrade1Model::propertyChanged);
        // Turning Redraw off emits "Redraw" itself; the writes made while it is off emit nothing.
        grid.setRedraw(false);
        QString scratch;
        for (int row = 1; row < 4; ++row) {
            // Both ways of naming a cell are written: by int index with a scratch string, and by a
            // text column reference.
            QVERIFY(grid.setTextMatrix(row, 1, u"x", scratch));
            QVERIFY(grid.setTextMatrix(row, QStringLiteral("1"), QStringLiteral("y")));
        }
        QCOMPARE(changed.count(), 1); // "Redraw"
        grid.setRedraw(true);
        QStringList names;
        for (const QList<QVariant> &args : changed)
            names << args.at(0).toString();
        // Turning Redraw back on reports all six held writes as a single TextMatrix, followed by
        // Redraw.
        QCOMPARE(names, QStringList({ "Redraw", "TextMatrix", "Redraw" }));
        QCOMPARE(grid.TextMatrix(3, 1), QString("y"));
        // Redrawing again, each cell written is reported as it is written.
        QVERIFY(grid.setTextMatrix(1, 1, u"z", scratch));
        // Three signals so far, plus the one for this write.
        QCOMPARE(changed.count(), 4);
    }

    void textMatrixChecks_data()
    {
        QTest::addColumn<bool>("write");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("col");
        // For a write, the result is what cell (1,1) holds afterwards; "old" means the write was
        // refused.
        QTest::addColumn<QString>("result"); // the text read, or the cell (1,1) after a write
        QTest::addColumn<QStringList>("messages");
        // An unknown name is silent on reads but reported on writes; an index past the columns is
        // reported on both.
        QTest::newRow("read: unknown name, silent") << false << 1 << "Nada"
                                                    << "" << QStringList();
        QTest::newRow("read: index beyond") << false << 1 << "12"
                                            << "" << QStringList { "Coluna 12 inválida!" };
        // The row one past the last is silent on a read but reported on a write; negative rows and
        // columns are refused silently both ways.
        QTest::newRow("read: row one past the last, silent") << false << 2 << "1"
                                                             << "" << QStringList();
        QTest::newRow("read: by name, row beyond, silent") << false << 9 << "B"
                                                           << "" << QStringList();
        QTest::newRow("read: negative row") << false << -1 << "1"
                                            << "" << QStringList();
        QTest::newRow("read: negative column") << false << 1 << "-1"
                                               << "" << QStringList();
        QTest::newRow("read: ok") << false << 1 << "b"
                                  << "old" << QStringList();
        QTest::newRow("write: unknown name")
            << true << 1 << "Nada"
            << "old" << QStringList { "Falha na grade!\rColuna Nada não encontrada!" };
        QTest::newRow("write: index beyond") << true << 1 << "2"
                                             << "old" << QStringList { "Coluna 2 inválida!" };
        QTest::newRow("write: row one past the last")
            << true << 2 << "1"
            << "old" << QStringList { "Linha 2 inválida!" };
        QTest::newRow("write: negative row, refused silently") << true << -1 << "1"
                                                               << "old" << QStringList();
        QTest::newRow("write: negative column, refused silently") << true << 1 << "-1"
                                                                  << "old" << QStringList();
        QTest::newRow("write: ok") << true << 1 << "B"
                                   << "new" << QStringList();
    }
    void textMatrixChecks()
    {
        QFETCH(bool, write);
        QFETCH(int, row);
        QFETCH(QString, col);
        QFETCH(QString, result);
        QFETCH(QStringList, messages);
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        grid.setFieldName(0, "A");
        grid.setFieldName(1, "B");
        grid.setTextMatrix(1, 1, "old");
        if (write) {
            grid.setTextMatrix(row, col, "new");
            QCOMPARE(grid.TextMatrix(1, 1), result);
        } else {
            QCOMPARE(grid.TextMatrix(row, col), result);
        }
        QCOMPARE(host.messages, messages);
    }

    void typedReads_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        // Money is held in ten-thousandths, so 1.234,5678 reads as 12345678.
        QTest::addColumn<qint64>("money"); // ten-thousandths
        QTest::addColumn<double>("dbl");
        QTest::addColumn<qint32>("lng");
        QTest::addColumn<QString>("sql");
        QTest::newRow("money with four decimals")
            << "1.234,5678" << true << qint64(12345678) << 1234.5678 << 1235 << "1234.5678";
        QTest::newRow("word") << "abc" << true << qint64(0) << 0.0 << 0 << "abc";
        QTest::newRow("empty") << "" << true << qint64(0) << 0.0 << 0 << "";
        // 2,5 gives long 2: halves go to the even neighbour.
        QTest::newRow("half rounds to even") << "2,5" << true << qint64(25000) << 2.5 << 2 << "2.5";
        QTest::newRow("negative") << "-1.000,25" << true << qint64(-10002500) << -1000.25 << -1000
                                  << "-1000.25";
        // The double is rounded to eight decimals half up, giving 0.12345679. Money keeps four
        // decimals, 0.1235, stored as raw 1235.
        QTest::newRow("double rounded to eight decimals, half up")
            << "0,123456785" << true << qint64(1235) << 0.12345679 << 0 << "0.123456785";
        // A text column still reads as numbers, but its SQL text is the cell unchanged.
        QTest::newRow("text column keeps its text for SQL")
            << "1.234,50" << false << qint64(12345000) << 1234.5 << 1234 << "1.234,50";
    }
    void typedReads()
    {
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        QFETCH(qint64, money);
        QFETCH(double, dbl);
        QFETCH(qint32, lng);
        QFETCH(QString, sql);
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        grid.setFieldName(1, "V");
        grid.setNumerico("V", numeric);
        grid.setTextMatrix(1, "V", text);
        QCOMPARE(grid.CurValue(1, "V").raw(), money);
        QCOMPARE(grid.DoubleValue(1, "V"), dbl);
        QCOMPARE(grid.LongValue(1, "V"), lng);
        // IntValue is the same value as a 16-bit integer.
        QCOMPARE(grid.IntValue(1, 1), qint16(lng));
        QCOMPARE(grid.TextValue(1, "V"), sql);
        QCOMPARE(host.messages, QStringList());
    }

    void typedReadsOutOfRange()
    {
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        grid.setFieldName(1, "V");
        grid.setTextMatrix(1, 1, "7");
        // Row 2 is past the last row: money gives 0 and TextValue gives "0", with no message.
        QCOMPARE(grid.CurValue(2, "V").raw(), qint64(0));
        QCOMPARE(grid.LongValue(1, 2), 0);
        QCOMPARE(grid.TextValue(2, "V"), QString("0"));
        QCOMPARE(grid.TextValue(-1, 1), QString("0"));
        QCOMPARE(grid.DoubleValue(1, -1), 0.0);
        QCOMPARE(grid.DataSQL(5, 1, "'"), QString());
        QCOMPARE(host.messages, QStringList());
        // Only name misses report; unlike TextMatrix reads, these typed reads do report an unknown
        // name.
        QCOMPARE(grid.TextValue(1, "W"), QString());
        QCOMPARE(grid.CurValue(1, "W").raw(), qint64(0));
        QCOMPARE(host.messages, QStringList(2, FieldNotFound));
    }

    void integerOverflowIsReported()
    {
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        grid.setTextMatrix(1, 1, "40000");
        bool ok = true;
        // 40000 is past the 16-bit maximum of 32767, so IntValue gives 0 and clears ok, while
        // LongValue fits.
        QCOMPARE(grid.IntValue(1, 1, &ok), qint16(0));
        QCOMPARE(ok, false);
        QCOMPARE(grid.LongValue(1, 1, &ok), 40000);
        QCOMPARE(ok, true);
        grid.setTextMatrix(1, 1, "3.000.000.000");
        QCOMPARE(grid.LongValue(1, 1, &ok), 0);
        QCOMPARE(ok, false);
    }

    void moneyOverflowIsReported()
    {
        // Beyond the money range the read is not a silent 0 that a word would also give.
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        grid.setTextMatrix(1, 1, "1.000.000.000.000.000");
        bool ok = true;
        // 1e18 is past the money maximum of 922.337.203.685.477,5807, which is the largest 64-bit
        // integer in ten-thousandths.
        QCOMPARE(grid.CurValue(1, 1, &ok).raw(), qint64(0));
        QCOMPARE(ok, false);
        // Exactly the maximum is still read, with ok left true.
        grid.setTextMatrix(1, 1, "922.337.203.685.477,5807");
        QCOMPARE(grid.CurValue(1, 1, &ok), Money::max());
        QCOMPARE(ok, true);
        grid.setTextMatrix(1, 1, "abc"); // not a number: 0, and no overflow
        QCOMPARE(grid.CurValue(1, 1, &ok).raw(), qint64(0));
        QCOMPARE(ok, true);
        QCOMPARE(grid.CurValue(9, 1, &ok).raw(), qint64(0));
        QCOMPARE(ok, true);
        QCOMPARE(host.messages, QStringList());
    }

    void verifDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("left");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("sql");
        // VerifDate rewrites the cell as a date, and DataSQL then gives it year first, wrapped in
        // the quote passed.
        QTest::newRow("eight digits") << "25122008"
                                      << "25/12/2008" << true << "'2008/12/25'";
        QTest::newRow("six digits") << "251208"
                                    << "25/12/08" << true << "'08/12/25'";
        QTest::newRow("already a date") << "25/12/2008"
                                        << "25/12/2008" << true << "'2008/12/25'";
        // An impossible date is still laid out with slashes, reported invalid, and given to SQL as
        // it stands, unquoted.
        QTest::newRow("impossible day") << "31022008"
                                        << "31/02/2008" << false << "31/02/2008";
        // A blank cell becomes "00:00:00" and is invalid.
        QTest::newRow("blank") << "  "
                               << "00:00:00" << false << "00:00:00";
        QTest::newRow("time separators removed") << "25:12:2008"
                                                 << "25/12/2008" << true << "'2008/12/25'";
    }
    void verifDate()
    {
        QFETCH(QString, text);
        QFETCH(QString, left);
        QFETCH(bool, valid);
        QFETCH(QString, sql);
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        grid.setFieldName(1, "Data");
        grid.grid().setTextMatrix(1, 1, text);
        QCOMPARE(grid.VerifDate(1, "Data"), valid);
        QCOMPARE(grid.TextMatrix(1, 1), left);
        QCOMPARE(grid.DataSQL(1, "Data", "'"), sql);
        QCOMPARE(grid.VerifDate(-1, 1), false); // an impossible cell
        QCOMPARE(grid.VerifDate(1, "Nada"), false);
        // Only the unknown name reports; the impossible cell at row -1 is silent.
        QCOMPARE(host.messages, QStringList { FieldNotFound });
    }

    void initRowWritesDefaults()
    {
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        grid.setCols(4);
        grid.setRows(3);
        grid.setDefaultValue(0, 0);
        grid.setFormatacao(0, "###,##0.00");
        // A mask alone writes nothing; a default of 0 with the money mask becomes "0,00".
        grid.setFormatacao(1, "###,##0.00"); // no default: stays empty
        grid.setDefaultValue(2, 1.5);
        grid.setDefaultValue(3, QString("x"));
        grid.setFormatacao(3, "SIM/NAO"); // no translation here
        for (int c = 0; c < 4; ++c)
            grid.grid().setTextMatrix(2, c, "old");
        grid.InitRow(2);
        QCOMPARE(grid.TextMatrix(2, 0), QString("0,00"));
        QCOMPARE(grid.TextMatrix(2, 1), QString());
        // Column 2 has no mask, yet 1.5 is still written with a decimal comma.
        QCOMPARE(grid.TextMatrix(2, 2), QString("1,5"));
        QCOMPARE(grid.TextMatrix(2, 3), QString("x"));
        grid.InitRow(-1); // an impossible row: nothing happens
        // Row 3 is one past the last of three rows: nothing happens and nothing is reported.
        grid.InitRow(3);
        QCOMPARE(host.messages, QStringList());
    }

    void currentCellChecks()
    {
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        grid.setRows(8);
        grid.setCols(3);
        QSignalSpy rowCol(&grid, &OrvGrade1Model::RowColChange);
        // Eight rows and three columns allow row 7 and column 2 at most; each accepted move emits
        // RowColChange.
        QVERIFY(grid.setRow(7));
        QVERIFY(grid.setCol(2));
        QCOMPARE(rowCol.count(), 2);
        QCOMPARE(grid.setRow(8), false);
        QCOMPARE(grid.setCol(3), false);
        QCOMPARE(grid.setRow(-1), false);
        // Too large a row or column is reported with the maximum; a negative row is refused with
        // no message.
        QCOMPARE(host.messages,
            (QStringList { "Linha inválida!  > que 7", "Coluna inválida!  > que 2" }));
        // Refused moves leave the last accepted cell current.
        QCOMPARE(grid.Row(), 7);
        QCOMPARE(grid.Col(), 2);
    }

    void fixedCountsRules()
    {
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        grid.setRows(4);
        grid.setFixedCols(2); // not below Cols: ignored
        // The default grid has two columns, so 2 is not below Cols and FixedCols stays 1.
        QCOMPARE(grid.FixedCols(), 1);
        grid.setFixedRows(9); // refused by the component: Rows - 1
        // Nine fixed rows are more than four rows allow, so the count becomes Rows - 1 = 3.
        QCOMPARE(grid.FixedRows(), 3);
    }

    void manyRowsByName()
    {
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        setUpItemGrid(grid);
        grid.setRedraw(false);
        // Rows 0 to 100000. Writing every 997th row from 1 reaches 1 + 997 × 100 = 99701 as the
        // last.
        grid.setRows(100001);
        for (int r = 1; r < grid.Rows(); r += 997)
            grid.setTextMatrix(r, "Quantidade", QString::number(r));
        grid.setRedraw(true);
        // The lookup ignores case, and the quantity mask gives 99.701,000. In money that is 99701
        // × 10000 = 997010000.
        QCOMPARE(grid.TextMatrix(99701, "quantidade"), QString("99.701,000"));
        QCOMPARE(grid.CurValue(99701, "Quantidade").raw(), qint64(997010000));
        // Rows added by setRows and never written stay empty, with no defaults.
        QCOMPARE(grid.TextMatrix(99702, "Quantidade"), QString());
    }
};

QTEST_GUILESS_MAIN(tst_GridColumns)
#include "tst_gridcolumns.moc"
