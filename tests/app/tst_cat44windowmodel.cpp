/*
 * Drives Cat44WindowModel as a clerk would and checks what the window shows and what it told the
 * user. Each test builds its own Window: a RecordingHostServices that records messages, questions,
 * busy changes and answers, a temporary folder, and the model built on both. Edits go through
 * GridTyping (click, Enter, type, Enter), so valuation runs on committed edits only. Results are
 * read back from grid cells, totals fields, the declaration the model builds, and the host's
 * records. The reopen tests write the stock file's exact bytes themselves and then call
 * cmdReabrirClick.
 */
#include "../support/SpecialFiles.h"
#include "Cat44Form.h"
#include "Cat44WindowModel.h"
#include "GridTyping.h"
#include "StockFileParser.h"

#include "NumberText.h"
#include "RecordingHostServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Carriage return. Typed into the grid it opens a cell for editing, and typed again it commits the
// edit.
constexpr QChar Enter = u'\r';

/// A window model with recorded messages, its folder in a temporary directory.
struct Window
{
    RecordingHostServices host;
    QTemporaryDir dir;
    // host and dir are declared above model, so they are constructed first and already exist when
    // the model receives them; destruction runs in the reverse order.
    Cat44WindowModel model { host, dir.path() };

    OrvGrade1Model &grade() { return model.Grade(); }
    // Reads a cell by column name, the way the tests name columns throughout.
    QString cell(int row, const char *column) { return model.Grade().TextMatrix(row, column); }

    /// A committed edit as the clerk makes it: click the cell, Enter, select the text (done by
    /// the grid itself where AutoSelecao is on), type, Enter.
    void edit(int row, const char *column, const QString &typed)
    {
        OrvGrade1Model &g = model.Grade();
        // BuscaColuna turns the column name into the index the typing helpers need.
        const int col = g.BuscaColuna(column);
        GridTyping::clickCell(g, row, col);
        GridTyping::typeCharacter(g, Enter);
        // Selecting the text makes the typed text replace the old one rather than join it. The
        // call matters for Imposto, the one column where AutoSelecao is off (see
        // gridIsSetUpByTheLoadSequence).
        g.editor(col).selectAll();
        GridTyping::typeText(g, typed);
        // The second Enter commits. Commits are what revalue the row and the totals in the tests
        // below, and what moves the current cell.
        GridTyping::typeCharacter(g, Enter);
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    /// A stock file of `count` items "C1".."Cn", item i with quantity i and unit value 1.
    static QByteArray fileOfItems(int count)
    {
        // Header record: its sixth field is the item count, which reopenSaysWhenTheFileIsCutShort
        // shows the reopen compares with the item lines read.
        QByteArray file = "\xEF\xBB\xBF"
                          "1|1|2|N|1|"
            + QByteArray::number(count) + "|00/00/0000\r\n";
        // Item i has code Ci, quantity i, unit value 1 and, in the fifth field, total i. For
        // example, item 300 reopens with Total 300,00.
        for (int i = 1; i <= count; ++i)
            file += "2|C" + QByteArray::number(i) + "|" + QByteArray::number(i) + "|1|"
                + QByteArray::number(i) + "|0|0|0|0|0|D|U\r\n";
        return file;
    }

    /// Writes a file of the temporary folder; call it inside QVERIFY, so that the test stops
    /// when the file cannot be written.
    [[nodiscard]] bool writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(path(name));
        // The flush result is checked too, so bytes still buffered that cannot be written also
        // make the call fail.
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
    }
};

} // namespace

