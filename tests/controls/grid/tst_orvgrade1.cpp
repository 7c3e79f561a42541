/*
 * Drives the OrvGrade1 widget through real key, mouse and focus events and checks what its model
 * ends up holding. Most tests build a ShownGrid and wait for ready() so that keys reach the view.
 * They then move the current cell with goTo, type, and compare the cell text and the AfterEdit log
 * kept in edits. Other tests cover the row insertion and deletion keys, the Ctrl+F12 header export
 * through the recording host's clipboard and messages, the property bag round trip, font-based
 * column sizing, design mode, and a model that outlives its widget. Keys always go to
 * QApplication::focusWidget(), so the order of focus changes decides which widget receives each
 * key.
 */
#include "ItemGridFixture.h"
#include "OrvGrade1.h"
#include "PropertyBag.h"
#include "QtHostServices.h"
#include "RecordingHostServices.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

/// The item grid of the main window as a real widget, shown and active, the focus on its
/// view; keys go where the focus is, as the keyboard would send them.
struct ShownGrid
{
    // Fills the model with the item grid, sizes the widget wide enough for the columns the tests
    // click, then shows and activates it. Activation must come before ready() can move the focus
    // to the view.
    ShownGrid()
    {
        setUpItemGrid(grid.model());
        grid.resize(900, 300);
        grid.show();
        QApplication::setActiveWindow(&grid);
        // The model is the connection's context, so the logging ends with the model. The lambda
        // ignores the bool reference, so no edit is refused. Each entry keeps the old value as the
        // cell held it before the commit.
        QObject::connect(&grid.model(), &OrvGrade1Model::AfterEdit, &grid.model(),
            [this](int Linha, int Coluna, QString OldValue, bool &) {
                edits << QString("%1,%2,%3").arg(Linha).arg(Coluna).arg(OldValue);
            });
    }
    // Returns false rather than failing, so each test wraps it in QVERIFY. Focus can only be set
    // once the window is exposed and active. The last check confirms that key() and type() will
    // reach the view and not some other widget.
    bool ready()
    {
        if (!QTest::qWaitForWindowExposed(&grid) || !QTest::qWaitForWindowActive(&grid))
            return false;
        grid.view()->setFocus();
        return QApplication::focusWidget() == grid.view();
    }
    // Moves only the view's current index. The tests then read Row() and Col() from the model, so
    // they depend on the widget passing the view's current cell on to the model.
    void goTo(int row, int col) { grid.view()->setCurrentIndex(grid.grid().index(row, col)); }
    /// One key where the focus is.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Sent to whatever widget has the focus at that moment. After a key opens an editor, the
        // following keys reach that editor, just as a real keyboard would send them.
        QTest::keyClick(QApplication::focusWidget(), k, modifiers);
    }
    /// Characters typed one by one where the focus is (it moves to the editor on the first).
    void type(const QString &text)
    {
        // Focus is read again for every character, so the first character can open an editor and
        // the rest land in it. toLatin1 yields 0 for characters outside Latin-1; the tests type
        // only ASCII.
        for (QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    /// A cell's rectangle within the control, in pixels.
    QRect cellRect(int row, int col) const
    {
        // visualRect is in viewport coordinates. Shifting it by the viewport's origin, mapped into
        // the control, gives the same frame the tests use when they compare an editor's geometry.
        QRect cell = grid.view()->visualRect(grid.grid().index(row, col));
        cell.translate(grid.view()->viewport()->mapTo(&grid, QPoint(0, 0)));
        return cell;
    }
    // Looks the column up by its name, so the tests do not depend on column positions.
    QString cell(int row, const char *col) const { return grid.model().TextMatrix(row, col); }

    // Declared before grid so it is constructed first and destroyed last, because the grid is
    // given this host by reference.
    RecordingHostServices host;
    OrvGrade1 grid { host };
    QStringList edits; ///< "row,col,old value" of every AfterEdit
};

} // namespace

