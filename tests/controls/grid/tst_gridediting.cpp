/*
 * Tests the in-place editing of OrvGrade1Model and its row operations with their events, using Qt
 * Test. Each slot builds its own RecordingHostServices and grid, prepares the grid with
 * setUpItemGrid or setUpSmallGrid, drives it through GridTyping or direct calls, and then compares
 * cell text, the current cell, focus, editor state and what the host recorded. The recorder
 * structs connect lambdas to signals that take reference parameters, so they both log each event
 * and answer it by cancelling or changing the row. Data-driven slots pair an `_data` slot with the
 * slot of the same name.
 */
#include "GridTyping.h"
#include "ItemGridFixture.h"
#include "OrvGrade1Model.h"
#include "RecordingHostServices.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One AfterEdit notification: the committed cell and the text it held before the edit.
struct Edit
{
    int row;
    int col;
    QString oldValue;
};

/// Records every AfterEdit; cancels them while `cancel` is set.
struct EditRecorder
{
    // The lambda captures `this`, so the recorder must stay at the same address for as long as the
    // grid can emit. The grid is the context object, so the connection ends when the grid is
    // destroyed.
    explicit EditRecorder(OrvGrade1Model &grid)
    {
        QObject::connect(&grid, &OrvGrade1Model::AfterEdit, &grid,
            [this](int Linha, int Coluna, QString OldValue, bool &Cancel) {
                // The edit is logged before it is answered, so a cancelled commit still counts.
                // cancelPutsTheOldTextBack expects one edit.
                edits.append({ Linha, Coluna, OldValue });
                // `cancel` is read at each emit, so a test can switch it between commits.
                Cancel = cancel;
            });
    }
    QList<Edit> edits;
    bool cancel = false;
};

/// Records the row events with their rows; the handlers answer from the fields.
struct RowEventRecorder
{
    // Every handler logs the row the grid proposed, before any override. The log therefore shows
    // the asked row, for example "BeforeInsert 99", while AfterInsert shows the row actually used,
    // 4.
    explicit RowEventRecorder(OrvGrade1Model &grid)
    {
        QObject::connect(
            &grid, &OrvGrade1Model::BeforeInsert, &grid, [this](int &NovaLinha, bool &Cancel) {
                log << QString("BeforeInsert %1").arg(NovaLinha);
                // When `changeRowTo` is unset, the grid's row is left as proposed.
                // insertClampsTheRow and removeItem use -100 in their data to mean "unset".
                if (changeRowTo)
                    NovaLinha = *changeRowTo;
                Cancel = cancel;
            });
        QObject::connect(&grid, &OrvGrade1Model::AfterInsert, &grid,
            [this](int &Linha) { log << QString("AfterInsert %1").arg(Linha); });
        QObject::connect(
            &grid, &OrvGrade1Model::BeforeDelete, &grid, [this](int &Linha, bool &Cancel) {
                log << QString("BeforeDelete %1").arg(Linha);
                if (changeRowTo)
                    Linha = *changeRowTo;
                Cancel = cancel;
            });
        // AfterDelete has no row parameter, so only the fact that it ran is logged.
        QObject::connect(
            &grid, &OrvGrade1Model::AfterDelete, &grid, [this] { log << "AfterDelete"; });
    }
    QStringList log;
    bool cancel = false;
    // When set, this value is written into the row reference by both BeforeInsert and
    // BeforeDelete.
    std::optional<int> changeRowTo;
};

// Enter and Escape are the carriage-return and escape characters, as a key press delivers them.
constexpr QChar Enter = QChar(13);
constexpr QChar Escape = QChar(27);

/// A small grid: column 0 text, 1 numeric with a money mask, 2 text, 3 multi-line; three
/// data rows; the focus on the grid at (1, 1).
void setUpSmallGrid(OrvGrade1Model &grid)
{
    // Rows 4 gives the header row 0 plus three data rows. The names are set first, because the
    // flags below address columns by field name.
    grid.setCols(4);
    grid.setFixedCols(0);
    grid.setRows(4);
    const QStringList names = { "Texto", "Valor", "Outro", "Nota" };
    for (int c = 0; c < names.size(); ++c)
        grid.setFieldName(c, names.at(c));
    grid.setNumerico("Valor", true);
    grid.setFormatacao("Valor", "###,##0.00");
    grid.setMultiLine("Nota", true);
    // The focus ends on (1, 1), the numeric column, so numericColumnFiltersKeys can type into it
    // straight away.
    GridTyping::clickCell(grid, 1, 1);
}

} // namespace