// Sections follow the window's life: loading, valuation through edits, values beyond the money
// range, writing and reopening, and counting changes not yet written.
class tst_Cat44WindowModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- load sequence ----

    void fieldsStartWithTheirSettings_data()
    {
        QTest::addColumn<StockField>("field");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");

        // Text, not integer: an alphanumeric CNPJ holds letters.
        QTest::newRow("CNPJ") << StockField::CNPJ << 0 << 14 << ""
                              << "0";
        QTest::newRow("Inscricao") << StockField::Inscricao << 2 << 18 << ""
                                   << "0";
        QTest::newRow("Nome") << StockField::Nome << 0 << 0 << ""
                              << "";
        QTest::newRow("Finalidade") << StockField::Finalidade << 0 << 1 << ""
                                    << "1";
        QTest::newRow("Data") << StockField::Data << 1 << 10 << "00/00/0000"
                              << "00/00/0000";
        QTest::newRow("SaldoCredor") << StockField::SaldoCredor << 4 << 14 << "###,##0.00"
                                     << "0,00";
        QTest::newRow("ICMSDevido") << StockField::ICMSDevido << 4 << 14 << "###,##0.00"
                                    << "0,00";
        QTest::newRow("ICMSRecolher") << StockField::ICMSRecolher << 4 << 14 << "###,##0.00"
                                      << "0,00";
        QTest::newRow("QtdParcelas") << StockField::QtdParcelas << 2 << 14 << ""
                                     << "0";
    }

    // Each field's type, length, format and first text are as the load sequence sets them, and
    // loading shows no message.
    void fieldsStartWithTheirSettings()
    {
        QFETCH(StockField, field);
        QFETCH(int, dataType);
        QFETCH(int, maxLength);
        QFETCH(QString, format);
        QFETCH(QString, text);
        Window w;
        const OrvTextModel &f = w.model.field(field);
        QCOMPARE(f.DataType(), dataType);
        QCOMPARE(f.MaxLength(), maxLength);
        QCOMPARE(f.TextFormat().toString(), format);
        QCOMPARE(f.Text(), text);
        // Fields of any non-zero data type must also default to the value 0 and the text "0".
        if (dataType != 0) {
            QCOMPARE(f.DefaultValue().toInt(), 0);
            QCOMPARE(f.defaultText(), QString("0"));
        }
        QCOMPARE(w.host.messages, QStringList());
    }

    void compiledInSettingsRead()
    {
        const Result<QJsonObject> form = Cat44Form::embedded();
        // The settings compiled into the program must parse. The failure message is printed if
        // they do not.
        QVERIFY2(form.ok(), qPrintable(form.message()));
    }

    void settingsThatCannotBeReadAreNamed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");

        // The compiled-in settings less one control's entry, or with one that is no object.
        Result<QJsonObject> form = Cat44Form::embedded();
        QVERIFY(form.ok());
        QJsonObject withoutGrid = *form;
        withoutGrid.remove("grade");
        QJsonObject fieldNotAnObject = *form;
        fieldNotAnObject.insert("txticmsdevido", 14);

        // The text is 14 bytes long and breaks off at its end, so the reported position is 14. The
        // empty row below reports 0.
        QTest::newRow("not JSON")
            << QByteArray("{\"frmcat44\": {")
            << QString(
                   "As configurações da janela em teste.json não são um JSON válido (posição 14).");
        QTest::newRow("empty")
            << QByteArray()
            << QString(
                   "As configurações da janela em teste.json não são um JSON válido (posição 0).");
        QTest::newRow("array") << QByteArray("[]")
                               << QString("As configurações da janela em teste.json não são um "
                                          "objeto JSON.");
        // The keys are lower case, but the messages name the controls as "Grade" and
        // "txtICMSDevido".
        QTest::newRow("no grid") << QJsonDocument(withoutGrid).toJson()
                                 << QString("As configurações da janela em teste.json não têm as "
                                            "do controle \"Grade\".");
        QTest::newRow("field not an object")
            << QJsonDocument(fieldNotAnObject).toJson()
            << QString("As configurações da janela em teste.json não têm as do controle "
                       "\"txtICMSDevido\".");
    }

    void settingsThatCannotBeReadAreNamed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        // The name given to parse appears in the message and is also kept as the failure's source.
        const Result<QJsonObject> form = Cat44Form::parse(bytes, "teste.json");
        QVERIFY(!form.ok());
        QCOMPARE(form.message(), message);
        QCOMPARE(form.failure().source, QString("teste.json"));
    }

    // The load sequence builds eleven columns, a title row and one data row. Tipo and every later
    // column are numeric, only Total is disabled, only Imposto lacks AutoSelecao, and only
    // Unitario has NoAdvance. The current cell starts at row 1, column 0.
    void gridIsSetUpByTheLoadSequence()
    {
        Window w;
        OrvGrade1Model &g = w.grade();
        QCOMPARE(g.Cols(), 11);
        QCOMPARE(g.Rows(), 2);
        QCOMPARE(g.FixedCols(), 0);
        QCOMPARE(g.FixedRows(), 1);
        const QStringList names = { "Codigo", "Descricao", "Unidade", "Tipo", "Quantidade",
            "Unitario", "Total", "PerICMS", "PerIVA", "PrecoFinal", "Imposto" };
        const QStringList titles
            = { "Código", "Descrição da mercadoria", "Und.", "Tipo", "Quantidade", "Vlr.Unitário",
                  "Vlr.Total", "%ICMS", "IVA-ST", "Preço final (SEFAZ/SP)", "Vlr.Imposto" };
        const QStringList firstRow
            = { "", "", "", "0", "0,000", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00" };
        for (int c = 0; c < 11; ++c) {
            QCOMPARE(g.FieldName(c), names.at(c));
            // Titles are compared trimmed, so padding around a title does not count.
            QCOMPARE(g.grid().TextMatrix(0, c).trimmed(), titles.at(c));
            QCOMPARE(g.TextMatrix(1, names.at(c)), firstRow.at(c));
            QCOMPARE(g.Numerico(c), c >= 3);
            QCOMPARE(g.ColDisabled(c), names.at(c) == u"Total");
            QCOMPARE(g.AutoSelecao(c), c <= 9);
            QCOMPARE(g.NoAdvance(c), names.at(c) == u"Unitario");
        }
        QCOMPARE(g.TamanhoMaximo("Unidade"), 3);
        QCOMPARE(g.TamanhoMaximo("Tipo"), 3);
        QCOMPARE(g.TamanhoMaximo("Codigo"), 0);
        QCOMPARE(g.Formatacao("Quantidade"), QString("###,##0.000"));
        QCOMPARE(g.Formatacao("Imposto"), QString("###,##0.00"));
        QCOMPARE(g.Formatacao("Tipo"), QString());
        QCOMPARE(g.Row(), 1);
        QCOMPARE(g.Col(), 0);
        QCOMPARE(w.model.Tab(), 0);
        QCOMPARE(w.host.messages, QStringList());
    }

    void fileNameFollowsTheProgramsFolderByDefault()
    {
        RecordingHostServices host;
        Cat44WindowModel model(host);
        // Without a folder argument, the folder is the program's own folder, and the file name is
        // Cat44.txt in it.
        QCOMPARE(model.folder(), QCoreApplication::applicationDirPath());
        QCOMPARE(
            model.txtNomeArquivo().Text(), QCoreApplication::applicationDirPath() + "/Cat44.txt");
    }

    void fileNameIsComposedWithoutDoubledSeparator_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("folder") << "/home/fiscal"
                                << "/home/fiscal/Cat44.txt";
        QTest::newRow("root") << "/"
                              << "/Cat44.txt";
        QTest::newRow("folder with separator") << "/tmp/"
                                               << "/tmp/Cat44.txt";
        QTest::newRow("drive root") << "D:\\"
                                    << "D:\\Cat44.txt";
    }

    void fileNameIsComposedWithoutDoubledSeparator()
    {
        QFETCH(QString, folder);
        QFETCH(QString, fileName);
        Window w;
        // A hand-typed name is set first, to show that setFolder replaces it.
        w.model.txtNomeArquivo().setText("/typed/by/hand.txt");
        w.model.setFolder(folder);
        // A folder already ending in a separator, such as "/", "/tmp/" or "D:\\", gets no second
        // one. The drive root keeps its backslash.
        QCOMPARE(w.model.txtNomeArquivo().Text(), fileName);
        QCOMPARE(w.model.folder(), folder);
    }

    // ---- valuation through committed edits ----

    void editRevaluesRowAndTotals_data()
    {
        QTest::addColumn<QString>("quantidade");
        QTest::addColumn<QString>("unitario");
        QTest::addColumn<QString>("perICMS");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("imposto");

        // 10 × 2,5 = 25,00, and 18% of 25,00 is 4,50.
        QTest::newRow("10 x 2,50 at 18") << "10"
                                         << "2,5"
                                         << "18"
                                         << "25,00"
                                         << "4,50";
        // 1,51782 is held as 1,5178; the tax comes from 1,5178 (0,273204), not from 1,52.
        QTest::newRow("1,234 x 1,23 at 18") << "1,234"
                                            << "1,23"
                                            << "18"
                                            << "1,52"
                                            << "0,27";
        // 1500 × 1234,56 = 1.851.840,00, and 12% of that is 222.220,80, shown with dot grouping.
        QTest::newRow("thousands") << "1500"
                                   << "1234,56"
                                   << "12"
                                   << "1.851.840,00"
                                   << "222.220,80";
        QTest::newRow("tax tie to even") << "1"
                                         << "0,25"
                                         << "1"
                                         << "0,25"
                                         << "0,00";
        // A negative quantity is valued, not refused: -2 × 3 = -6,00, and 10% gives -0,60.
        QTest::newRow("negative quantity") << "-2"
                                           << "3"
                                           << "10"
                                           << "-6,00"
                                           << "-0,60";
    }

    // With SaldoCredor left at zero, the ICMS due and the ICMS to pay both equal the single row's
    // tax.
    void editRevaluesRowAndTotals()
    {
        QFETCH(QString, quantidade);
        QFETCH(QString, unitario);
        QFETCH(QString, perICMS);
        QFETCH(QString, total);
        QFETCH(QString, imposto);
        Window w;
        w.edit(1, "Quantidade", quantidade);
        w.edit(1, "Unitario", unitario);
        w.edit(1, "PerICMS", perICMS);
        QCOMPARE(w.cell(1, "Total"), total);
        QCOMPARE(w.cell(1, "Imposto"), imposto);
        QCOMPARE(w.model.txtICMSDevido().Text(), imposto);
        QCOMPARE(w.model.txtICMSRecolher().Text(), imposto);
        QCOMPARE(w.host.messages, QStringList());
    }

    void taxComesFromTheFourDecimalTotal()
    {
        Window w;
        w.edit(1, "Quantidade", "1,234");
        w.edit(1, "Unitario", "1,23");
        w.edit(1, "PerICMS", "18");
        // A second row is added, which the edits below then fill.
        w.grade().AddItem();
        w.edit(2, "Quantidade", "1,234");
        w.edit(2, "Unitario", "1,23");
        w.edit(2, "PerICMS", "18");
        // Each row shows 0,27 (from 0,2732); the due sums what is shown: 0,54, not 0,55.
        QCOMPARE(w.model.txtICMSDevido().Text(), QString("0,54"));
    }

    // One edit fills every blank or blanks-only valued cell with zero, in its own row and in
    // others. The PerIVA 5 typed in row 1 shows as 5,00.
    void blankNumericCellsAreFilledWithZero()
    {
        Window w;
        w.grade().AddItem();
        for (const char *column : { "Tipo", "Quantidade", "Unitario", "Total", "PerICMS", "PerIVA",
                 "PrecoFinal", "Imposto" }) {
            // Row 1 gets empty cells and row 2 blanks only; both kinds must count as blank.
            w.grade().setTextMatrix(1, column, "");
            w.grade().setTextMatrix(2, column, "  ");
        }
        w.edit(1, "PerIVA", "5");
        for (int row : { 1, 2 }) {
            QCOMPARE(w.cell(row, "Quantidade"), QString("0,000"));
            for (const char *column : { "Unitario", "Total", "PerICMS", "PrecoFinal", "Imposto" })
                QCOMPARE(w.cell(row, column), QString("0,00"));
        }
        QCOMPARE(w.cell(1, "PerIVA"), QString("5,00"));
        QCOMPARE(w.cell(2, "PerIVA"), QString("0,00"));
        // Tipo is not a valued column: it stays blank.
        QCOMPARE(w.cell(1, "Tipo"), QString());
        QCOMPARE(w.cell(2, "Tipo"), QString("  "));
        QCOMPARE(w.model.txtICMSDevido().Text(), QString("0,00"));
    }

    // Row 1 is worth 4,50 and row 2 (1 × 100 at 7%) 7,00, so the due is 11,50.
    void editingImpostoChangesOnlyTheTotals()
    {
        Window w;
        w.edit(1, "Quantidade", "10");
        w.edit(1, "Unitario", "2,5");
        w.edit(1, "PerICMS", "18");
        w.grade().AddItem();
        w.edit(2, "Quantidade", "1");
        w.edit(2, "Unitario", "100");
        w.edit(2, "PerICMS", "7");
        QCOMPARE(w.model.txtICMSDevido().Text(), QString("11,50"));

        // A typed tax stays as typed and the row is not revalued; only the totals follow: 5 + 7 =
        // 12,00.
        w.edit(1, "Imposto", "5");
        QCOMPARE(w.cell(1, "Imposto"), QString("5,00"));
        QCOMPARE(w.cell(1, "Total"), QString("25,00"));
        QCOMPARE(w.cell(1, "PerICMS"), QString("18,00"));
        QCOMPARE(w.model.txtICMSDevido().Text(), QString("12,00"));
        QCOMPARE(w.model.txtICMSRecolher().Text(), QString("12,00"));

        // A typed tax stands until a valued column of its row is edited.
        w.edit(2, "PerIVA", "1");
        QCOMPARE(w.cell(1, "Imposto"), QString("5,00"));
        // Editing PrecoFinal, a valued column of row 1, recomputes its tax to 4,50, and the due
        // goes back to 11,50.
        w.edit(1, "PrecoFinal", "1");
        QCOMPARE(w.cell(1, "Imposto"), QString("4,50"));
        QCOMPARE(w.model.txtICMSDevido().Text(), QString("11,50"));
    }

    // Codigo and Tipo edits do not recompute the totals: the due typed as 99 shows 99,00 only as
    // formatted, and the ICMS to pay stays 0,00.
    void editsOfTextColumnsChangeNothingElse()
    {
        Window w;
        w.model.txtICMSDevido().setText("99");
        w.edit(1, "Codigo", "A1");
        w.edit(1, "Tipo", "2");
        QCOMPARE(w.cell(1, "Codigo"), QString("A1"));
        QCOMPARE(w.model.txtICMSDevido().Text(), QString("99,00"));
        QCOMPARE(w.model.txtICMSRecolher().Text(), QString("0,00"));
    }

    // The ICMS to pay is the due less SaldoCredor: 100 - 150 = -50,00. No floor at zero is
    // applied.
    void icmsToPayIsNotLimitedAtZero()
    {
        Window w;
        w.model.txtSaldoCredor().setText("150");
        w.edit(1, "Quantidade", "1");
        w.edit(1, "Unitario", "1000");
        w.edit(1, "PerICMS", "10");
        QCOMPARE(w.model.txtICMSDevido().Text(), QString("100,00"));
        QCOMPARE(w.model.txtICMSRecolher().Text(), QString("-50,00"));

        // Typed over by hand, the figures follow the fields' loss of focus.
        w.model.txtICMSDevido().setText("1.000,5");
        // Typing into a field does not revalue it; the lost-focus call does. Here it gives
        // 1.000,50 - 150 = 850,50, and after SaldoCredor becomes 2000, 1000,50 - 2000 = -999,50.
        w.model.icmsDevidoLostFocus();
        QCOMPARE(w.model.txtICMSRecolher().Text(), QString("850,50"));
        w.model.txtSaldoCredor().setText("2000");
        w.model.saldoCredorLostFocus();
        QCOMPARE(w.model.txtICMSRecolher().Text(), QString("-999,50"));
    }

    void currentCellAfterAnEdit_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("next");
        QTest::newRow("Quantidade advances") << "Quantidade"
                                             << "Unitario";
        QTest::newRow("Unitario skips the computed Total") << "Unitario"
                                                           << "PerICMS";
        QTest::newRow("PerICMS advances") << "PerICMS"
                                          << "PerIVA";
    }

    // After an Enter commit the row stays the same and the column moves on. From Unitario it goes
    // past the disabled Total to PerICMS.
    void currentCellAfterAnEdit()
    {
        QFETCH(QString, column);
        QFETCH(QString, next);
        Window w;
        w.edit(1, column.toLatin1().constData(), "3");
        QCOMPARE(w.grade().Row(), 1);
        QCOMPARE(w.grade().FieldName(w.grade().Col()), next);
    }

    // Unitario has NoAdvance. Here its edit is committed by a click elsewhere, so the current
    // column is the clicked Codigo, not the next one.
    void unitarioLeftByAClickStaysWhereTheUserWent()
    {
        Window w;
        OrvGrade1Model &g = w.grade();
        GridTyping::clickCell(g, 1, g.BuscaColuna("Unitario"));
        GridTyping::typeCharacter(g, Enter);
        GridTyping::typeText(g, "4");
        GridTyping::clickCell(g, 1, g.BuscaColuna("Codigo")); // the move commits the edit
        QCOMPARE(w.cell(1, "Unitario"), QString("4,00"));
        QCOMPARE(g.Col(), 0);
    }

    // Insert pressed on row 1 adds row 2 and makes its Codigo cell current. The new row starts
    // with the load defaults, such as 0,000.
    void newRowBecomesTheCurrentCellAtCodigo()
    {
        Window w;
        OrvGrade1Model &g = w.grade();
        GridTyping::clickCell(g, 1, g.BuscaColuna("PerICMS"));
        GridTyping::pressKey(g, OrvGrade1Model::KeyCodeInsert);
        QCOMPARE(g.Rows(), 3);
        QCOMPARE(g.Row(), 2);
        QCOMPARE(g.Col(), 0);
        QCOMPARE(w.cell(2, "Quantidade"), QString("0,000"));
    }

    // The totals remember each unchanged row's tax: every way a row can change must be seen.
    void totalsFollowEveryChangeOfTheRows_data()
    {
        QTest::addColumn<QString>("change");
        for (const char *change : { "tax written", "valued cell blanked", "row removed",
                 "row inserted", "sorted then written", "written with Redraw off", "cleared",
                 "rows lowered and raised", "reopened",
                 "written then a row above removed, Redraw off",
                 "written then a row above inserted, Redraw off", "written then sorted, Redraw off",
                 "cleared and refilled in bulk, Redraw off" })
            QTest::newRow(change) << QString(change);
    }

    // Rows 1 to 5 get taxes 11, 22, 33, 44 and 55 (due 165,00). Each row applies one change, then
    // CalculaTotais must give the sum of the Imposto cells as the grid holds them at the end.
    void totalsFollowEveryChangeOfTheRows()
    {
        QFETCH(QString, change);
        Window w;
        OrvGrade1Model &g = w.grade();
        // Six rows: the title row and five data rows.
        g.setRows(6);
        for (int row = 1; row <= 5; ++row) {
            g.InitRow(row);
            g.setTextMatrix(row, "Imposto", QString::number(row * 10 + row));
        }
        // This first call is the one after which the totals hold each row's tax, which the change
        // must then disturb.
        QVERIFY(w.model.CalculaTotais());
        QCOMPARE(w.model.txtICMSDevido().Text(), QString("165,00"));

        if (change == u"tax written") {
            g.setTextMatrix(3, "Imposto", "1000");
        } else if (change == u"valued cell blanked") {
            g.setTextMatrix(2, "Imposto", "");
            g.setTextMatrix(4, "PerIVA", "");
        } else if (change == u"row removed") {
            QVERIFY(g.RemoveItem(2));
        } else if (change == u"row inserted") {
            QCOMPARE(g.Insert(2), 2);
            g.setTextMatrix(2, "Imposto", "7");
        } else if (change == u"sorted then written") {
            g.Sort(g.BuscaColuna("Imposto"), FlexGrid::SortNumericDescending);
            g.setTextMatrix(1, "Imposto", "1");
        } else if (change == u"written with Redraw off") {
            g.setRedraw(false);
            g.setTextMatrix(5, "Imposto", "500");
            // Checked while Redraw is still off: 11 + 22 + 33 + 44 + 500 = 610,00.
            QVERIFY(w.model.CalculaTotais());
            QCOMPARE(w.model.txtICMSDevido().Text(), QString("610,00"));
            g.setTextMatrix(4, "Imposto", "400");
            g.setRedraw(true);
        } else if (change == u"cleared") {
            g.Clear();
        } else if (change == u"rows lowered and raised") {
            // Lowering to 3 rows drops rows 3 to 5. Raising to 8 adds five rows that must be
            // counted from scratch.
            g.setRows(3);
            g.setRows(8);
        } else if (change == u"written then a row above removed, Redraw off") {
            // While Redraw is off the written cell is announced only later, and by then
            // the row has moved up.
            g.setRedraw(false);
            g.setTextMatrix(4, "Imposto", "400");
            QVERIFY(g.RemoveItem(1));
            g.setRedraw(true);
        } else if (change == u"written then a row above inserted, Redraw off") {
            g.setRedraw(false);
            g.setTextMatrix(4, "Imposto", "400");
            QCOMPARE(g.Insert(1), 1);
            g.setRedraw(true);
        } else if (change == u"written then sorted, Redraw off") {
            g.setRedraw(false);
            g.setTextMatrix(5, "Imposto", "1");
            g.Sort(g.BuscaColuna("Imposto"), FlexGrid::SortNumericDescending);
            g.setRedraw(true);
        } else if (change == u"cleared and refilled in bulk, Redraw off") {
            // The way a loader fills the grid: one growth, every cell written, one repaint.
            g.setRedraw(false);
            g.Clear();
            g.setRows(4);
            for (int row = 1; row < 4; ++row) {
                for (const char *column :
                    { "Quantidade", "Unitario", "Total", "PerICMS", "PerIVA", "PrecoFinal" })
                    g.setTextMatrix(row, column, "1");
                g.setTextMatrix(row, "Imposto", QString::number(row * 100));
            }
            g.setRedraw(true);
        } else if (change == u"reopened") {
            // One item with tax 2,5; after the reopen the grid holds only that row.
            QVERIFY(w.writeFile("Cat44.txt",
                "\xEF\xBB\xBF"
                "1|1|2|N|1|1|00/00/0000\r\n"
                "2|A|1|1|1|1|1|1|2,5|1|A|A\r\n"));
            QVERIFY(w.model.cmdReabrirClick());
        }
        QVERIFY(w.model.CalculaTotais());

        Money expected;
        for (int row = 1; row < g.Rows(); ++row) {
            for (const char *column :
                { "Quantidade", "Unitario", "Total", "PerICMS", "PerIVA", "PrecoFinal", "Imposto" })
                QVERIFY2(!g.TextMatrix(row, column).trimmed().isEmpty(), column);
            expected = *expected.plus(g.CurValue(row, "Imposto"));
        }
        // The due is read back as money and compared with the sum of the cells, so formatting
        // differences do not matter.
        QCOMPARE(NumberText::readMoney(w.model.txtICMSDevido().Text()), std::optional(expected));
    }

    // ---- values beyond the money range ----

    void productBeyondTheRangeKeepsTheCellsAndNamesTheValue()
    {
        // 1.000.000.000.000 × 10.000.000 = 10^19 is beyond the money range. The message names the
        // title and row with both factors, Total and Imposto stay 0,00, and the typed Unitario is
        // kept.
        Window w;
        w.edit(1, "Quantidade", "1000000000000");
        w.edit(1, "Unitario", "10000000");
        QCOMPARE(w.host.messages,
            QStringList { "Valor fora do limite: Vlr.Total da linha 1 "
                          "(1.000.000.000.000,000 x 10.000.000,00)" });
        QCOMPARE(w.cell(1, "Total"), QString("0,00"));
        QCOMPARE(w.cell(1, "Imposto"), QString("0,00"));
        QCOMPARE(w.cell(1, "Unitario"), QString("10.000.000,00"));
        QCOMPARE(w.model.txtICMSDevido().Text(), QString("0,00"));
    }

    void taxBeyondTheRangeKeepsTheCells()
    {
        Window w;
        w.edit(1, "Quantidade", "1");
        // 9 × 10^14 still fits as a total. A rate of 1000% would make the tax 9 × 10^15, which is
        // beyond the range.
        w.edit(1, "Unitario", "900000000000000");
        QCOMPARE(w.cell(1, "Total"), QString("900.000.000.000.000,00"));
        w.edit(1, "PerICMS", "1000");
        QCOMPARE(w.host.messages,
            QStringList { "Valor fora do limite: Vlr.Imposto da linha 1 "
                          "(900000000000000 x 1.000,00%)" });
        QCOMPARE(w.cell(1, "Imposto"), QString("0,00"));
    }

    void sumBeyondTheRangeKeepsTheFields()
    {
        Window w;
        w.grade().AddItem();
        w.model.txtICMSDevido().setText("7");
        w.model.txtICMSRecolher().setText("7");
        // Row 1 is written straight into the grid, so only the edit of row 2 sums them: 2 × 9 ×
        // 10^14 is beyond the range, and both fields keep 7,00.
        w.grade().setTextMatrix(1, "Imposto", "900000000000000");
        w.edit(2, "Imposto", "900000000000000");
        QCOMPARE(w.host.messages,
            QStringList { "Valor fora do limite: soma de Vlr.Imposto até a linha 2" });
        QCOMPARE(w.model.txtICMSDevido().Text(), QString("7,00"));
        QCOMPARE(w.model.txtICMSRecolher().Text(), QString("7,00"));
    }

    void cellBeyondTheRangeIsNamedNotReadAsZero()
    {
        Window w;
        // A reopened file can put any number into a cell.
        w.grade().setTextMatrix(1, "Quantidade", "99999999999999999999");
        w.edit(1, "Unitario", "2");
        QCOMPARE(w.host.messages,
            QStringList { "Valor fora do limite: Quantidade da linha 1 "
                          "(99.999.999.999.999.999.999,000)" });
        QCOMPARE(w.cell(1, "Total"), QString("0,00"));
    }

    void differenceBeyondTheRangeKeepsIcmsToPay()
    {
        Window w;
        w.model.txtICMSDevido().setText("900000000000000");
        w.model.txtSaldoCredor().setText("-900000000000000");
        // 9 × 10^14 - (-9 × 10^14) = 1,8 × 10^15 is beyond the range, so the ICMS to pay keeps its
        // 0,00.
        w.model.icmsDevidoLostFocus();
        QCOMPARE(w.host.messages,
            QStringList { "Valor fora do limite: ICMS a recolher "
                          "(900.000.000.000.000,00 - -900.000.000.000.000,00)" });
        QCOMPARE(w.model.txtICMSRecolher().Text(), QString("0,00"));
    }

    void oddTaxTextsAreSummedAsTheGridReadsThem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("due");
        QTest::newRow("grouped") << "1.234,5678"
                                 << "1.234,57";
        QTest::newRow("not a number") << "abc"
                                      << "0,00";
        QTest::newRow("trailing minus") << "5-"
                                        << "-5,00";
        QTest::newRow("bad grouping") << "1.23,00"
                                      << "0,00";
        QTest::newRow("blanks around") << " 12,5 "
                                       << "12,50";
        QTest::newRow("many decimals") << "0,00005"
                                       << "0,00";
    }

    // The text goes into the underlying grid by index, bypassing the model's own writing.
    // CalculaTotais then reads it with no message: unreadable or badly grouped texts count as
    // zero, a trailing minus makes the value negative, blanks are trimmed, and 0,00005 rounds to
    // 0,00.
    void oddTaxTextsAreSummedAsTheGridReadsThem()
    {
        QFETCH(QString, text);
        QFETCH(QString, due);
        Window w;
        w.grade().grid().setTextMatrix(1, w.grade().BuscaColuna("Imposto"), text);
        QCOMPARE(w.model.CalculaTotais(), true);
        QCOMPARE(w.model.txtICMSDevido().Text(), due);
        QCOMPARE(w.host.messages, QStringList());
    }

    // ---- write and reopen ----

    void writeThenReopenRoundTrip()
    {
        Window w;
        w.model.txtCNPJ().setText("12345678000195");
        w.model.txtInscricao().setText("110042490114");
        w.model.txtNome().setText("Mercearia Sao Joao");
        w.model.txtData().setText("31122025");
        w.model.txtSaldoCredor().setText("1");
        w.model.txtQtdParcelas().setText("3");
        w.edit(1, "Codigo", "A1");
        w.edit(1, "Descricao", "Acucar");
        w.edit(1, "Unidade", "KG");
        // Row 1: 1500 × 2,5 = 3750 with 18% = 675,00. Row 2 shows 0,27, so the due is 675,27, and
        // less SaldoCredor 1 the ICMS to pay is 674,27.
        w.edit(1, "Quantidade", "1500");
        w.edit(1, "Unitario", "2,5");
        w.edit(1, "PerICMS", "18");
        w.grade().AddItem();
        w.edit(2, "Codigo", "B2");
        w.edit(2, "Quantidade", "1,234");
        w.edit(2, "Unitario", "1,23");
        w.edit(2, "PerICMS", "18");
        QCOMPARE(w.host.messages, QStringList());
        const StockDeclaration written = w.model.declaration();
        QCOMPARE(written.items.size(), 2);
        QCOMPARE(written.totals.icmsRecolher, QString("674,27"));

        // The tab is moved away so the reopen below can be seen to bring it back to 0.
        w.model.setTab(1);
        QVERIFY(w.model.cmdGravarClick());
        QCOMPARE(w.host.messages, QStringList { "Fim de processamento!" });
        // The host is set busy for the write and released after it. Pending events are run at
        // least twice while it works.
        QCOMPARE(w.host.busyChanges, (QList<bool> { true, false }));
        QVERIFY(w.host.pendingEventRuns >= 2);
        QVERIFY(QFile::exists(w.model.txtNomeArquivo().Text()));

        Window other;
        other.model.txtNomeArquivo().setText(w.model.txtNomeArquivo().Text());
        other.model.setTab(1);
        // The recorded question gets the host's answer, which lets the reopen go ahead. The window
        // that reopens must end with the same declaration and three rows.
        QVERIFY(other.model.cmdReabrirClick());
        QCOMPARE(other.host.questions,
            QStringList { "O sistema apagará os dados que estiverem na tela\r"
                          "e carregará os dados gravados no arquivo.\rDeseja prosseguir?" });
        QCOMPARE(other.host.messages, QStringList { "Arquivo reaberto!" });
        QCOMPARE(other.host.busyChanges, (QList<bool> { true, false }));
        QCOMPARE(other.model.Tab(), 0);
        QCOMPARE(other.model.declaration(), written);
        QCOMPARE(other.grade().Rows(), 3);
    }

    void cnpjTypedWrittenAndReopened_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("written");
        // Punctuation typed out of habit is dropped: it no longer takes the place of a digit.
        QTest::newRow("numeric, punctuated") << "12.345.678/0001-95"
                                             << "12345678000195" << QByteArray("|12345678000195|");
        QTest::newRow("alphanumeric, lower case, punctuated")
            << "12.abc.345/01de-35"
            << "12ABC34501DE35" << QByteArray("|12ABC34501DE35|");
        QTest::newRow("letters after the twelfth position refused")
            << "12ABC34501DEXY35"
            << "12ABC34501DE35" << QByteArray("|12ABC34501DE35|");
        QTest::newRow("no more than fourteen")
            << "1234567800019512"
            << "12345678000195" << QByteArray("|12345678000195|");
    }

    // Each character is sent through keyPress, which may change the key. A key that comes back
    // non-zero is added to the box text, as the edit box would add it. lostFocus then gives the
    // text the field keeps.
    void cnpjTypedWrittenAndReopened()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QByteArray, written);
        Window w;
        OrvTextModel &cnpj = w.model.txtCNPJ();
        cnpj.gotFocus();
        cnpj.setBoxText(QString());
        for (QChar c : typed) {
            int key = c.unicode();
            cnpj.keyPress(key);
            if (key != 0)
                cnpj.setBoxText(cnpj.Text() + QChar(char16_t(key)));
        }
        cnpj.lostFocus();
        QCOMPARE(cnpj.Text(), shown);

        QVERIFY(w.model.cmdGravarClick());
        QFile file(w.model.txtNomeArquivo().Text());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The first line of the file starts with the byte order mark, then record type 1, then the
        // CNPJ between pipes.
        QVERIFY(file.readLine().startsWith(QByteArray("\xEF\xBB\xBF") + "1" + written));

        Window other;
        other.model.txtNomeArquivo().setText(w.model.txtNomeArquivo().Text());
        QVERIFY(other.model.cmdReabrirClick());
        QCOMPARE(other.model.txtCNPJ().Text(), shown);
        // A second window reopens the file and must read the same CNPJ and the same header back.
        QCOMPARE(other.model.declaration().header, w.model.declaration().header);
    }

    void reopenHandsTextsToTheControlsWithoutRevaluing()
    {
        Window w;
        w.model.txtQtdParcelas().setText("4");
        QVERIFY(w.writeFile("Cat44.txt",
            "\xEF\xBB\xBF"
            "1|123|456|Nome|2|3|01/02/2025\r\n"
            "2|A|1000|1234,56|5|18|0|0|99|1|Desc|UN\r\n"
            "2|B||||||||||\r\n"
            "2|C|1|2|2|18|0|0|0,36|0|C|KG\r\n"));
        // The reopen puts the file's texts into the controls and does not revalue them. Row 1's
        // Total is 5,00 although 1000 × 1234,56 is much more.
        QVERIFY(w.model.cmdReabrirClick());
        QCOMPARE(w.model.txtCNPJ().Text(), QString("123"));
        QCOMPARE(w.model.txtFinalidade().Text(), QString("2"));
        QCOMPARE(w.model.txtData().Text(), QString("01/02/2025"));
        QCOMPARE(w.grade().Rows(), 4);
        QCOMPARE(w.cell(1, "Quantidade"), QString("1.000,000"));
        QCOMPARE(w.cell(1, "Unitario"), QString("1.234,56"));
        QCOMPARE(w.cell(1, "Total"), QString("5,00")); // as the file holds it
        QCOMPARE(w.cell(1, "Imposto"), QString("99,00"));
        QCOMPARE(w.cell(2, "Codigo"), QString("B"));
        QCOMPARE(w.cell(3, "Unidade"), QString("KG"));
        // No totals record: the totals fields keep what they showed.
        QCOMPARE(w.model.txtQtdParcelas().Text(), QString("4"));
        QCOMPARE(w.model.txtICMSDevido().Text(), QString("0,00"));
        QCOMPARE(w.host.messages,
            QStringList { "Arquivo reaberto!\rFalta o registro de totais (linha do tipo 3): o "
                          "arquivo pode estar incompleto." });
    }

    // The header-only file replaces the two rows, Codigo X included, with one row of load
    // defaults. The totals record sets SaldoCredor 1, ICMS to pay 3 and installments 4.
    void reopenOfAHeaderOnlyLeavesOneDefaultRow()
    {
        Window w;
        w.grade().AddItem();
        w.edit(1, "Codigo", "X");
        QVERIFY(w.writeFile("Cat44.txt",
            "\xEF\xBB\xBF"
            "1|1|2|N|1|0|00/00/0000\r\n3|1|2|3|4\r\n"));
        QVERIFY(w.model.cmdReabrirClick());
        QCOMPARE(w.grade().Rows(), 2);
        QCOMPARE(w.cell(1, "Codigo"), QString());
        QCOMPARE(w.cell(1, "Quantidade"), QString("0,000"));
        QCOMPARE(w.model.txtSaldoCredor().Text(), QString("1,00"));
        QCOMPARE(w.model.txtICMSRecolher().Text(), QString("3,00"));
        QCOMPARE(w.model.txtQtdParcelas().Text(), QString("4"));
    }

    void reopenAnsweredNoChangesNothing()
    {
        Window w;
        w.edit(1, "Quantidade", "7");
        QVERIFY(w.writeFile("Cat44.txt",
            "\xEF\xBB\xBF"
            "1|1|2|N|1|1|00/00/0000\r\n2|A|1|1|1|1|1|1|1|1|A|A\r\n"));
        w.model.setTab(1);
        const StockDeclaration before = w.model.declaration();
        // The first question is answered No. Nothing changes: no message, no busy change, and the
        // tab stays 1.
        w.host.answers = { false };
        QVERIFY(!w.model.cmdReabrirClick());
        QCOMPARE(w.host.questions.size(), 1);
        QCOMPARE(w.host.messages, QStringList());
        QCOMPARE(w.model.declaration(), before);
        QCOMPARE(w.model.Tab(), 1);
        QCOMPARE(w.host.busyChanges, QList<bool>());
    }

    void reopenRefusesWithoutAskingOrChanging_data()
    {
        // A null QByteArray writes no file at all, while QByteArray("") is not null and writes an
        // empty file.
        QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
        QTest::addColumn<QString>("message");
        QTest::newRow("absent") << QByteArray() << "Falha na abertura do arquivo!\r";
        QTest::newRow("empty") << QByteArray("") << "Não é um arquivo CAT44";
        QTest::newRow("other text") << QByteArray("hello\r\n") << "Não é um arquivo CAT44";
        QTest::newRow("items first")
            << QByteArray("2|A|1|1|1|1|1|1|1|1|A|A\r\n") << "Não é um arquivo CAT44";
    }

    void reopenRefusesWithoutAskingOrChanging()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        Window w;
        w.edit(1, "Quantidade", "7");
        if (!bytes.isNull())
            QVERIFY(w.writeFile("Cat44.txt", bytes));
        const StockDeclaration before = w.model.declaration();
        QVERIFY(!w.model.cmdReabrirClick());
        QCOMPARE(w.host.messages.size(), 1);
        // A message ending in a carriage return is followed by the system's description of the
        // error, so only its beginning is compared, and it must be longer than that beginning.
        if (message.endsWith(u'\r')) {
            QVERIFY2(w.host.messages.at(0).startsWith(message), qPrintable(w.host.messages.at(0)));
            QVERIFY(w.host.messages.at(0).size() > message.size()); // the system's description
        } else {
            QCOMPARE(w.host.messages.at(0), message);
        }
        QCOMPARE(w.host.questions, QStringList());
        QCOMPARE(w.model.declaration(), before);
    }

    void reopenTellsHowManyLinesWereSkipped()
    {
        Window w;
        // Between the one item and the totals lie a blank line, a line with no known record, a
        // second header and a type-9 line. The message reports 3 skipped, and the grid holds only
        // item A.
        QVERIFY(w.writeFile("Cat44.txt",
            "\xEF\xBB\xBF"
            "1|1|2|N|1|1|00/00/0000\r\n"
            "2|A|1|1|1|1|1|1|1|1|A|A\r\n"
            "\r\n"
            "garbage\r\n"
            "1|again|x\r\n"
            "9|x\r\n"
            "3|1|2|3|4\r\n"));
        QVERIFY(w.model.cmdReabrirClick());
        QCOMPARE(w.host.messages, QStringList { "Arquivo reaberto!\r3 linha(s) ignorada(s)." });
        QCOMPARE(w.grade().Rows(), 2);
        QCOMPARE(w.cell(1, "Codigo"), QString("A"));
    }

    void writeFailureIsReportedAndReturnsTheArrow()
    {
        Window w;
        // The folder does not exist, so the file cannot be created.
        w.model.txtNomeArquivo().setText(w.path("no/such/folder/Cat44.txt"));
        QVERIFY(!w.model.cmdGravarClick());
        QCOMPARE(w.host.messages.size(), 1);
        QVERIFY2(w.host.messages.at(0).startsWith("Falha na criação do arquivo!\r"),
            qPrintable(w.host.messages.at(0)));
        // After the failure the host must no longer be busy.
        QVERIFY(!w.host.isBusy());
    }

    void writeRefusesAValueThatBreaksTheRecord_data()
    {
        // A "|" in Nome or Finalidade, a tab in row 2's Descricao: the first in the file's
        // order is named and brought to the clerk.
        QTest::addColumn<bool>("inNome");
        QTest::addColumn<bool>("inFinalidade");
        QTest::addColumn<bool>("inCell");
        QTest::addColumn<QString>("cellText");
        QTest::addColumn<QString>("named");
        QTest::addColumn<int>("field"); // -1: the cell
        const QString tab = u"Café\tmoído"_qs;
        QTest::newRow("Nome") << true << false << false << tab << "O campo Nome"
                              << int(StockField::Nome);
        QTest::newRow("a cell") << false << false << true << tab
                                << "O item da linha 2, coluna Descricao," << -1;
        QTest::newRow("the header before the items")
            << false << true << true << tab << "O campo Finalidade" << int(StockField::Finalidade);
        QTest::newRow("a line separator in a cell")
            << false << false << true << u"Café\u2028moído"_qs
            << "O item da linha 2, coluna Descricao," << -1;
    }

    void writeRefusesAValueThatBreaksTheRecord()
    {
        QFETCH(bool, inNome);
        QFETCH(bool, inFinalidade);
        QFETCH(bool, inCell);
        QFETCH(QString, cellText);
        QFETCH(QString, named);
        QFETCH(int, field);
        Window w;
        // A second row is added so the bad cell can be in row 2.
        w.grade().AddItem();
        if (inNome)
            w.model.txtNome().setText("A|B");
        if (inFinalidade)
            w.model.txtFinalidade().setText("|");
        if (inCell)
            w.grade().setTextMatrix(2, "Descricao", cellText);
        w.model.setTab(1);
        // The current cell is first put on row 1, column 0, so any move made by the refusal can be
        // seen.
        w.grade().setRow(1);
        w.grade().setCol(0);
        QList<int> fields;
        QList<QPair<int, int>> cells;
        // Each signal appends to a local list. The header field is checked before the items, so in
        // the third row only Finalidade is named, not the cell.
        connect(&w.model, &Cat44WindowModel::fieldToCorrect, this,
            [&fields](StockField which) { fields.append(int(which)); });
        connect(&w.model, &Cat44WindowModel::cellToCorrect, this, [&cells](int row, int col) {
            cells.append({ row, col });
        });

        QVERIFY(!w.model.cmdGravarClick());
        QCOMPARE(w.host.messages.size(), 1);
        QVERIFY2(w.host.messages.at(0).startsWith(named), qPrintable(w.host.messages.at(0)));
        // The refusal comes before the file is created: no file exists afterwards, and the tab
        // goes back to 0 for the correction.
        QVERIFY(!QFile::exists(w.model.txtNomeArquivo().Text()));
        QVERIFY(!w.host.isBusy());
        QCOMPARE(w.model.Tab(), 0);
        if (field >= 0) {
            QCOMPARE(fields, QList<int> { field });
            QCOMPARE(cells.size(), 0);
            QCOMPARE(w.grade().Row(), 1);
        } else {
            const int col = w.grade().BuscaColuna("Descricao");
            QCOMPARE(fields.size(), 0);
            QCOMPARE(cells, (QList<QPair<int, int>> { { 2, col } }));
            QCOMPARE(w.grade().Row(), 2);
            QCOMPARE(w.grade().Col(), col);
        }
    }

    // ---- changes not written ----

    void changesCountUntilWritten_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("modified");
        QTest::newRow("a field typed") << 0 << true;
        QTest::newRow("a cell edited") << 1 << true;
        QTest::newRow("an item added") << 2 << true;
        QTest::newRow("an item removed") << 3 << true;
        QTest::newRow("a text moved to the next cell") << 4 << true;
        QTest::newRow("a field typed and typed back") << 5 << false;
        // The grid tells that a text changed, not from what: the edit counts.
        QTest::newRow("a cell edited and edited back") << 6 << true;
        QTest::newRow("only the file name and the tab") << 7 << false;
    }

    void changesCountUntilWritten()
    {
        QFETCH(int, change);
        QFETCH(bool, modified);
        Window w;
        // Right after loading, the defaults count as written.
        QVERIFY(!w.model.isModified()); // the load sequence's defaults
        w.edit(1, "Codigo", "A");
        w.grade().AddItem();
        w.edit(2, "Quantidade", "3");
        QVERIFY(w.model.isModified());
        // A write makes the window count as unchanged again. Its closing message is the only one
        // the test expects.
        QVERIFY(w.model.cmdGravarClick());
        QVERIFY(!w.model.isModified());

        switch (change) {
        case 0:
            w.model.txtNome().setText("Mercearia");
            break;
        case 1:
            w.edit(2, "Quantidade", "4");
            break;
        case 2:
            w.grade().AddItem();
            break;
        case 3:
            QVERIFY(w.grade().RemoveItem(2));
            break;
        case 4:
            w.edit(1, "Codigo", "");
            w.edit(1, "Descricao", "A");
            break;
        case 5:
            // SaldoCredor typed as 2,5 and then back to its written value counts as no change:
            // fields are compared by value.
            w.model.txtSaldoCredor().setText("2,5");
            w.model.txtSaldoCredor().setText("0");
            break;
        case 6:
            // The grid reports only that a text changed, so editing back to 3 still counts as a
            // change.
            w.edit(2, "Quantidade", "4");
            w.edit(2, "Quantidade", "3");
            break;
        case 7:
            // Neither the file name nor the tab is part of what is written.
            w.model.txtNomeArquivo().setText(w.path("Outro.txt"));
            w.model.setTab(0);
            break;
        }
        QCOMPARE(w.model.isModified(), modified);
        QCOMPARE(w.host.messages, QStringList { "Fim de processamento!" });
    }

    void reopenMarksTheWindowAsWrittenUnlessItFails()
    {
        Window w;
        QVERIFY(w.writeFile("Cat44.txt", Window::fileOfItems(3)));
        w.edit(1, "Codigo", "X");
        QVERIFY(w.model.isModified());

        // Answered No, or cancelled while it fills: the window
        // and its changes stay as they were.
        w.host.answers = { false };
        QVERIFY(!w.model.cmdReabrirClick());
        QVERIFY(w.model.isModified());
        // A progress callback that returns false cancels the reopen while it fills. Passing an
        // empty function afterwards removes the callback.
        w.model.setReopenProgress([](qint64, qint64) { return false; });
        QVERIFY(!w.model.cmdReabrirClick());
        QVERIFY(w.model.isModified());
        w.model.setReopenProgress({});

        QVERIFY(w.model.cmdReabrirClick());
        // A successful reopen marks the window as matching the file.
        QVERIFY(!w.model.isModified());
        QCOMPARE(w.cell(3, "Codigo"), QString("C3"));
        // A reopen cancelled while it fills puts the same rows back: still no change.
        w.model.setReopenProgress([](qint64, qint64) { return false; });
        // Cancelled after a successful reopen, the rows put back are the file's own, so the window
        // still counts as unchanged.
        QVERIFY(!w.model.cmdReabrirClick());
        QVERIFY(!w.model.isModified());
        w.model.setReopenProgress({});
        w.edit(3, "Codigo", "Y");
        QVERIFY(w.model.isModified());

        // A write refused for a value keeps the change counted.
        w.model.txtNome().setText("A|B");
        QVERIFY(!w.model.cmdGravarClick());
        QVERIFY(w.model.isModified());
    }

    void fileFailuresGiveThePortugueseReason()
    {
        // The system's reason comes from the error number, not from the machine's language.
        Window w;
        // The same missing path fails for both the write and the reopen. The reason is the
        // Portuguese text for the error number.
        w.model.txtNomeArquivo().setText(w.path("no/such/folder/Cat44.txt"));
        QVERIFY(!w.model.cmdGravarClick());
        QVERIFY(!w.model.cmdReabrirClick());
        QCOMPARE(w.host.messages,
            (QStringList { "Falha na criação do arquivo!\rArquivo ou diretório inexistente",
                "Falha na abertura do arquivo!\rArquivo ou diretório inexistente" }));
        // The file name is a folder.
        w.host.messages.clear();
        QVERIFY(QDir(w.dir.path()).mkdir("pasta"));
        // A folder given as the file name is refused before opening, with its path and what it is.
        w.model.txtNomeArquivo().setText(w.path("pasta"));
        QVERIFY(!w.model.cmdReabrirClick());
        // Only regular files are opened: the refusal names the path and what it is.
        QCOMPARE(w.host.messages,
            QStringList { "Falha na abertura do arquivo!\r" + w.path("pasta")
                + " é uma pasta, não um arquivo comum." });
        // A folder that is a file.
        w.host.messages.clear();
        // "arquivo" is a regular file, so a path through it fails with the not-a-directory reason.
        QVERIFY(w.writeFile("arquivo", "x"));
        w.model.txtNomeArquivo().setText(w.path("arquivo/Cat44.txt"));
        QVERIFY(!w.model.cmdGravarClick());
        QCOMPARE(
            w.host.messages, QStringList { "Falha na criação do arquivo!\rNão é um diretório" });
    }

    void reopenCancelledWhileFillingLeavesTheWindowAsItWas_data()
    {
        // Report 1 is the one made before any row, with 0 rows done.
        QTest::addColumn<int>("cancelAtReport"); // 1: the first report, before any row
        QTest::newRow("at the start") << 1;
        QTest::newRow("half way") << 2;
        QTest::newRow("on the last row report") << 3;
    }
    void reopenCancelledWhileFillingLeavesTheWindowAsItWas()
    {
        QFETCH(int, cancelAtReport);
        Window w;
        w.edit(1, "Quantidade", "7");
        w.edit(1, "Unitario", "2,5");
        w.grade().AddItem();
        w.edit(2, "Codigo", "B2");
        w.model.txtCNPJ().setText("11.222.333/0001-81");
        w.model.txtSaldoCredor().setText("1,50");
        w.grade().setRow(2);
        w.grade().setCol(3);
        w.model.setTab(1);
        // 2100 items, enough for progress reports at 0, 1024, 2048 and 2100 (see
        // reopenReportsProgressUpToTheLastRow).
        QVERIFY(w.writeFile("Cat44.txt", Window::fileOfItems(2100)));
        const StockDeclaration before = w.model.declaration();
        const QString titles = w.grade().grid().TextMatrix(0, 4);
        const int widthBefore = w.grade().ColWidth(1);

        int reports = 0;
        // The callback returns false at exactly report number cancelAtReport, so the count must
        // equal it.
        w.model.setReopenProgress([&](qint64, qint64) { return ++reports < cancelAtReport; });
        QVERIFY(!w.model.cmdReabrirClick());
        QCOMPARE(reports, cancelAtReport);
        QCOMPARE(w.host.messages, QStringList());
        // Everything is as it was before the reopen: declaration, row count, current cell, title
        // text, column width, Redraw on, no busy state, and tab 1.
        QCOMPARE(w.model.declaration(), before);
        QCOMPARE(w.grade().Rows(), 3);
        QCOMPARE(w.grade().Row(), 2);
        QCOMPARE(w.grade().Col(), 3);
        QCOMPARE(w.grade().grid().TextMatrix(0, 4), titles);
        QCOMPARE(w.grade().ColWidth(1), widthBefore);
        QVERIFY(w.grade().Redraw());
        QVERIFY(!w.host.isBusy());
        QCOMPARE(w.model.Tab(), 1);

        // The window goes on as before: an edit revalues from the old rows.
        w.edit(1, "Quantidade", "4");
        // The old rows are back in use: 4 × 2,5 = 10,00.
        QCOMPARE(w.cell(1, "Total"), QString("10,00"));
        // And a reopen that is let run puts the file in.
        w.model.setReopenProgress([](qint64, qint64) { return true; });
        QVERIFY(w.model.cmdReabrirClick());
        // 2100 items plus the title row.
        QCOMPARE(w.grade().Rows(), 2101);
        QCOMPARE(w.cell(2100, "Codigo"), QString("C2100"));
    }

    void reopenReportsProgressUpToTheLastRow()
    {
        Window w;
        QVERIFY(w.writeFile("Cat44.txt", Window::fileOfItems(2100)));
        QList<qint64> done;
        w.model.setReopenProgress([&](qint64 d, qint64 total) {
            // QCOMPARE returns from its function when it fails, and the callback must return bool.
            // The immediately called void lambda gives QCOMPARE a function it can return from.
            [&] { QCOMPARE(total, qint64(2100)); }();
            done << d;
            return true;
        });
        QVERIFY(w.model.cmdReabrirClick());
        // Progress is reported before the first row, after every 1024 rows, and once at the last
        // row.
        QCOMPARE(done, (QList<qint64> { 0, 1024, 2048, 2100 }));
    }

    void reopenFillsManyRowsAsRowByRowGrowthWould()
    {
        Window w;
        QByteArray file = "\xEF\xBB\xBF"
                          "1|1|2|N|1|300|00/00/0000\r\n";
        for (int i = 1; i <= 300; ++i)
            file += "2|C" + QByteArray::number(i) + "|" + QByteArray::number(i) + "|1|"
                + QByteArray::number(i) + "|0|0|0|0|0|D|U\r\n";
        QVERIFY(w.writeFile("Cat44.txt", file));
        QVERIFY(w.model.cmdReabrirClick());
        // 300 items plus the title row. Redraw must be back on, and the cells hold the file's
        // texts as formatted by the grid.
        QCOMPARE(w.grade().Rows(), 301);
        QVERIFY(w.grade().Redraw());
        QCOMPARE(w.cell(1, "Codigo"), QString("C1"));
        QCOMPARE(w.cell(300, "Codigo"), QString("C300"));
        QCOMPARE(w.cell(300, "Total"), QString("300,00"));
        QCOMPARE(w.cell(150, "Quantidade"), QString("150,000"));
    }

    void reopenSaysWhenTheFileIsCutShort()
    {
        // A copy interrupted: the header promised three items, one came, no totals.
        Window w;
        // The last line stops at "2|B", yet it still becomes a row and counts as read: 2 of the 3
        // the header promised.
        QVERIFY(w.writeFile("Cat44.txt",
            "\xEF\xBB\xBF"
            "1|1|2|N|1|3|00/00/0000\r\n2|A|1|1|1|1|1|1|1|1|A|A\r\n2|B"));
        QVERIFY(w.model.cmdReabrirClick());
        QCOMPARE(w.grade().Rows(), 3);
        QCOMPARE(w.cell(2, "Codigo"), QString("B"));
        QCOMPARE(w.host.messages,
            QStringList { "Arquivo reaberto!\rO cabeçalho indica 3 itens; foram lidos 2.\r"
                          "Falta o registro de totais (linha do tipo 3): o arquivo pode estar "
                          "incompleto." });
    }

    void specialFilesAreNeitherOpenedNorReplaced_data()
    {
        QTest::addColumn<SpecialFiles::Kind>("kind");
        QTest::newRow("FIFO (the reopen waited for a writer forever)") << SpecialFiles::Kind::Fifo;
        QTest::newRow("folder") << SpecialFiles::Kind::Folder;
        QTest::newRow("character device") << SpecialFiles::Kind::CharacterDevice;
    }

    void specialFilesAreNeitherOpenedNorReplaced()
    {
        QFETCH(SpecialFiles::Kind, kind);
        Window w;
        const QString path = w.path("special");
        // Some systems cannot make every kind of special file; the row is skipped there.
        if (!SpecialFiles::make(kind, path))
            QSKIP("this kind of file cannot be made here");
        w.model.txtNomeArquivo().setText(path);
        const QString what
            = path + ' ' + SpecialFiles::description(kind) + ", não um arquivo comum.";
        QVERIFY(!w.model.cmdReabrirClick());
        QVERIFY(!w.model.cmdGravarClick());
        // Neither call asks a question. Both refuse with the path and the kind of file it is.
        QCOMPARE(w.host.questions, QStringList());
        QCOMPARE(w.host.messages,
            (QStringList { "Falha na abertura do arquivo!\r" + what,
                "Falha na criação do arquivo!\r" + what }));
        // The special file must still be there and still be of the same kind afterwards: it was
        // not replaced.
        QVERIFY(SpecialFiles::isStill(kind, path));
    }
};

// Runs the tests under a QCoreApplication; the .moc include serves the Q_OBJECT class declared in
// this file.
QTEST_GUILESS_MAIN(tst_Cat44WindowModel)
#include "tst_cat44windowmodel.moc"