/// The grid widget with real key and mouse events: editing, row keys, header export and the
/// saved settings.
class TstOrvGrade1 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typingOnACellEditsAndEnterCommits()
    {
        // Column 4 stores three decimals with a comma. Typing "1" then "0" gives "10", and the
        // commit formats it as "10,000". The old value "0,000" shows the empty quantity was
        // already formatted.
        ShownGrid g;
        QVERIFY(g.ready());
        g.goTo(1, 4); // Quantidade
        QCOMPARE(g.grid.model().Col(), 4);
        g.type("1");
        QLineEdit *editor = g.grid.Text1(4);
        QVERIFY(editor->isVisible());
        QCOMPARE(QApplication::focusWidget(), editor);
        QCOMPARE(editor->geometry(), g.cellRect(1, 4)); // lies over the current cell
        g.type("0");
        QCOMPARE(editor->text(), QString("10"));
        // The model's editor for column 4 holds the same text as the visible line edit, so the
        // model sees the typing before any commit.
        QCOMPARE(g.grid.model().editor(4).text(), QString("10"));
        g.key(Qt::Key_Return);
        QCOMPARE(g.cell(1, "Quantidade"), QString("10,000"));
        QCOMPARE(g.edits, QStringList { "1,4,0,000" });
        // After the commit the editor is hidden and the focus goes back to the view, so the next
        // keys drive the grid again.
        QVERIFY(!editor->isVisible());
        QCOMPARE(QApplication::focusWidget(), g.grid.view());
        QCOMPARE(g.grid.model().Col(), 5); // advanced in the same row
        QCOMPARE(g.grid.view()->currentIndex(), g.grid.grid().index(1, 5));
        // The next column's editor waits, hidden, over the new current cell.
        g.key(Qt::Key_Return);
        QCOMPARE(g.grid.Text1(5)->geometry(), g.cellRect(1, 5));
        QCOMPARE(g.grid.Text1(5)->selectedText(), QString("0,00")); // AutoSelecao
    }

    void enterOpensTheCellTextStripped()
    {
        // The cell is set to "1234,5" and stored with grouping and two decimals. The AfterEdit old
        // value later shows it as "1.234,50".
        ShownGrid g;
        QVERIFY(g.ready());
        g.grid.model().setTextMatrix(1, "Unitario", "1234,5");
        g.goTo(1, 5);
        // Return on a cell with no open editor opens the editor on the current cell instead of
        // committing.
        g.key(Qt::Key_Return);
        QLineEdit *editor = g.grid.Text1(5);
        QVERIFY(editor->isVisible());
        // The editor shows the stored "1.234,50" without its grouping dot, so the user edits
        // "1234,50" and not the display form.
        QCOMPARE(editor->text(), QString("1234,50"));
        QCOMPARE(editor->selectedText(), QString("1234,50"));
        g.type("7"); // replaces the selection
        g.key(Qt::Key_Return);
        // Typing "7" replaced the whole selected text, so the committed value is 7 formatted with
        // two decimals.
        QCOMPARE(g.cell(1, "Unitario"), QString("7,00"));
        QCOMPARE(g.edits, QStringList { "1,5,1.234,50" });
        QCOMPARE(g.grid.model().Col(), 5); // NoAdvance
    }

    void escapeAbandonsTheEdit()
    {
        // Checks that Escape discards typed text without an AfterEdit and leaves the grid ready
        // for a fresh edit.
        ShownGrid g;
        QVERIFY(g.ready());
        g.grid.model().setTextMatrix(1, "Descricao", "Arroz");
        g.goTo(1, 1);
        g.type("Feij");
        QCOMPARE(g.grid.Text1(1)->text(), QString("Feij"));
        g.key(Qt::Key_Escape);
        // Typing "Feij" never reached the model. The cell still holds "Arroz", and the later old
        // value in edits proves it.
        QCOMPARE(g.cell(1, "Descricao"), QString("Arroz"));
        QVERIFY(g.edits.isEmpty());
        QVERIFY(!g.grid.Text1(1)->isVisible());
        QCOMPARE(QApplication::focusWidget(), g.grid.view());
        QCOMPARE(g.grid.model().Col(), 1);
        // The grid keeps working after an abandoned edit.
        g.type("X");
        g.key(Qt::Key_Return);
        QCOMPARE(g.cell(1, "Descricao"), QString("X"));
        QCOMPARE(g.edits, QStringList { "1,1,Arroz" });
    }

    void keysFilteredByTheColumn_data()
    {
        // Each row names a column and the keys typed on row 1 of that column, followed by one
        // Return. It gives the stored text expected afterwards and how many AfterEdit signals
        // should fire.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("edits");
        QTest::newRow("numeric: dot becomes comma") << "Quantidade"
                                                    << "1.5"
                                                    << "1,500" << 1;
        QTest::newRow("numeric: letters discarded") << "Quantidade"
                                                    << "1a2"
                                                    << "12,000" << 1;
        // Only the first comma is kept: "1,2,3" becomes "1,23", which three decimals turn into
        // "1,230".
        QTest::newRow("numeric: second comma discarded") << "Quantidade"
                                                         << "1,2,3"
                                                         << "1,230" << 1;
        // The minus typed last is moved to the front: "12-" is stored as "-12", formatted
        // "-12,000".
        QTest::newRow("numeric: minus goes first") << "Quantidade"
                                                   << "12-"
                                                   << "-12,000" << 1;
        // The letter opens nothing; the Enter after it opens the editor, which stays open.
        QTest::newRow("numeric: a letter opens nothing") << "Quantidade"
                                                         << "a"
                                                         << "0,000" << 0;
        // "kgxx" keeps only "kgx", so Unidade accepts three characters at most.
        QTest::newRow("maximum length") << "Unidade"
                                        << "kgxx"
                                        << "kgx" << 1;
        QTest::newRow("upper case") << "Codigo"
                                    << "ab1"
                                    << "AB1" << 1;
    }
    // One data row per call. A fresh ShownGrid each time keeps edits and cell values from leaking
    // between rows.
    void keysFilteredByTheColumn()
    {
        QFETCH(QString, column);
        QFETCH(QString, keys);
        QFETCH(QString, stored);
        QFETCH(int, edits);
        ShownGrid g;
        QVERIFY(g.ready());
        // Only the "upper case" row types into Codigo, so setting this for every row changes no
        // other row's outcome.
        g.grid.model().setMaiusculo("Codigo", true);
        // BuscaColuna turns the column name into its index, which goTo needs.
        const int col = g.grid.model().BuscaColuna(column);
        g.goTo(1, col);
        g.type(keys);
        // For every row but the letter row this Return commits. In the letter row it only opens
        // the editor, so nothing is stored and edits stays empty.
        g.key(Qt::Key_Return);
        QCOMPARE(g.grid.model().TextMatrix(1, column), stored);
        QCOMPARE(g.edits.size(), edits);
    }

    // Clicking another cell while an editor is open must commit exactly once and move the current
    // cell to the clicked one.
    void clickingAnotherCellCommitsOnce()
    {
        ShownGrid g;
        QVERIFY(g.ready());
        g.goTo(1, 4);
        g.type("25");
        // The click lands on the centre of cell (1, 7), in viewport coordinates, because the event
        // goes to the viewport.
        QTest::mouseClick(g.grid.view()->viewport(), Qt::LeftButton, {},
            g.grid.view()->visualRect(g.grid.grid().index(1, 7)).center());
        QCOMPARE(g.cell(1, "Quantidade"), QString("25,000"));
        QCOMPARE(g.edits, QStringList { "1,4,0,000" });
        QCOMPARE(g.grid.model().Row(), 1);
        QCOMPARE(g.grid.model().Col(), 7);
        QVERIFY(!g.grid.Text1(4)->isVisible());
    }

    // The grid is a child of another window that holds a second line edit, so the focus can leave
    // the control entirely.
    void focusLeavingTheControlCommits()
    {
        QWidget window;
        RecordingHostServices host;
        auto *grid = new OrvGrade1(host, &window);
        setUpItemGrid(grid->model());
        auto *other = new QLineEdit(&window);
        grid->setGeometry(0, 0, 600, 200);
        other->setGeometry(0, 210, 100, 20);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        grid->view()->setFocus();
        grid->view()->setCurrentIndex(grid->grid().index(1, 0));
        // The first key is sent to the view and opens the column 0 editor, which takes the focus.
        // The rest go straight to that editor.
        QTest::keyClicks(grid->view(), "A");
        QCOMPARE(QApplication::focusWidget(), grid->Text1(0));
        QTest::keyClicks(grid->Text1(0), "B1");
        // Moving the focus to a widget outside the grid commits the open edit and hides the
        // editor.
        other->setFocus(Qt::TabFocusReason);
        QCOMPARE(grid->model().TextMatrix(1, "Codigo"), QString("AB1"));
        QVERIFY(!grid->Text1(0)->isVisible());
    }

    // Commits through all three paths, Return, a click on another cell and Tab, while the host
    // lets events run during each commit.
    void editingWithTheDesktopHost()
    {
        // The desktop host lets pending events run inside every commit.
        QtHostServices host;
        OrvGrade1 grid(host);
        setUpItemGrid(grid.model());
        QStringList edits;
        // The grid is the connection's context here, and the lambda records only row and column,
        // one entry per commit.
        connect(&grid.model(), &OrvGrade1Model::AfterEdit, &grid,
            [&edits](int Linha, int Coluna, QString, bool &) {
                edits << QString("%1,%2").arg(Linha).arg(Coluna);
            });
        grid.resize(900, 300);
        grid.show();
        QApplication::setActiveWindow(&grid);
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        grid.view()->setFocus();
        grid.view()->setCurrentIndex(grid.grid().index(1, 4));
        // The generic lambda accepts both a char and a Qt::Key, since QTest::keyClick has an
        // overload for each.
        const auto press = [](auto key) { QTest::keyClick(QApplication::focusWidget(), key); };
        press('3');
        press(Qt::Key_Return);
        // Return on column 4 commits "3" as "3,000" and advances to column 5, where "2" is typed
        // next.
        QCOMPARE(grid.model().TextMatrix(1, "Quantidade"), QString("3,000"));
        QCOMPARE(grid.model().Col(), 5);
        press('2');
        QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {},
            grid.view()->visualRect(grid.grid().index(1, 7)).center());
        // The click on column 7 commits the column 5 edit as "2,00" and makes column 7 current for
        // the "5".
        QCOMPARE(grid.model().TextMatrix(1, "Unitario"), QString("2,00"));
        QCOMPARE(grid.model().Col(), 7);
        press('5');
        press(Qt::Key_Tab); // the editor hands the focus on: the edit is committed once
        QCOMPARE(grid.model().TextMatrix(1, "PerICMS"), QString("5,00"));
        // Exactly three entries, one per commit, so none of Return, click or Tab commits twice.
        QCOMPARE(edits, (QStringList { "1,4", "1,5", "1,7" }));
        QVERIFY(!grid.Text1(7)->isVisible());
    }

    // The model is built outside and handed to the widget, which is destroyed while its editor
    // holds the focus.
    void destroyedWhileEditing()
    {
        RecordingHostServices host;
        OrvGrade1Model model(host);
        setUpItemGrid(model);
        {
            // Built from an existing model rather than a host, so the widget shows this model and
            // does not own it.
            OrvGrade1 grid(model);
            grid.show();
            QApplication::setActiveWindow(&grid);
            QVERIFY(QTest::qWaitForWindowActive(&grid));
            grid.view()->setFocus();
            grid.view()->setCurrentIndex(grid.grid().index(1, 4));
            QTest::keyClick(grid.view(), '7');
            QCOMPARE(QApplication::focusWidget(), grid.Text1(4));
        }
        // The model outlives its widget and keeps working without it.
        QVERIFY(model.setTextMatrix(1, "Quantidade", "4"));
        QCOMPARE(model.TextMatrix(1, "Quantidade"), QString("4,000"));
        // setUpItemGrid leaves 2 rows, the titles and one data row, so AddItem brings the count to
        // 3.
        model.AddItem();
        QCOMPARE(model.Rows(), 3);
    }

    void enabledFollowsTheProperty()
    {
        // Disabling through the model must disable the widget, and the setting must survive a
        // property bag round trip.
        RecordingHostServices host;
        OrvGrade1 grid(host);
        grid.model().setEnabled(false);
        QVERIFY(!grid.isEnabled());
        PropertyBag bag;
        grid.WriteProperties(bag);
        // Read with true as the fallback, so getting false back proves an Enabled entry was
        // written.
        QCOMPARE(bag.readProperty("Enabled", true), QVariant(false));
        OrvGrade1 restored(host);
        restored.ReadProperties(bag);
        QVERIFY(!restored.isEnabled());
    }

    void hostKeyHandlersComeFirst()
    {
        ShownGrid g;
        QVERIFY(g.ready());
        OrvGrade1Model &m = g.grid.model();
        QList<int> keyUps;
        // Direct connections let each handler change the reference arguments before the emitter
        // reads them back. A queued call would see copies and change nothing.
        connect(
            &m, &OrvGrade1Model::KeyDown, &m,
            [](int &KeyCode, int &) {
                // Setting KeyCode to 0 cancels the key: Insert then appends no row, and Rows stays
                // at the 2 set up by the fixture.
                if (KeyCode == OrvGrade1Model::KeyCodeInsert)
                    KeyCode = 0; // the host takes Insert
            },
            Qt::DirectConnection);
        connect(
            &m, &OrvGrade1Model::KeyPress, &m,
            [](int &KeyAscii) {
                if (KeyAscii == 'x')
                    KeyAscii = 'y';
                else if (KeyAscii == 'q')
                    KeyAscii = 0;
            },
            Qt::DirectConnection);
        connect(
            &m, &OrvGrade1Model::KeyUp, &m, [&keyUps](int &KeyCode, int &) { keyUps << KeyCode; },
            Qt::DirectConnection);
        g.key(Qt::Key_Insert);
        QCOMPARE(m.Rows(), 2);
        g.goTo(1, 1);
        // With q zeroed, the key reaching the grid opens no editor, so Text1(1) stays hidden.
        g.type("q"); // dropped by the host: no editor
        QVERIFY(!g.grid.Text1(1)->isVisible());
        // The first x becomes y and opens the editor with it. The q is dropped inside the editor,
        // and the second x becomes y too, giving "yy".
        g.type("xqx");
        QCOMPARE(g.grid.Text1(1)->text(), QString("yy"));
        g.key(Qt::Key_Return);
        QCOMPARE(g.cell(1, "Descricao"), QString("yy"));
        // KeyUp comes from the editor only: not for the "x" that the grid took.
        QCOMPARE(keyUps.mid(0, 2), (QList<int> { 81, 88 }));
    }

    // The arrow keys move the model's current cell, and setting Row and Col on the model moves the
    // view's current index.
    void arrowsAndCurrentCellFollowEachOther()
    {
        ShownGrid g;
        QVERIFY(g.ready());
        g.goTo(1, 2);
        g.key(Qt::Key_Right);
        QCOMPARE(g.grid.model().Col(), 3);
        // The fixture has one data row, so more rows are added before Down can move from row 1 to
        // row 2.
        g.grid.model().setRows(5);
        g.key(Qt::Key_Down);
        QCOMPARE(g.grid.model().Row(), 2);
        g.grid.model().setRow(4);
        g.grid.model().setCol(8);
        QCOMPARE(g.grid.view()->currentIndex(), g.grid.grid().index(4, 8));
        g.key(Qt::Key_Up);
        QCOMPARE(g.grid.model().Row(), 3);
        // The titles are not a cell the user can reach.
        g.goTo(1, 8);
        // Up from row 1 stays on row 1 because row 0 holds the titles.
        g.key(Qt::Key_Up);
        QCOMPARE(g.grid.model().Row(), 1);
    }

    void rowKeys_data()
    {
        // Keys and modifiers are stored as int and cast back in rowKeys. events is the order of
        // the Before/After signals, with the row each one reports.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("allowEdit");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("codes"); // column Codigo of the data rows afterwards

        const int none = Qt::NoModifier;
        const int ctrl = Qt::ControlModifier;
        // With rows a, b, c and row 2 current, Insert reports the new row 4 and appends an empty
        // Codigo after c.
        QTest::newRow("Insert appends") << int(Qt::Key_Insert) << none << true
                                        << QStringList { "BeforeInsert 4", "AfterInsert 4" }
                                        << QStringList { "a", "b", "c", "" };
        // Ctrl+Insert reports row 2, the current row, and the old b and c move down one place.
        QTest::newRow("Ctrl+Insert inserts at the current row")
            << int(Qt::Key_Insert) << ctrl << true
            << QStringList { "BeforeInsert 2", "AfterInsert 2" }
            << QStringList { "a", "", "b", "c" };
        // Ctrl+Delete removes row 2, so b disappears; AfterDelete carries no row.
        QTest::newRow("Ctrl+Delete removes the current row")
            << int(Qt::Key_Delete) << ctrl << true
            << QStringList { "BeforeDelete 2", "AfterDelete" } << QStringList { "a", "c" };
        // Row insertion does not depend on AllowEdit, while the edit-related checks in rowKeys
        // still apply.
        QTest::newRow("AllowEdit off: Insert still appends")
            << int(Qt::Key_Insert) << none << false
            << QStringList { "BeforeInsert 4", "AfterInsert 4" }
            << QStringList { "a", "b", "c", "" };
        // Extra modifiers cancel the row keys: no signal fires and the rows stay a, b, c.
        QTest::newRow("Ctrl+Shift+Insert does nothing")
            << int(Qt::Key_Insert) << int(Qt::ControlModifier | Qt::ShiftModifier) << true
            << QStringList {} << QStringList { "a", "b", "c" };
        QTest::newRow("Alt+Delete does nothing")
            << int(Qt::Key_Delete) << int(Qt::AltModifier) << true << QStringList {}
            << QStringList { "a", "b", "c" };
        QTest::newRow("Delete alone does nothing")
            << int(Qt::Key_Delete) << none << true << QStringList {}
            << QStringList { "a", "b", "c" };
    }
    void rowKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, allowEdit);
        QFETCH(QStringList, events);
        QFETCH(QStringList, codes);
        ShownGrid g;
        QVERIFY(g.ready());
        OrvGrade1Model &m = g.grid.model();
        // Four rows: the title row plus data rows 1 to 3.
        m.setRows(4);
        for (int r = 1; r <= 3; ++r)
            m.setTextMatrix(r, "Codigo", QString(QChar(u'a' + r - 1)));
        m.setAllowEdit(allowEdit);
        QStringList log;
        connect(&m, &OrvGrade1Model::BeforeInsert, &m,
            [&log](int &NovaLinha, bool &) { log << QString("BeforeInsert %1").arg(NovaLinha); });
        connect(&m, &OrvGrade1Model::AfterInsert, &m,
            [&log](int &Linha) { log << QString("AfterInsert %1").arg(Linha); });
        connect(&m, &OrvGrade1Model::BeforeDelete, &m,
            [&log](int &Linha, bool &) { log << QString("BeforeDelete %1").arg(Linha); });
        connect(&m, &OrvGrade1Model::AfterDelete, &m, [&log] { log << "AfterDelete"; });
        g.goTo(2, 1);
        // Taken before the key so the later compare shows that no row key touched the host's
        // clipboard.
        const QString clipboardBefore = g.host.clipboard;
        g.key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(log, events);
        QStringList actual;
        // Starts at 1 so the title row is skipped and actual lists only the data rows' codes.
        for (int r = 1; r < m.Rows(); ++r)
            actual << m.TextMatrix(r, "Codigo");
        QCOMPARE(actual, codes);
        // The view's row count must follow insertions and deletions in the model.
        QCOMPARE(g.grid.view()->model()->rowCount(), m.Rows());
        // After the key, the view's current index still matches the model's Row and Col.
        QCOMPARE(g.grid.view()->currentIndex(), g.grid.grid().index(m.Row(), m.Col()));
        QCOMPARE(g.host.clipboard, clipboardBefore);
        QVERIFY(!g.grid.Text1(1)->isVisible());
    }

    // Click and double click on a cell must raise the model's mouse signals without opening an
    // editor or committing anything.
    void doubleClickOpensNoEditor()
    {
        ShownGrid g;
        QVERIFY(g.ready());
        QSignalSpy dblClicks(&g.grid.model(), &OrvGrade1Model::DblClick);
        QSignalSpy clicks(&g.grid.model(), &OrvGrade1Model::Click);
        QSignalSpy downs(&g.grid.model(), &OrvGrade1Model::MouseDown);
        const QPoint at = g.grid.view()->visualRect(g.grid.grid().index(1, 2)).center();
        QTest::mouseClick(g.grid.view()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(g.grid.view()->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(dblClicks.size(), 1);
        // Only a lower bound is checked for Click, since the double click's own presses may add
        // more.
        QVERIFY(clicks.size() >= 1);
        QVERIFY(!downs.isEmpty());
        QCOMPARE(downs.first().at(0).toInt(), 1); // left button
        QCOMPARE(g.grid.model().Col(), 2);
        QVERIFY(!g.grid.Text1(2)->isVisible());
        QVERIFY(g.edits.isEmpty());
    }

    // A Ctrl+letter key must reach the host as its control character and must not start an edit.
    void ctrlLetterOpensNoEditor()
    {
        ShownGrid g;
        QVERIFY(g.ready());
        g.grid.model().setTextMatrix(1, "Descricao", "Arroz");
        QList<int> typed;
        connect(&g.grid.model(), &OrvGrade1Model::KeyPress, this,
            [&typed](int &KeyAscii) { typed << KeyAscii; });
        g.goTo(1, 1);
        // The host sees the control character, whatever text the platform gives the key.
        g.key(Qt::Key_C, Qt::ControlModifier);
        // Ctrl+C arrives as 3, the ASCII control code for C, whatever text the platform attaches
        // to the event.
        QCOMPARE(typed, QList<int> { 3 });
        QVERIFY(!g.grid.Text1(1)->isVisible());
        QCOMPARE(g.cell(1, "Descricao"), QString("Arroz"));
        QVERIFY(g.edits.isEmpty());
    }

    void multiLineEditor()
    {
        ShownGrid g;
        QVERIFY(g.ready());
        // With AutoSelecao off the old text is not selected, so the typed " g" is appended to
        // "Sal" instead of replacing it.
        g.grid.model().setMultiLine("Descricao", true);
        g.grid.model().setAutoSelecao("Descricao", false);
        g.grid.model().setTextMatrix(1, "Descricao", "Sal");
        g.goTo(1, 1);
        g.type(" g");
        // The multi-line column uses txtMulti instead of a Text1 editor, and it opens over the
        // cell like the single-line ones.
        QPlainTextEdit *multi = g.grid.txtMulti();
        QVERIFY(multi->isVisible());
        QCOMPARE(QApplication::focusWidget(), multi);
        QCOMPARE(multi->geometry(), g.cellRect(1, 1));
        g.type("rosso  ");
        g.key(Qt::Key_Return); // a new line in this editor
        // The two trailing blanks and the new line stay in the editor; nothing is tidied before
        // the commit.
        QCOMPARE(multi->toPlainText(), QString("Sal grosso  \n"));
        QVERIFY(g.edits.isEmpty());
        // Leaving it commits the tidied text and moves one column on.
        g.grid.view()->setFocus(Qt::MouseFocusReason);
        QCOMPARE(g.cell(1, "Descricao"), QString("Sal grosso"));
        QCOMPARE(g.edits, QStringList { "1,1,Sal" });
        QVERIFY(!multi->isVisible());
        QCOMPARE(g.grid.model().Col(), 2);
    }

    // Ctrl+F12 writes one line per column, made of its index, its title and its field name joined
    // by "|". The lines are copied to the clipboard, saved to a file, and a message is shown.
    void headerExportOnCtrlF12()
    {
        QTemporaryDir dir;
        ShownGrid g;
        QVERIFY(g.ready());
        OrvGrade1Model &m = g.grid.model();
        m.setCols(3);
        // Titles x, y and z and field names A, B and C give lines such as "0|x|A", each ended by
        // CRLF, including the last.
        m.setFormatString("x|y|z");
        for (int c = 0; c < 3; ++c)
            m.setFieldName(c, QString(QChar(u'A' + c)));
        const QString path = dir.filePath("CabecGrade.txt");
        m.setHeaderExportPath(path);
        // AllowEdit is off, so the export does not depend on editing being allowed.
        m.setAllowEdit(false);
        g.key(Qt::Key_F12, Qt::ControlModifier);
        const QString expected = "0|x|A\r\n1|y|B\r\n2|z|C\r\n";
        QCOMPARE(g.host.clipboard, expected);
        QCOMPARE(g.host.messages,
            QStringList { "Cabecalho copiado para a memória!\r\nGravado em "
                + QDir::toNativeSeparators(path) });
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file holds exactly the clipboard text, read back as UTF-8.
        QCOMPARE(QString::fromUtf8(file.readAll()), expected);

        // F12 alone exports nothing.
        g.key(Qt::Key_F12);
        QCOMPARE(g.host.messages.size(), 1);

        // The parent folders do not exist, so writing fails while the clipboard copy still
        // happens.
        const QString unwritable = dir.filePath("no/such/folder/CabecGrade.txt");
        m.setHeaderExportPath(unwritable);
        // Cleared so the next compare proves this export filled the clipboard again.
        g.host.clipboard.clear();
        g.key(Qt::Key_F12, Qt::ControlModifier);
        QCOMPARE(g.host.clipboard, expected);
        QCOMPARE(g.host.messages.last(),
            "Cabecalho copiado para a memória!\r\nFalha ao gravar "
                + QDir::toNativeSeparators(unwritable) + "!");
    }

    // Each setting written to a bag, passed through JSON text and read into a second control must
    // come back equal. Rewriting it must give the same JSON.
    void propertiesRoundTrip()
    {
        RecordingHostServices host;
        OrvGrade1 first(host);
        OrvGrade1Model &m = first.model();
        m.setCols(5);
        // Leading alignment marks are stripped from the titles, so column 1's title reads "Nome",
        // as checked below.
        m.setFormatString("<Código|^Nome|>Valor|Obs|Fim");
        m.setRows(10);
        m.setFixedCols(0);
        m.setAllowEdit(false);
        m.setColData(7);
        m.setHideSelection(true);
        first.setBackColor(0x00FF00);
        first.setGridLines(0);
        first.setAllowUserResizing(1);
        first.setRowHeight(0, 300);
        QFont font = first.Font();
        font.setBold(true);
        first.setFont(font);
        m.setRow(3);
        m.setCol(2);
        m.setTextMatrix(3, 2, "abc");

        PropertyBag written;
        first.WriteProperties(written);
        // The written bag holds no RowPosition0 entry.
        QVERIFY(!written.contains("RowPosition0"));
        // The bag goes through its JSON text so the round trip covers parsing too. QVERIFY(stored)
        // fails if the text cannot be read back.
        const auto stored = PropertyBag::fromJsonText(written.toJsonText());
        QVERIFY(stored);

        OrvGrade1 second(host);
        second.ReadProperties(*stored);
        OrvGrade1Model &n = second.model();
        QCOMPARE(n.Cols(), 5);
        QCOMPARE(n.Rows(), 10);
        QCOMPARE(n.FixedCols(), 0);
        QCOMPARE(n.AllowEdit(), false);
        QCOMPARE(n.ColData(), 7);
        QCOMPARE(n.HideSelection(), true);
        QCOMPARE(second.BackColor(), 0x00FF00u);
        QCOMPARE(second.GridLines(), 0);
        // GridLines 0 must also switch off the view's grid drawing, not only the stored value.
        QVERIFY(!second.view()->showGrid());
        QCOMPARE(second.RowHeight(0), 300);
        QVERIFY(second.Font().bold());
        QCOMPARE(n.TextMatrix(0, 1), QString("Nome"));
        QCOMPARE(n.ColWidth(2), m.ColWidth(2));
        // Reading the properties prepares one editor per column, five here.
        QCOMPARE(n.editorCount(), 5); // the columns are prepared
        // The current cell is (3, 2) and it holds "abc", so the grid's Text() returns the restored
        // cell text.
        QCOMPARE(n.grid().Text(), QString("abc")); // TextMatrix0: the current cell's text

        PropertyBag rewritten;
        second.WriteProperties(rewritten);
        QCOMPARE(rewritten.toJson(), written.toJson());
        // Neither the write nor the read may show a message through the host.
        QCOMPARE(host.messages, QStringList());
    }

    // Each column must be as wide as its title in the grid's font plus at most 12 pixels. The
    // width is given in twips and converted to pixels.
    void titlesSizeColumnsInTheGridsFont()
    {
        RecordingHostServices host;
        OrvGrade1 grid(host);
        OrvGrade1Model &m = grid.model();
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSizeF(8.25);
        grid.setFont(font);
        m.setFormatString("<Código|<Código      |^Und.|>Preço final (SEFAZ/SP)");
        // Measures with the view's font, since that is the font the titles are drawn in.
        const auto fits = [&grid](int col) {
            const QFontMetrics metrics(grid.view()->font(), grid.view());
            const int title = metrics.horizontalAdvance(grid.model().TextMatrix(0, col));
            const int width = grid.twipsToPixelsX(grid.model().ColWidth(col));
            return width >= title && width <= title + 12; // the title plus a small margin
        };
        for (int c = 0; c < m.Cols(); ++c)
            QVERIFY2(fits(c), qPrintable(m.TextMatrix(0, c)));
        // Column 1's title ends in blanks, so it measures wider than "Código" alone.
        QVERIFY(m.ColWidth(1) > m.ColWidth(0)); // blanks widen a column

        // A larger font refits the titled columns, not a width given afterwards.
        m.setColWidth(2, 2000);
        const int before = m.ColWidth(3);
        font.setPointSize(14);
        grid.setFont(font);
        QVERIFY(m.ColWidth(3) > before);
        QVERIFY(fits(3));
        QCOMPARE(m.ColWidth(2), 2000);

        // Column 0's saved width stands over its title's; without one the title sizes it.
        PropertyBag bag;
        grid.WriteProperties(bag);
        // Only column 0 gets a saved width, 555. Every other width comes from what grid itself
        // wrote.
        bag.writeProperty("ColWidth0", 555, 0);
        OrvGrade1 saved(host);
        saved.ReadProperties(bag);
        QCOMPARE(saved.model().ColWidth(0), 555);
        QCOMPARE(saved.model().ColWidth(3), m.ColWidth(3));
        bag.remove("ColWidth0");
        OrvGrade1 unsaved(host);
        unsaved.ReadProperties(bag);
        // With no saved width, column 0's width equals the title width the grid computes for
        // "Código".
        QCOMPARE(unsaved.model().ColWidth(0), unsaved.grid().titleWidth("Código"));
    }

    void emptyBagGivesTheDefaults()
    {
        RecordingHostServices host;
        OrvGrade1 grid(host);
        // Changed before reading so the empty bag is shown to reset Cols and AllowDelete, not keep
        // them.
        grid.model().setCols(6);
        grid.model().setAllowDelete(false);
        grid.ReadProperties(PropertyBag());
        QCOMPARE(grid.model().Rows(), 2);
        QCOMPARE(grid.model().Cols(), 2);
        QCOMPARE(grid.model().FixedRows(), 1);
        QCOMPARE(grid.model().FixedCols(), 1);
        QCOMPARE(grid.model().AllowDelete(), true);
        QVERIFY(grid.model().editorCount() >= 2);
        PropertyBag written;
        grid.WriteProperties(written);
        // An empty name list shows that settings equal to their defaults are not written.
        QCOMPARE(written.names(), QStringList()); // every setting equals its default
    }

    void refusedFixedRowsFallsBack()
    {
        RecordingHostServices host;
        OrvGrade1 grid(host);
        PropertyBag bag;
        bag.writeProperty("Rows", 3, 2);
        // A grid of 3 rows cannot take 5 fixed rows. The request is refused and FixedRows ends at
        // 2.
        bag.writeProperty("fixedrows", 5, 1); // names in any letter case
        grid.ReadProperties(bag);
        QCOMPARE(grid.model().FixedRows(), 2);
    }

    void designModeNumbersTheColumns_data()
    {
        QTest::addColumn<bool>("design");
        QTest::addColumn<QStringList>("row1");
        QTest::newRow("design") << true << QStringList { "0", "1", "2", "3", "4" };
        QTest::newRow("run") << false << QStringList { "", "", "", "", "" };
    }
    // In design mode row 1 shows each column's index; at run time it stays blank. Design mode is
    // set before the columns are added.
    void designModeNumbersTheColumns()
    {
        QFETCH(bool, design);
        QFETCH(QStringList, row1);
        RecordingHostServices host;
        OrvGrade1 grid(host);
        grid.setDesignMode(design);
        grid.model().setCols(5);
        QStringList actual;
        for (int c = 0; c < 5; ++c)
            actual << grid.model().TextMatrix(1, c);
        QCOMPARE(actual, row1);
    }

    // With 100000 data rows, the view must fill the control, keep fixed row heights and still
    // scroll to the last row.
    void viewFillsTheControlWithFixedRowHeights()
    {
        RecordingHostServices host;
        OrvGrade1 grid(host);
        setUpItemGrid(grid.model());
        grid.model().setRows(100001);
        grid.resize(640, 480);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(grid.view()->geometry(), QRect(0, 0, 640, 480));
        // Fixed resize mode keeps every row at the default height, the DefaultRowHeight twips
        // converted to pixels.
        QCOMPARE(grid.view()->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
        QCOMPARE(grid.view()->verticalHeader()->defaultSectionSize(),
            grid.twipsToPixelsY(FlexGrid::DefaultRowHeight));
        // The titles stay above the rows: row 0 is drawn by the header, not as a row.
        QVERIFY(grid.view()->isRowHidden(0));
        QVERIFY(grid.view()->horizontalHeader()->isVisible());
        // Moving to the last data row must scroll the view. Rows near the bottom of the viewport
        // and the grid's TopRow are both beyond 99000.
        grid.model().setRow(100000);
        QCOMPARE(grid.view()->currentIndex().row(), 100000);
        QVERIFY(grid.view()->rowAt(grid.view()->viewport()->height() - 5) > 99000);
        QVERIFY(grid.grid().TopRow() > 99000);
    }

    // A widget built on a model that already holds data must show that data, edit it, and leave
    // the model working after the widget is gone.
    void showsAModelOwnedElsewhere()
    {
        RecordingHostServices host;
        OrvGrade1Model model(host);
        setUpItemGrid(model);
        model.setTextMatrix(1, "Quantidade", QStringLiteral("3"));
        {
            OrvGrade1 grid(model);
            QCOMPARE(&grid.model(), &model);
            // The owner's settings are kept and shown.
            QCOMPARE(model.TextMatrix(1, "Quantidade"), QStringLiteral("3,000"));
            QCOMPARE(grid.view()
                         ->model()
                         ->index(1, model.BuscaColuna(QStringLiteral("Quantidade")))
                         .data()
                         .toString(),
                QStringLiteral("3,000"));
            grid.resize(900, 300);
            grid.show();
            QApplication::setActiveWindow(&grid);
            QVERIFY(QTest::qWaitForWindowActive(&grid));
            grid.view()->setFocus();
            // QTRY waits until the focus has really arrived before any key is sent.
            QTRY_VERIFY(grid.view()->hasFocus());
            model.setRow(1);
            // The current cell is moved through the model this time, not the view, and the keys
            // below still reach the view.
            model.setCol(model.BuscaColuna(QStringLiteral("Quantidade")));
            for (QChar c : QStringLiteral("12"))
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // Typing 12 and Return on Quantidade commits "12,000". QTRY waits for events still
            // pending from the keys.
            QTRY_COMPARE(model.TextMatrix(1, "Quantidade"), QStringLiteral("12,000"));
        }
        // The widget is gone; the model lives on.
        QVERIFY(model.setTextMatrix(1, "Quantidade", QStringLiteral("4")));
        QCOMPARE(model.TextMatrix(1, "Quantidade"), QStringLiteral("4,000"));
    }
};

// Creates the QApplication that the widgets and the window activation calls in these tests need,
// then runs every slot.
QTEST_MAIN(TstOrvGrade1)
#include "tst_orvgrade1.moc"