/// In-place editing driven by method calls, and the row operations with their events.
class TstGridEditing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Enter opens the editor and typing replaces its selection. A second Enter commits: the text
    // is formatted, AfterEdit fires once with the old text, and the cell advances one column.
    void enterDigitsEnterCommitsFormatsAndAdvances()
    {
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        setUpItemGrid(grid);
        EditRecorder recorder(grid);
        GridTyping::clickCell(grid, 1, 4); // Quantidade
        // The editor is placed exactly over the current cell's rectangle.
        QCOMPARE(grid.editor(4).geometry(), grid.grid().cellRect());
        GridTyping::typeCharacter(grid, Enter);
        QVERIFY(grid.editor(4).isVisible());
        QCOMPARE(grid.focus(), OrvGrade1Model::Focus::Editor);
        // Five characters are selected, the whole length of the default text.
        QCOMPARE(grid.editor(4).selectionLength(), 5); // AutoSelecao: "0,000" selected
        GridTyping::typeText(grid, "1234,5");
        QCOMPARE(grid.editor(4).text(), QString("1234,5"));
        GridTyping::typeCharacter(grid, Enter);
        // "1234,5" is stored with a grouping dot and three decimals, as the column's format
        // produces them.
        QCOMPARE(grid.TextMatrix(1, "Quantidade"), QString("1.234,500"));
        QCOMPARE(recorder.edits.size(), 1);
        QCOMPARE(recorder.edits.at(0).row, 1);
        QCOMPARE(recorder.edits.at(0).col, 4);
        QCOMPARE(recorder.edits.at(0).oldValue, QString("0,000"));
        QCOMPARE(grid.Row(), 1);
        QCOMPARE(grid.Col(), 5);
        QCOMPARE(grid.focus(), OrvGrade1Model::Focus::Grid);
        QVERIFY(!grid.isEditing());
        // The editor is emptied after the commit, so the next edit starts from the cell's own
        // text.
        QCOMPARE(grid.editor(4).text(), QString());
        QCOMPARE(host.pendingEventRuns, 1); // pending notifications ran before the commit
        QCOMPARE(host.messages, QStringList());
    }

    // With AutoSelecao off, Enter shows the stored value without the grouping separator but with
    // the column's decimals: "1234,5" becomes "1234,50".
    void editingAFormattedCellStartsFromBareDigits()
    {
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        setUpItemGrid(grid);
        grid.setTextMatrix(1, "Unitario", "1234,5");
        grid.setAutoSelecao("Unitario", false);
        GridTyping::clickCell(grid, 1, 5);
        GridTyping::typeCharacter(grid, Enter);
        QCOMPARE(grid.editor(5).text(), QString("1234,50"));
        QCOMPARE(grid.editor(5).cursorPosition(), 0); // Enter puts the caret first
    }

    // Column 10 is the last column (Cols is 11) and column 5 is a NoAdvance column; on both, Enter
    // stays on the cell. In column 5, AutoSelecao replaces the text, so "7" is stored as "7,00".
    // In column 10, "7" is appended to "0,00", and "0,007" is stored with two decimals as "0,01".
    void noAdvanceAtLastColumnOrNoAdvance_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("stored");
        // Imposto has no AutoSelecao: the key is appended to "0,00".
        QTest::newRow("last column") << 10 << "0,01";
        QTest::newRow("NoAdvance column") << 5 << "7,00";
    }
    void noAdvanceAtLastColumnOrNoAdvance()
    {
        QFETCH(int, col);
        QFETCH(QString, stored);
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        setUpItemGrid(grid);
        EditRecorder recorder(grid);
        GridTyping::clickCell(grid, 1, col);
        GridTyping::typeText(grid, "7");
        GridTyping::typeCharacter(grid, Enter);
        QCOMPARE(recorder.edits.size(), 1);
        QCOMPARE(grid.TextMatrix(1, col), stored);
        QCOMPARE(grid.Col(), col);
        QCOMPARE(grid.Row(), 1);
        // Rows 2 means the header plus the single data row that setUpItemGrid leaves.
        QCOMPARE(grid.Rows(), 2); // no row is ever added by an edit
    }

    // A handler that cancels restores the old text and moves the current cell back to the edited
    // cell (1, 4), even though the click went to column 7.
    void cancelPutsTheOldTextBack()
    {
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        setUpItemGrid(grid);
        EditRecorder recorder(grid);
        recorder.cancel = true;
        GridTyping::clickCell(grid, 1, 4);
        GridTyping::typeText(grid, "99");
        GridTyping::clickCell(grid, 1, 7); // leaving the cell commits; the handler cancels
        QCOMPARE(recorder.edits.size(), 1);
        QCOMPARE(grid.TextMatrix(1, 4), QString("0,000"));
        QCOMPARE(grid.Row(), 1);
        QCOMPARE(grid.Col(), 4); // the edited cell is current again
        QVERIFY(!grid.isEditing());
    }

    // The two orders in which a click can arrive relative to the focus loss must both produce
    // exactly one commit.
    void leavingTheCellCommitsOnce_data()
    {
        QTest::addColumn<bool>("cellChangeFirst");
        QTest::newRow("cell change, then focus loss") << true;
        QTest::newRow("focus loss, then cell change") << false;
    }
    void leavingTheCellCommitsOnce()
    {
        QFETCH(bool, cellChangeFirst);
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        setUpItemGrid(grid);
        EditRecorder recorder(grid);
        GridTyping::clickCell(grid, 1, 3);
        GridTyping::typeText(grid, "5");
        if (cellChangeFirst) {
            // Setting the current cell on the component, then moving focus, reproduces a click on
            // another cell.
            grid.grid().setCurrentCell(1, 8);
            grid.focusGrid();
        } else {
            grid.focusGrid();
            grid.grid().setCurrentCell(1, 8);
        }
        QCOMPARE(recorder.edits.size(), 1);
        QCOMPARE(recorder.edits.at(0).col, 3);
        QCOMPARE(grid.TextMatrix(1, 3), QString("5"));
        // The commit does not spill into the clicked cell, which keeps its own default "0,00".
        QCOMPARE(grid.TextMatrix(1, 8), QString("0,00"));
        // The user's click wins: the commit does not move the current cell away from it.
        QCOMPARE(grid.Col(), 8);
        QCOMPARE(grid.editor(8).text(), QString("0,00")); // placed over the new cell
    }

    // Escape puts back "0", fires no AfterEdit, hides the editor and resets its text. The later
    // focusOutside must not commit the abandoned edit.
    void escapeAbandonsTheEdit()
    {
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        setUpItemGrid(grid);
        EditRecorder recorder(grid);
        GridTyping::clickCell(grid, 1, 3);
        GridTyping::typeText(grid, "42");
        GridTyping::typeCharacter(grid, Escape);
        QCOMPARE(grid.TextMatrix(1, 3), QString("0"));
        QVERIFY(recorder.edits.isEmpty());
        QVERIFY(!grid.editor(3).isVisible());
        QCOMPARE(grid.editor(3).text(), QString("0"));
        QCOMPARE(grid.focus(), OrvGrade1Model::Focus::Grid);
        grid.focusOutside();
        QVERIFY(recorder.edits.isEmpty());
        QCOMPARE(grid.Col(), 3);
    }

    // Column 6 is disabled while AllowEdit is on; column 0 is an ordinary column with AllowEdit
    // off. In both cases no key opens an editor.
    void keysThatCannotEdit_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<bool>("allowEdit");
        QTest::newRow("ColDisabled column") << 6 << true;
        QTest::newRow("AllowEdit off") << 0 << false;
    }
    void keysThatCannotEdit()
    {
        QFETCH(int, col);
        QFETCH(bool, allowEdit);
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        setUpItemGrid(grid);
        grid.setAllowEdit(allowEdit);
        GridTyping::clickCell(grid, 1, col);
        // gridKeyPress takes the key by reference. Getting 13 back means the grid left it alone,
        // whereas a discarded key comes back as 0.
        int key = 13;
        grid.gridKeyPress(key);
        QCOMPARE(key, 13); // left to the component
        GridTyping::typeText(grid, "1a");
        QVERIFY(!grid.isEditing());
        // Insert, Ctrl+Insert and Ctrl+Delete follow their own switches only.
        GridTyping::pressKey(grid, OrvGrade1Model::KeyCodeInsert);
        QCOMPARE(grid.Rows(), 3);
        GridTyping::pressKey(grid, OrvGrade1Model::KeyCodeInsert, OrvGrade1Model::ShiftCtrl);
        QCOMPARE(grid.Rows(), 4);
        GridTyping::pressKey(grid, OrvGrade1Model::KeyCodeDelete, OrvGrade1Model::ShiftCtrl);
        QCOMPARE(grid.Rows(), 3);
    }

    // In a numeric column, a letter typed on the cell is zeroed and opens no editor. Inside the
    // editor, "." turns into ",", a second "," and letters are dropped, and "12-" is stored as
    // "-12,00": the minus goes to the front and the mask adds the decimals.
    void numericColumnFiltersKeys()
    {
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        setUpSmallGrid(grid);
        EditRecorder recorder(grid);
        int key = 'a';
        grid.gridKeyPress(key);
        QCOMPARE(key, 0); // discarded
        QVERIFY(!grid.isEditing());
        GridTyping::typeText(grid, "1.5,");
        QCOMPARE(grid.editor(1).text(), QString("1,5")); // "." became ",", the second "," dropped
        GridTyping::typeText(grid, "x2");
        QCOMPARE(grid.editor(1).text(), QString("1,52"));
        GridTyping::typeCharacter(grid, Enter);
        QCOMPARE(grid.TextMatrix(1, 1), QString("1,52"));

        GridTyping::clickCell(grid, 2, 1);
        GridTyping::typeText(grid, "12-");
        GridTyping::typeCharacter(grid, Enter);
        QCOMPARE(grid.TextMatrix(2, 1), QString("-12,00"));
        QCOMPARE(recorder.edits.size(), 2);
    }

    // `typed` is a control character (22, 3 and 1 for Ctrl+V, Ctrl+C and Ctrl+A), and `passed` is
    // what editorKeyPress hands back, where 0 means discarded.
    void controlCharactersInAnOpenEditor_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("typed");
        QTest::addColumn<int>("passed");
        // A numeric column takes digits, "-" and "," only: Ctrl+V would paste a text that
        // never went through that filter ("1.5" would then be stored as 15,00).
        QTest::newRow("numeric: Ctrl+V discarded") << 1 << 22 << 0;
        QTest::newRow("numeric: Ctrl+C discarded") << 1 << 3 << 0;
        QTest::newRow("numeric: Ctrl+A discarded") << 1 << 1 << 0;
        QTest::newRow("text: Ctrl+V passes") << 0 << 22 << 22;
        QTest::newRow("text: Ctrl+A passes") << 0 << 1 << 1;
    }
    void controlCharactersInAnOpenEditor()
    {
        QFETCH(int, col);
        QFETCH(int, typed);
        QFETCH(int, passed);
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        setUpSmallGrid(grid);
        GridTyping::clickCell(grid, 1, col);
        GridTyping::typeText(grid, "1");
        QVERIFY(grid.editor(col).isVisible());
        int key = typed;
        // The handler is called directly, so the text stays "1" even when the key passes. Only the
        // filtering decision is checked.
        grid.editorKeyPress(key);
        QCOMPARE(key, passed);
        QCOMPARE(grid.editor(col).text(), QString("1"));
    }

    // Cases: typing on "ab" appends unless AutoSelecao selects all, Maiusculo wins when both case
    // flags are set, and Minusculo alone lowers "XyZ".
    void typingOnACell_data()
    {
        QTest::addColumn<bool>("autoSelecao");
        QTest::addColumn<bool>("maiusculo");
        QTest::addColumn<bool>("minusculo");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("editorText");
        QTest::newRow("appends to the cell") << false << false << false << "x"
                                             << "abx";
        QTest::newRow("AutoSelecao replaces") << true << false << false << "x"
                                              << "x";
        QTest::newRow("upper case wins over lower") << false << true << true << "xY"
                                                    << "abXY";
        QTest::newRow("lower case") << true << false << true << "XyZ"
                                    << "xyz";
    }
    void typingOnACell()
    {
        QFETCH(bool, autoSelecao);
        QFETCH(bool, maiusculo);
        QFETCH(bool, minusculo);
        QFETCH(QString, typed);
        QFETCH(QString, editorText);
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        setUpSmallGrid(grid);
        grid.setTextMatrix(1, "Texto", "ab");
        grid.setAutoSelecao("Texto", autoSelecao);
        grid.setMaiusculo("Texto", maiusculo);
        grid.setMinusculo("Texto", minusculo);
        GridTyping::clickCell(grid, 1, 0);
        GridTyping::typeText(grid, typed);
        QCOMPARE(grid.editor(0).text(), editorText);
        // The caret ends after the last character in every case.
        QCOMPARE(grid.editor(0).cursorPosition(), int(editorText.size()));
    }

    // A double click only raises DblClick; it is not a way into editing.
    void doubleClickOpensNoEditor()
    {
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        setUpSmallGrid(grid);
        QSignalSpy dbl(&grid, &OrvGrade1Model::DblClick);
        grid.gridDblClick();
        QCOMPARE(dbl.count(), 1);
        QVERIFY(!grid.isEditing());
    }

    // The host's handlers see keys before the grid does. 'q' zeroed opens no editor, so "uqu"
    // becomes "vv", and an Insert zeroed in KeyDown adds no row, so Rows stays at the 4 from
    // setUpSmallGrid.
    void hostKeyHandlersComeFirst()
    {
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        setUpSmallGrid(grid);
        connect(&grid, &OrvGrade1Model::KeyPress, &grid, [](int &KeyAscii) {
            if (KeyAscii == 'q')
                KeyAscii = 0;
            else if (KeyAscii == 'u')
                KeyAscii = 'v';
        });
        connect(&grid, &OrvGrade1Model::KeyDown, &grid, [](int &KeyCode, int &) {
            if (KeyCode == OrvGrade1Model::KeyCodeInsert)
                KeyCode = 0;
        });
        GridTyping::clickCell(grid, 1, 0);
        GridTyping::typeCharacter(grid, u'q');
        QVERIFY(!grid.isEditing());
        GridTyping::typeText(grid, "uqu");
        QCOMPARE(grid.editor(0).text(), QString("vv"));
        grid.focusGrid();
        GridTyping::pressKey(grid, OrvGrade1Model::KeyCodeInsert);
        QCOMPARE(grid.Rows(), 4);
    }

    // On commit, trailing blanks and a final line break are trimmed, inner line breaks are kept,
    // and text that is only blanks is stored unchanged. "x  \n  " loses both the break and the
    // blanks around it.
    void multiLineCommitTidiesTheText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("two blanks and a CR LF") << "abc  \r\n"
                                                << "abc";
        QTest::newRow("a lone line feed keeps the last character") << "abc\n"
                                                                   << "abc";
        QTest::newRow("inner lines kept") << "a\nb  "
                                          << "a\nb";
        QTest::newRow("blank text kept") << "   "
                                         << "   ";
        QTest::newRow("blanks before the break") << "x  \n  "
                                                 << "x";
    }
    void multiLineCommitTidiesTheText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        setUpSmallGrid(grid);
        // With a fifth column, the commit can advance from Nota to column 4.
        grid.setCols(5); // Nota is no longer the last column
        EditRecorder recorder(grid);
        GridTyping::clickCell(grid, 1, 3);
        GridTyping::typeCharacter(grid, Enter);
        // Enter on a multi-line column opens the multi-line editor, not the single-line one.
        QCOMPARE(grid.focus(), OrvGrade1Model::Focus::MultiEditor);
        QVERIFY(grid.multiEditor().isVisible());
        grid.multiEditor().setText(typed);
        // Losing focus is what commits the multi-line text here.
        grid.focusOutside();
        QCOMPARE(grid.TextMatrix(1, 3), stored);
        QCOMPARE(recorder.edits.size(), 1);
        QCOMPARE(grid.Col(), 4);
        QCOMPARE(grid.focus(), OrvGrade1Model::Focus::Grid);
        QVERIFY(!grid.isEditing());
    }

    // In the multi-line editor, Enter inserts a line break instead of committing, and Maiusculo
    // still applies. Escape then discards everything, leaving the cell empty and firing no
    // AfterEdit.
    void multiLineKeysAndEscape()
    {
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        setUpSmallGrid(grid);
        grid.setMaiusculo("Nota", true);
        EditRecorder recorder(grid);
        GridTyping::clickCell(grid, 2, 3);
        GridTyping::typeText(grid, "ab");
        GridTyping::typeCharacter(grid, Enter); // a new line, not a commit
        GridTyping::typeText(grid, "c");
        QCOMPARE(grid.multiEditor().text(), QString("AB\nC"));
        QVERIFY(recorder.edits.isEmpty());
        GridTyping::typeCharacter(grid, Escape);
        QVERIFY(!grid.multiEditor().isVisible());
        QCOMPARE(grid.TextMatrix(2, 3), QString());
        QVERIFY(recorder.edits.isEmpty());
    }

    // Even when the cell change comes before the focus loss, the text goes to the cell where
    // editing began, (1, 3), and the new cell (2, 3) stays empty.
    void multiLineEditSurvivesAMoveToAnotherCell()
    {
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        setUpSmallGrid(grid);
        EditRecorder recorder(grid);
        GridTyping::clickCell(grid, 1, 3);
        GridTyping::typeText(grid, "first");
        grid.grid().setCurrentCell(2, 3); // the cell change arrives before the focus loss
        grid.focusGrid();
        QCOMPARE(grid.TextMatrix(1, 3), QString("first"));
        QCOMPARE(grid.TextMatrix(2, 3), QString());
        QCOMPARE(recorder.edits.size(), 1);
        QCOMPARE(grid.Row(), 2);
        QCOMPARE(grid.Col(), 3);
    }

    // With Rows 5, AddItem appends row 5, ignores the row the handler writes back, and fills the
    // new row with column defaults such as "0,000". A cancelling handler stops the append.
    void addItemEvents()
    {
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        setUpItemGrid(grid);
        grid.setRows(5);
        RowEventRecorder events(grid);
        events.changeRowTo = 2; // ignored by AddItem
        grid.AddItem();
        QCOMPARE(events.log, (QStringList { "BeforeInsert 5", "AfterInsert 5" }));
        QCOMPARE(grid.Rows(), 6);
        QCOMPARE(grid.TextMatrix(5, "Quantidade"), QString("0,000"));
        events.cancel = true;
        grid.AddItem();
        QCOMPARE(grid.Rows(), 6);
    }

    // Cases with Rows 5: 0 becomes 1; 99 inserts before the last data row, at 4; a handler row of
    // 3 is used; a grid with no data row inserts at 1; a handler row of -1 makes Insert return -1,
    // with no AfterInsert.
    void insertClampsTheRow_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("handlerRow"); // -100: the handler keeps it
        QTest::addColumn<int>("used");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("row 0 becomes 1")
            << 5 << 0 << -100 << 1 << QStringList { "BeforeInsert 0", "AfterInsert 1" };
        QTest::newRow("beyond the last goes before it")
            << 5 << 99 << -100 << 4 << QStringList { "BeforeInsert 99", "AfterInsert 4" };
        QTest::newRow("the handler's row is used")
            << 5 << 1 << 3 << 3 << QStringList { "BeforeInsert 1", "AfterInsert 3" };
        QTest::newRow("no data row: the first data row")
            << 1 << 0 << -100 << 1 << QStringList { "BeforeInsert 0", "AfterInsert 1" };
        QTest::newRow("negative row: nothing inserted")
            << 5 << 2 << -1 << -1 << QStringList { "BeforeInsert 2" };
    }
    void insertClampsTheRow()
    {
        QFETCH(int, rows);
        QFETCH(int, asked);
        QFETCH(int, handlerRow);
        QFETCH(int, used);
        QFETCH(QStringList, log);
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        setUpItemGrid(grid);
        grid.setRows(rows);
        // Each data row gets a distinct Codigo, so the shifting of rows can be seen.
        for (int r = 1; r < rows; ++r)
            grid.setTextMatrix(r, "Codigo", QString("r%1").arg(r));
        RowEventRecorder events(grid);
        if (handlerRow != -100)
            events.changeRowTo = handlerRow;
        QCOMPARE(grid.Insert(asked), used);
        QCOMPARE(events.log, log);
        QCOMPARE(grid.Rows(), used < 0 ? rows : rows + 1);
        if (used > 0) {
            QCOMPARE(grid.TextMatrix(used, "Codigo"), QString());
            QCOMPARE(grid.TextMatrix(used, "Tipo"), QString("0"));
            // Existing rows move down one place. For example, if used is 3, row 4 now holds "r3".
            if (used < rows)
                QCOMPARE(grid.TextMatrix(used + 1, "Codigo"), QString("r%1").arg(used));
        }
        // The title is trimmed before comparison, so only the header text is checked, not its
        // padding.
        QCOMPARE(grid.TextMatrix(0, "Codigo").trimmed(), QString("Código"));
        QCOMPARE(host.messages, QStringList());
    }

    // Row 0, rows past the end and negative rows do nothing and fire no event. Deleting the only
    // data row resets it instead, so Rows stays 2 and the row gets its defaults. A handler row of
    // 1 deletes row 1, so row 1 then holds "r2", while a handler row of -5 is logged but removes
    // nothing.
    void removeItem_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("handlerRow");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<int>("rowsAfter");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("firstCode"); // Codigo of row 1 afterwards
        QTest::newRow("a middle row") << 4 << 2 << -100 << false << 3
                                      << QStringList { "BeforeDelete 2", "AfterDelete" } << "r1";
        QTest::newRow("the only data row is reset")
            << 2 << 1 << -100 << false << 2 << QStringList { "BeforeDelete 1", "AfterDelete" }
            << "";
        QTest::newRow("the handler's row")
            << 4 << 2 << 1 << false << 3 << QStringList { "BeforeDelete 2", "AfterDelete" } << "r2";
        QTest::newRow("cancelled")
            << 4 << 2 << -100 << true << 4 << QStringList { "BeforeDelete 2" } << "r1";
        QTest::newRow("row 0: nothing") << 4 << 0 << -100 << false << 4 << QStringList() << "r1";
        QTest::newRow("beyond the last: nothing")
            << 4 << 4 << -100 << false << 4 << QStringList() << "r1";
        QTest::newRow("negative: nothing")
            << 4 << -1 << -100 << false << 4 << QStringList() << "r1";
        QTest::newRow("the handler's impossible row")
            << 4 << 2 << -5 << false << 4 << QStringList { "BeforeDelete 2" } << "r1";
    }
    void removeItem()
    {
        QFETCH(int, rows);
        QFETCH(int, asked);
        QFETCH(int, handlerRow);
        QFETCH(bool, cancel);
        QFETCH(int, rowsAfter);
        QFETCH(QStringList, log);
        QFETCH(QString, firstCode);
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        setUpItemGrid(grid);
        grid.setRows(rows);
        for (int r = 1; r < rows; ++r)
            grid.setTextMatrix(r, "Codigo", QString("r%1").arg(r));
        RowEventRecorder events(grid);
        events.cancel = cancel;
        if (handlerRow != -100)
            events.changeRowTo = handlerRow;
        grid.RemoveItem(asked);
        QCOMPARE(events.log, log);
        QCOMPARE(grid.Rows(), rowsAfter);
        QCOMPARE(grid.TextMatrix(1, "Codigo"), firstCode);
        if (rows == 2)
            QCOMPARE(grid.TextMatrix(1, "Quantidade"), QString("0,000"));
    }

    // Ctrl+Shift+Insert, Alt+Delete, plain Delete and plain F12 raise no row event, change no row
    // count and show no message. Insert and Ctrl+Delete are then blocked by AllowAddNew and
    // AllowDelete.
    void otherShiftCombinationsDoNothing()
    {
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        setUpItemGrid(grid);
        grid.setRows(4);
        grid.focusGrid();
        RowEventRecorder events(grid);
        GridTyping::pressKey(grid, OrvGrade1Model::KeyCodeInsert,
            OrvGrade1Model::ShiftCtrl | OrvGrade1Model::ShiftShift);
        GridTyping::pressKey(grid, OrvGrade1Model::KeyCodeDelete, OrvGrade1Model::ShiftAlt);
        GridTyping::pressKey(grid, OrvGrade1Model::KeyCodeDelete, OrvGrade1Model::ShiftNone);
        GridTyping::pressKey(grid, OrvGrade1Model::KeyCodeF12, OrvGrade1Model::ShiftNone);
        QCOMPARE(events.log, QStringList());
        QCOMPARE(grid.Rows(), 4);
        QCOMPARE(host.messages, QStringList());
        grid.setAllowAddNew(false);
        grid.setAllowDelete(false);
        GridTyping::pressKey(grid, OrvGrade1Model::KeyCodeInsert);
        GridTyping::pressKey(grid, OrvGrade1Model::KeyCodeDelete, OrvGrade1Model::ShiftCtrl);
        QCOMPARE(grid.Rows(), 4);
    }

    // Clear keeps the row count, the 11 columns, widths, titles and column alignment. It empties
    // every data cell without refilling the defaults.
    void clearKeepsTitlesWidthsAndRows()
    {
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        setUpItemGrid(grid);
        grid.setRows(10);
        grid.setColWidth("Codigo", 900);
        for (int r = 1; r < 10; ++r)
            grid.setTextMatrix(r, "Descricao", "item");
        grid.Clear();
        QCOMPARE(grid.Rows(), 10);
        QCOMPARE(grid.Cols(), 11);
        QCOMPARE(grid.ColWidth("Codigo"), 900);
        QCOMPARE(grid.TextMatrix(0, "Tipo").trimmed(), QString("Tipo"));
        QCOMPARE(grid.grid().ColAlignment(4), short(FlexGrid::AlignRightCenter));
        for (int r = 1; r < 10; ++r) {
            QCOMPARE(grid.TextMatrix(r, "Descricao"), QString());
            QCOMPARE(grid.TextMatrix(r, "Quantidade"), QString()); // not filled with defaults
        }
    }

    // Sorting column 3 puts "-1" first and "10" last, which is numeric order; a text order would
    // put "10" before "9". Column 3 also becomes current.
    void sortByAColumn()
    {
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        setUpItemGrid(grid);
        grid.setRows(4);
        const QStringList types = { "10", "9", "-1" };
        for (int r = 1; r < 4; ++r) {
            grid.setTextMatrix(r, "Tipo", types.at(r - 1));
            grid.setTextMatrix(r, "Codigo", types.at(r - 1));
        }
        grid.Sort(3, -1);
        QCOMPARE(grid.grid().Sort(), 1);
        QCOMPARE(grid.Col(), 3);
        QCOMPARE(grid.TextMatrix(1, "Codigo"), QString("-1"));
        QCOMPARE(grid.TextMatrix(3, "Codigo"), QString("10"));
        // Sort(3, 2) reverses the order, putting "10" first.
        grid.Sort(3, 2);
        QCOMPARE(grid.TextMatrix(1, "Tipo"), QString("10"));
        // Column indexes outside the columns are ignored and leave the current column unchanged.
        grid.Sort(11, 1); // beyond the last column: nothing
        grid.Sort(-1, 1);
        QCOMPARE(grid.Col(), 3);
        QCOMPARE(host.messages, QStringList());
    }

    // Each switch call emits one propertyChanged per flag, always in the order AllowAddNew,
    // AllowEdit, AllowDelete, six in all.
    void editingSwitches()
    {
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        QSignalSpy changed(&grid, &OrvGrade1Model::propertyChanged);
        grid.Desabilita_Edicao();
        QVERIFY(!grid.AllowAddNew() && !grid.AllowEdit() && !grid.AllowDelete());
        grid.Habilita_Edicao();
        QVERIFY(grid.AllowAddNew() && grid.AllowEdit() && grid.AllowDelete());
        QStringList names;
        for (const auto &args : changed)
            names << args.at(0).toString();
        QCOMPARE(names,
            (QStringList { "AllowAddNew", "AllowEdit", "AllowDelete", "AllowAddNew", "AllowEdit",
                "AllowDelete" }));
    }

    // Ctrl+F12 builds one line per column from the column number, that column's part of the
    // "|"-separated format string and the field name, joined by CR LF. The text goes to the
    // clipboard and to the file, and the message reports the path in native separators.
    void headerExport()
    {
        QTemporaryDir dir;
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        grid.setHeaderExportPath(dir.filePath("CabecGrade.txt"));
        grid.setCols(3);
        grid.setFormatString("x|y|z");
        for (int c = 0; c < 3; ++c)
            grid.setFieldName(c, QString(QChar(u'A' + c)));
        // Export still runs with editing switched off.
        grid.setAllowEdit(false); // the export ignores the switches
        grid.focusGrid();
        GridTyping::pressKey(grid, OrvGrade1Model::KeyCodeF12, OrvGrade1Model::ShiftCtrl);
        const QString expected = "0|x|A\r\n1|y|B\r\n2|z|C\r\n";
        QCOMPARE(host.clipboard, expected);
        QCOMPARE(host.messages,
            QStringList { "Cabecalho copiado para a memória!\r\nGravado em "
                + QDir::toNativeSeparators(dir.filePath("CabecGrade.txt")) });
        QFile file(dir.filePath("CabecGrade.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), expected);

        // A file that cannot be written is reported as such; the clipboard still has the text.
        const QString unwritable = dir.filePath("missing/folder/CabecGrade.txt");
        grid.setHeaderExportPath(unwritable);
        host.clipboard.clear();
        grid.exportHeader();
        QCOMPARE(host.clipboard, expected);
        QCOMPARE(host.messages.size(), 2);
        QCOMPARE(host.messages.last(),
            "Cabecalho copiado para a memória!\r\nFalha ao gravar "
                + QDir::toNativeSeparators(unwritable) + "!");
        QVERIFY(!QFile::exists(unwritable));

        // By default the file goes to the user's home folder.
        QCOMPARE(OrvGrade1Model(host).headerExportPath(), QDir::home().filePath("CabecGrade.txt"));
    }

    // An AfterInsert handler that moves the current cell decides where editing continues. Insert
    // from (1, 4) adds row 2, the handler moves to (2, 0), editRow follows it, and Enter commits
    // "abc" to Codigo, then advances to column 1.
    void afterInsertHandlerMovingTheCell()
    {
        // The main window puts the current cell on column 0 of a new row.
        RecordingHostServices host;
        OrvGrade1Model grid(host);
        setUpItemGrid(grid);
        connect(&grid, &OrvGrade1Model::AfterInsert, &grid, [&grid](int &Linha) {
            grid.setRow(Linha);
            grid.setCol(0);
        });
        GridTyping::clickCell(grid, 1, 4);
        GridTyping::pressKey(grid, OrvGrade1Model::KeyCodeInsert);
        QCOMPARE(grid.Row(), 2);
        QCOMPARE(grid.Col(), 0);
        QCOMPARE(grid.editRow(), 2);
        GridTyping::typeText(grid, "abc");
        GridTyping::typeCharacter(grid, Enter);
        QCOMPARE(grid.TextMatrix(2, "Codigo"), QString("abc"));
        QCOMPARE(grid.Col(), 1);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication. The moc include is needed because
// the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TstGridEditing)
#include "tst_gridediting.moc"
