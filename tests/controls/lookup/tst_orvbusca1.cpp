/*
 * Qt Test suite that drives the lookup field OrvBusca1 as a user would, across its name box,
 * optional code box, list-all arrow and search button, and checks what it shows, which events and
 * host messages it records, and what it saves. Pure rules such as OrvBusca1Layout::compute,
 * LookupListPlacement::place, frmOrvBuscaGrade::formattedValue and the help texts are called
 * directly. Database cases build a window with CAT44_LOOKUP_WINDOW, which gives the field, a
 * following box, a recording host and an event log. A modal result list is scripted from inside
 * through WhenModal, whose callback runs while the list is open and whose seen flag tells whether
 * it opened at all. Property cases write to and read from a PropertyBag and compare names, order
 * and values.
 */
#include "LookupListPlacement.h"
#include "LookupWindowFixture.h"
#include "PropertyBag.h"
#include "frmOrvBuscaAjuda.h"
#include "frmOrvBuscaGrade.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

// Carriage return; the too-many-records message arrives as three lines joined by this character.
const QChar CR(13);

/// The list window's grid texts of one column, data rows only.
QStringList columnTexts(frmOrvBuscaGrade *list, int column)
{
    // Reads the grid model directly, so the order checked is the one the sort produced, not what
    // happens to be scrolled into view.
    QStringList texts;
    // Starts at row 1 because row 0 of the grid holds the column titles, as the rows-shown counts
    // in listIsAsTallAsItsRows_data also assume.
    for (int row = 1; row < list->grid().Rows(); ++row)
        texts << list->grid().TextMatrix(row, column);
    return texts;
}

// Clicks or double-clicks a column title in the list window; a right button press on a title sorts
// that column descending, as listChoiceSortAndLetterJump shows.
void pressTitle(
    frmOrvBuscaGrade *list, int column, Qt::MouseButton button, bool doubleClick = false)
{
    // The event goes to the header's viewport rather than the table, so the header, not a cell,
    // handles the press.
    QHeaderView *titles = list->Grade()->horizontalHeader();
    // Five pixels right of the section's visible left edge and halfway down the header, so the
    // point lands inside the wanted title even if the view has scrolled sideways.
    const QPoint at(titles->sectionViewportPosition(column) + 5, titles->height() / 2);
    if (doubleClick)
        QTest::mouseDClick(titles->viewport(), button, {}, at);
    else
        QTest::mouseClick(titles->viewport(), button, {}, at);
}

} // namespace

// Each private slot is one test; a slot ending in _data fills the rows for the slot of the same
// name, which QFETCH then reads once per row.
class tst_OrvBusca1 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---------------------------------------------------------------- layout

    void layoutRule_data()
    {
        // Every width and position here is in the same units as layoutTwips, which the field
        // converts to pixels with twipsToPixelsX.
        QTest::addColumn<int>("fieldWidth");
        QTest::addColumn<bool>("showCode");
        QTest::addColumn<bool>("showArrow");
        QTest::addColumn<bool>("showSearch");
        QTest::addColumn<int>("codeWidth");
        // The expected name box rectangle, compared whole.
        QTest::addColumn<QRect>("name");
        QTest::addColumn<int>("arrowLeft");
        QTest::addColumn<int>("searchLeft");
        // Worked numbers: with no code box the name box runs from 0 to 4450, 10 short of the arrow
        // at 4460; the arrow spans 265 up to the search button at 4725, which keeps the last 315
        // of the 5040 field.
        QTest::newRow("defaults") << 5040 << false << true << true << 500 << QRect(0, 0, 4450, 585)
                                  << 4460 << 4725;
        // With the code box shown, the name box starts after the code width plus a gap of 10 (500
        // + 10 = 510) and shrinks by the same amount, 4450 - 510 = 3940.
        QTest::newRow("code box shown")
            << 5040 << true << true << true << 500 << QRect(510, 0, 3940, 585) << 4460 << 4725;
        // With the arrow hidden, the search button keeps its place at 4725 and the name box grows
        // to 10 short of it, 4715; the hidden arrow reports the same left as the search button.
        QTest::newRow("search button alone")
            << 5040 << false << false << true << 500 << QRect(0, 0, 4715, 585) << 4725 << 4725;
        // A 400-wide field cannot hold the parts: the name box width stops at 0 instead of going
        // negative, and the buttons follow it (510 + 0 + 10 = 520 for the arrow, 520 + 265 = 785
        // for search), past the field's own right edge.
        QTest::newRow("narrow field: no negative width")
            << 400 << true << true << true << 500 << QRect(510, 0, 0, 585) << 520 << 785;
        // A code width of -300 is taken as 0, so the name box starts at the gap alone, 10, and is
        // 4440 wide.
        QTest::newRow("negative code width counts as 0")
            << 5040 << true << true << true << -300 << QRect(10, 0, 4440, 585) << 4460 << 4725;
    }
    // Checks the pure layout rule without building a widget: name box, both button lefts, a code
    // box width that is never negative, and a code visibility that follows showCode.
    void layoutRule()
    {
        QFETCH(int, fieldWidth);
        QFETCH(bool, showCode);
        QFETCH(bool, showArrow);
        QFETCH(bool, showSearch);
        QFETCH(int, codeWidth);
        QFETCH(QRect, name);
        QFETCH(int, arrowLeft);
        QFETCH(int, searchLeft);
        OrvBusca1Layout::Input input;
        input.fieldWidth = fieldWidth;
        // Fixed height in every row; it comes back as the height of the expected name box.
        input.fieldHeight = 585;
        input.showCode = showCode;
        input.showArrow = showArrow;
        input.showSearch = showSearch;
        input.codeWidth = codeWidth;
        const OrvBusca1Layout layout = OrvBusca1Layout::compute(input);
        QCOMPARE(layout.nameBox, name);
        QCOMPARE(layout.arrowButton.left(), arrowLeft);
        QCOMPARE(layout.searchButton.left(), searchLeft);
        QVERIFY(layout.codeBox.width() >= 0);
        QCOMPARE(layout.codeVisible, showCode);
    }

    // Rows come from TestDatabases::addRows, as in every database-backed test here.
    void layoutFollowsUntilTheFirstEntry_data() { TestDatabases::addRows(); }
    void layoutFollowsUntilTheFirstEntry()
    {
        // Builds the host window with the field, a following box, a database and the recorders
        // used below.
        CAT44_LOOKUP_WINDOW(w);
        OrvBusca1 &f = *w.field;
        f.model().setQor_ExibirID(true);
        QVERIFY(f.txtID()->isVisible());
        // With the code box shown, the name box sits after the default code width of 500 plus the
        // gap of 10, the same 510 as the layoutRule row.
        QCOMPARE(f.Text1()->x(), f.twipsToPixelsX(500 + 10));
        // Widens the field first so the arrow has a position of its own to compare with later.
        f.resize(f.twipsToPixelsX(6000), f.height());
        const int arrowLeftBefore = f.cmdSeta()->x();

        // The first entry freezes the parts where they are.
        f.Text1()->setFocus(Qt::TabFocusReason);
        // Focus arrives through the event loop, so the freeze is polled for rather than checked
        // once.
        QTRY_VERIFY(f.layoutFrozen());
        // Once frozen, neither hiding the arrow nor shrinking the field moves or hides it: the
        // layout waits until the field is left.
        f.model().setQor_ExibirSeta(false);
        f.resize(f.twipsToPixelsX(3000), f.height());
        QVERIFY(f.cmdSeta()->isVisible());
        QCOMPARE(f.cmdSeta()->x(), arrowLeftBefore);
    }

    void leavingPutsBackTheRecordedTop_data() { TestDatabases::addRows(); }
    void leavingPutsBackTheRecordedTop()
    {
        CAT44_LOOKUP_WINDOW(w);
        OrvBusca1 &f = *w.field;
        // The top recorded before entry is the one that leaving must put back.
        const int top = f.y();
        f.Text1()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(f.layoutFrozen());
        // Moves the field as a host would while the field has the focus.
        f.move(f.x(), top + 40); // the host moves the field while it has the focus
        // Tabbing to the next box is a real leave, so the recorded top comes back.
        w.after->box()->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(f.y(), top);

        // A message box taking the focus is no leave.
        f.Text1()->setFocus(Qt::TabFocusReason);
        f.move(f.x(), top + 40);
        // A focus loss from window activation, as when a message box opens, is not counted as
        // leaving, so the moved top stays.
        QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(f.Text1(), &away);
        QCOMPARE(f.y(), top + 40);
    }

    // The menu bar entered from the keyboard (Alt, or a menu's Alt+letter) and left with
    // Escape takes the focus for a while: the name or code being typed is not left (no search
    // by code, the field keeps its place) and the next keys go on after what was typed. A
    // click elsewhere while the menu bar is highlighted leaves the field after all.
    void keyboardMenuKeepsTheEdit_data() { TestDatabases::addRows(); }
    void keyboardMenuKeepsTheEdit()
    {
        CAT44_LOOKUP_WINDOW(w);
        OrvBusca1 &f = *w.field;
        f.model().setQor_ExibirID(true);
        // Parented to the host window, so Alt and Alt+letter reach it as the window's menu bar.
        auto *bar = new QMenuBar(&w.window);
        bar->addMenu(QStringLiteral("&Arquivo"))->addAction(QStringLiteral("&Sair"));
        bar->setGeometry(0, 0, w.window.width(), bar->sizeHint().height());
        bar->show();
        const int top = f.y();

        // One case per box and per way into the menu bar.
        struct Case
        {
            QLineEdit *box;
            // 0 means Alt alone, which only highlights the bar; a letter opens that menu.
            int menuKey; // the letter pressed with Alt; 0: Alt alone
        };
        // Runs over both boxes, each entered with Alt+A and with Alt alone.
        for (const Case &c : { Case { f.Text1(), Qt::Key_A }, Case { f.Text1(), 0 },
                 Case { f.txtID(), Qt::Key_A }, Case { f.txtID(), 0 } }) {
            c.box->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(c.box->hasFocus());
            QTRY_VERIFY(f.layoutFrozen());
            // Each pass moves the field again from the same top, so a restored top would show up
            // as a difference.
            f.move(f.x(), top + 40); // the host moves the field while it has the focus
            // The box is emptied so the later text proves the typing went on from "12".
            c.box->clear();
            LookupWindow::type(c.box, QStringLiteral("12"));
            // Clearing the log here leaves only what happens from the menu on to be compared.
            w.events.clear();

            if (c.menuKey != 0)
                QTest::keyClick(c.box, Qt::Key(c.menuKey), Qt::AltModifier);
            else
                QTest::keyClick(c.box, Qt::Key_Alt);
            // Alt+A opens a popup menu, while Alt alone gives the bar the focus; either shows that
            // the menu took the keyboard.
            QTRY_VERIFY(bar->hasFocus() || QApplication::activePopupWidget());
            QCOMPARE(f.y(), top + 40); // not left
            // Escape closes the popups one level at a time, then a last Escape on the bar hands
            // the focus back.
            while (QWidget *popup = QApplication::activePopupWidget())
                QTest::keyClick(popup, Qt::Key_Escape);
            if (bar->hasFocus())
                QTest::keyClick(bar, Qt::Key_Escape);
            // The focus must come back to the same box it left, through the event loop.
            QTRY_COMPARE(QApplication::focusWidget(), c.box);

            LookupWindow::type(c.box, QStringLiteral("34"));
            // The new keys join what was there rather than replacing a selection.
            QCOMPARE(c.box->text(), QStringLiteral("1234"));
            // No search ran while the focus was away, in either box.
            QCOMPARE(w.events, QStringList()); // no search by code on the way
            QCOMPARE(f.y(), top + 40);
        }

        // Alt, then a click on another field: the field is left, its Top put back.
        QTest::keyClick(f.txtID(), Qt::Key_Alt);
        QTRY_VERIFY(bar->hasFocus());
        // A mouse click elsewhere while the bar is highlighted counts as leaving the field.
        QTest::mouseClick(w.after->box(), Qt::LeftButton);
        QTRY_VERIFY(w.after->box()->hasFocus());
        QTRY_COMPARE(f.y(), top);
        // On that leave the code box text becomes the Id, without a not-found message.
        QCOMPARE(f.Id(), QVariant(QStringLiteral("1234"))); // the code box took its code
        QCOMPARE(w.host.messages, QStringList());
    }

    void enabledGivesTheBoxesTheirColour_data() { TestDatabases::addRows(); }
    void enabledGivesTheBoxesTheirColour()
    {
        CAT44_LOOKUP_WINDOW(w);
        OrvBusca1 &f = *w.field;
        // The colour values keep red in the low byte: 0x0000FF is compared with QColor(255, 0, 0)
        // below.
        f.setBackColor(0x0000FF); // red
        f.setBackColorDisabled(0xC0C0C0); // grey
        // When disabled, both boxes take the disabled colour as their base colour.
        f.setEnabled(false);
        QCOMPARE(f.Text1()->palette().color(QPalette::Base), QColor(192, 192, 192));
        QCOMPARE(f.txtID()->palette().color(QPalette::Base), QColor(192, 192, 192));
        // Enabling puts the normal colour back and Enabled follows.
        f.setEnabled(true);
        QCOMPARE(f.Text1()->palette().color(QPalette::Base), QColor(255, 0, 0));
        QVERIFY(f.Enabled());
    }

    // ---------------------------------------------------------------- name search

    void nameSearch_data()
    {
        // Every row runs once per database, its title prefixed by the database name.
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("id");
        QTest::addColumn<bool>("listShown");
        QTest::addColumn<QString>("message");
        for (const char *db : { "sqlite", "postgresql" }) {
            // Maps the row prefix to the Qt SQL driver name.
            const QString driver
                = QLatin1String(db) == QLatin1String("sqlite") ? "QSQLITE" : "QPSQL";
            // One match is taken at once with no list; the Id is compared as text, so the int 1
            // and the string "2" below compare the same way.
            QTest::addRow("%s:one record", db) << driver << "caf"
                                               << "CAFE" << QVariant(1) << false << "";
            // Several matches open the list, and Return there takes its first row, ACUCAR with Id
            // 2.
            QTest::addRow("%s:several: first row taken", db)
                << driver << "a"
                << "ACUCAR" << QVariant("2") << true << "";
            // No match: the name box shows the typed text in upper case, the Id stays empty and
            // the host gets the not-found message.
            QTest::addRow("%s:none", db) << driver << "xyz"
                                         << "XYZ" << QVariant() << false << "Não encontrado!";
            // A leading % lets the typed text match inside the name, so "%zei" finds AZEITE.
            QTest::addRow("%s:word inside the name", db) << driver << "%zei"
                                                         << "AZEITE" << QVariant(5) << false << "";
        }
    }
    void nameSearch()
    {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QFETCH(QVariant, id);
        QFETCH(bool, listShown);
        QFETCH(QString, message);
        CAT44_LOOKUP_WINDOW(w);
        OrvBusca1 &f = *w.field;
        f.Text1()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(f.Text1()->hasFocus());
        // The callback presses Return on the grid as soon as the list opens, choosing its current
        // row.
        WhenModal<frmOrvBuscaGrade> list(
            [](frmOrvBuscaGrade *window) { QTest::keyClick(window->Grade(), Qt::Key_Return); });
        // The true flag makes the typing end in a search, as the events checked below show;
        // elsewhere Return is pressed by hand instead.
        LookupWindow::type(f.Text1(), typed, true);

        QCOMPARE(list.seen, listShown);
        QCOMPARE(f.Text(), name);
        // Compared as strings because the rows give the expected Id as both int and string.
        QCOMPARE(f.Id().toString(), id.toString());
        QCOMPARE(w.host.messages, message.isEmpty() ? QStringList() : QStringList { message });
        // NotFound is set exactly when a message was shown.
        QCOMPARE(f.NotFound(), !message.isEmpty());
        if (message.isEmpty()) {
            // Fields gives the record read by the search, looked up by column name.
            QCOMPARE(f.Fields(QStringLiteral("DESCRICAO")).toString(), name);
            QVERIFY(w.events.contains(QStringLiteral("AposLeitura")));
        }
        if (!message.isEmpty()) {
            // After a failed search the focus stays in the name box with all its text selected, so
            // the next keys replace it.
            QVERIFY(f.Text1()->hasFocus());
            QCOMPARE(f.Text1()->selectedText(), name); // AutoSelecao
        } else if (!listShown) {
            // Taken at once: KeyPress 13, then the focus moves past the search button.
            QCOMPARE(w.events, QStringList({ "AntesDeBuscar", "KeyPress 13", "AposLeitura" }));
            QTRY_VERIFY(w.after->box()->hasFocus());
            // The search button stays enabled after the search.
            QVERIFY(f.cmdBusca()->isEnabled());
        }
    }

    void tooManyRecordsAreRefused_data() { TestDatabases::addRows(); }
    void tooManyRecordsAreRefused()
    {
        CAT44_LOOKUP_WINDOW(w);
        // Builds enough products for a one-letter search to be refused outright.
        QVERIFY2(w.createManyProducts(32767), qPrintable(w.db.lastError()));
        OrvBusca1 &f = *w.field;
        f.Text1()->setFocus(Qt::TabFocusReason);
        LookupWindow::type(f.Text1(), QStringLiteral("n"), true);
        // The refusal is one message of three lines joined by CR.
        QCOMPARE(w.host.messages,
            QStringList { QStringLiteral("Existem muitos registros!") + CR
                + "Por favor, refine a busca a fim de reduzir" + CR
                + "a quantidade de registros retornados." });
        QVERIFY(f.NotFound());
        // The host is asked nothing: the refusal is not a question.
        QVERIFY(w.host.questions.isEmpty());
    }

    void enterOnAnUnchangedName_data() { TestDatabases::addRows(); }
    void enterOnAnUnchangedName()
    {
        CAT44_LOOKUP_WINDOW(w);
        OrvBusca1 &f = *w.field;
        f.Text1()->setFocus(Qt::TabFocusReason);
        // A first search takes CAFE with Id 1 and moves the focus on.
        LookupWindow::type(f.Text1(), QStringLiteral("cafe"), true);
        QTRY_VERIFY(w.after->box()->hasFocus());
        QCOMPARE(f.Id().toInt(), 1);

        // Back into the name box: Enter moves on without searching again.
        w.events.clear();
        f.Text1()->setFocus(Qt::BacktabFocusReason);
        QTRY_VERIFY(f.Text1()->hasFocus());
        QTest::keyClick(f.Text1(), Qt::Key_Return);
        // Enter on the unchanged name is reported as KeyPress 0, then the after-read event, with
        // no AntesDeBuscar.
        QCOMPARE(w.events, QStringList({ "KeyPress 0", "AposLeitura" }));
        QTRY_VERIFY(w.after->box()->hasFocus());
    }

    void enterAfterAFailedSearchSearchesAgain_data() { TestDatabases::addRows(); }
    void enterAfterAFailedSearchSearchesAgain()
    {
        CAT44_LOOKUP_WINDOW(w);
        OrvBusca1 &f = *w.field;
        f.Text1()->setFocus(Qt::TabFocusReason);
        // A failed search leaves the name box text and sets NotFound.
        LookupWindow::type(f.Text1(), QStringLiteral("xyz"), true);
        QVERIFY(f.NotFound());
        // The focus goes away and comes back with the same text: no record was taken, so
        // Enter must search again rather than move on as if one had been.
        w.after->box()->setFocus(Qt::TabFocusReason);
        f.Text1()->setFocus(Qt::BacktabFocusReason);
        QTRY_VERIFY(f.Text1()->hasFocus());
        w.events.clear();
        QTest::keyClick(f.Text1(), Qt::Key_Return);
        // The new Enter searches again, so AntesDeBuscar is the only event.
        QCOMPARE(w.events, QStringList { QStringLiteral("AntesDeBuscar") });
        // The second failed search adds a second not-found message to the first.
        QCOMPARE(w.host.messages.size(), 2);
        QVERIFY(!w.events.contains(QStringLiteral("AposLeitura")));
    }

    void typedAheadEnterDuringASearchIsDropped_data() { TestDatabases::addRows(); }
    void typedAheadEnterDuringASearchIsDropped()
    {
        CAT44_LOOKUP_WINDOW(w);
        OrvBusca1 &f = *w.field;
        f.Text1()->setFocus(Qt::TabFocusReason);
        LookupWindow::type(f.Text1(), QStringLiteral("caf"));
        // Counts the entries into onSearch so only the outer search injects the extra input.
        int depth = 0;
        // onSearch runs while the search is under way; the Enter and the arrow click sent from it
        // reach the field during that search.
        w.onSearch = [&] {
            // An Enter (and a list-all click) queued behind the first one reach the field
            // while the search lets pending events run.
            if (++depth == 1) {
                QTest::keyClick(f.Text1(), Qt::Key_Return);
                f.cmdSeta()->click();
            }
        };
        // The outer Enter starts the one search that should run.
        QTest::keyClick(f.Text1(), Qt::Key_Return);
        // Only one search started, and its result, CAFE with code 1, stands.
        QCOMPARE(w.events.count(QStringLiteral("AntesDeBuscar")), 1);
        QCOMPARE(f.Id().toInt(), 1);
        QCOMPARE(f.Text(), QStringLiteral("CAFE"));
        QCOMPARE(f.Fields(QStringLiteral("codigo")).toInt(), 1);
    }

    // ---------------------------------------------------------------- list-all button

    void listAllShowsEveryRecord_data() { TestDatabases::addRows(); }
    void listAllShowsEveryRecord()
    {
        CAT44_LOOKUP_WINDOW(w);
        OrvBusca1 &f = *w.field;
        f.Text1()->setFocus(Qt::TabFocusReason);
        // A name search first sets the field to ARROZ with Id 3, the state the list must give back
        // when left.
        LookupWindow::type(f.Text1(), QStringLiteral("ARROZ"), true);
        QCOMPARE(f.Id().toInt(), 3);

        QStringList names;
        // Reads the names in the list's order, then leaves with Escape, without a choice.
        WhenModal<frmOrvBuscaGrade> list([&](frmOrvBuscaGrade *list) {
            names = columnTexts(list, 0);
            QTest::keyClick(list->Grade(), Qt::Key_Escape);
        });
        QTest::mouseClick(f.cmdSeta(), Qt::LeftButton);
        // The list holds all five records in name order.
        QCOMPARE(names, QStringList({ "ACUCAR", "ARROZ", "AZEITE", "CAFE", "FEIJAO" }));
        // Left without a choice: the old name is back beside the old Id.
        QCOMPARE(f.Text(), QStringLiteral("ARROZ"));
        QCOMPARE(f.Id().toInt(), 3);
        // The list-all flag reads "0" again once the list is closed.
        QCOMPARE(f.model().listAllFlag(), QStringLiteral("0"));
    }

    // Four ways for the list-all search to end without opening the list, each run on both
    // databases.
    void listAllWithoutAChoicePutsTheNameBack_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("why");
        for (const char *db : { "sqlite", "postgresql" }) {
            const QString driver
                = QLatin1String(db) == QLatin1String("sqlite") ? "QSQLITE" : "QPSQL";
            QTest::addRow("%s:nothing found", db) << driver << "empty";
            QTest::addRow("%s:failed query", db) << driver << "failure";
            QTest::addRow("%s:cancelled by the host", db) << driver << "cancel";
            QTest::addRow("%s:no to the large result", db) << driver << "no";
        }
    }
    void listAllWithoutAChoicePutsTheNameBack()
    {
        QFETCH(QString, why);
        CAT44_LOOKUP_WINDOW(w);
        OrvBusca1 &f = *w.field;
        f.Text1()->setFocus(Qt::TabFocusReason);
        LookupWindow::type(f.Text1(), QStringLiteral("FEIJAO"), true);
        QCOMPARE(f.Id().toInt(), 4);
        // Each branch sets up its own reason: an empty table, a query that fails, a host that
        // cancels, or a large result the user declines.
        if (why == QLatin1String("empty"))
            QVERIFY(w.db.exec(QStringLiteral("DELETE FROM produto")));
        else if (why == QLatin1String("failure"))
            f.model().setQor_Lista_SQL(QStringLiteral("select nada from lugar_nenhum"));
        else if (why == QLatin1String("cancel"))
            w.cancel = true;
        else {
            // A thousand and one products make the host be asked before listing; the recorded
            // answer is no.
            QVERIFY(w.createManyProducts(1001));
            w.host.answers = { false };
        }
        // Rejects the list if it does open, but the check below requires that it never does.
        WhenModal<frmOrvBuscaGrade> list([](frmOrvBuscaGrade *window) { window->reject(); });
        QTest::mouseClick(f.cmdSeta(), Qt::LeftButton);
        QVERIFY(!list.seen);
        // In every case the old name and Id are back.
        QCOMPARE(f.Text(), QStringLiteral("FEIJAO"));
        QCOMPARE(f.Id().toInt(), 4);
    }

    void secondListAllPressStartsNoSearch_data() { TestDatabases::addRows(); }
    void secondListAllPressStartsNoSearch()
    {
        CAT44_LOOKUP_WINDOW(w);
        OrvBusca1 &f = *w.field;
        // A second arrow click arrives while the first search runs.
        w.onSearch = [&] { f.cmdSeta()->click(); };
        WhenModal<frmOrvBuscaGrade> list([](frmOrvBuscaGrade *list) { list->reject(); });
        QTest::mouseClick(f.cmdSeta(), Qt::LeftButton);
        // The second press starts no search of its own, and once the list is rejected the focus
        // goes to the name box.
        QCOMPARE(w.events.count(QStringLiteral("AntesDeBuscar")), 1);
        QTRY_COMPARE(w.window.focusWidget(), f.Text1());
    }

    void surfacePressActsOnTheButtonBelow_data() { TestDatabases::addRows(); }
    void surfacePressActsOnTheButtonBelow()
    {
        CAT44_LOOKUP_WINDOW(w);
        OrvBusca1 &f = *w.field;
        // The search button is hidden but its span still answers a press on the field's surface.
        f.model().setQor_ExibirBrowse(false); // hidden, still answers a press on its span
        int downs = 0;
        // A direct connection, so the counter is bumped before mouseClick returns.
        connect(
            &f, &OrvBusca1::MouseDown, this, [&](int &, int &, float &, float &) { ++downs; },
            Qt::DirectConnection);
        // Twenty units inside the search button's left edge, converted to pixels.
        const int x = f.twipsToPixelsX(f.layoutTwips().searchButton.left() + 20);
        // Clicks the field's own surface on its last pixel row, where no visible child takes the
        // press.
        QTest::mouseClick(&f, Qt::LeftButton, {}, QPoint(x, f.height() - 1));
        QCOMPARE(downs, 1);
        // The press counts once as MouseDown and acts as the button, recording BtnClick.
        QCOMPARE(w.events, QStringList { QStringLiteral("BtnClick") });
    }

    // ---------------------------------------------------------------- code box

    void codeBoxKeys_data()
    {
        // The kind values follow the row titles: 0 text, 1 date, 2 whole number, 3 floating point,
        // 4 money.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Text is upper-cased and both the apostrophe and the double quote become a backtick.
        QTest::newRow("text: upper case, quotes replaced") << 0 << 0 << "ab'c\"d"
                                                           << "AB`C`D";
        // A date keeps digits and slashes, and drops the letter and the minus: "31/1a2-" gives
        // "31/12".
        QTest::newRow("date: digits and slashes") << 1 << 0 << "31/1a2-"
                                                  << "31/12";
        // A whole number keeps a minus wherever it is typed, including at the end.
        QTest::newRow("whole number: minus anywhere") << 2 << 0 << "-1a2-"
                                                      << "-12-";
        // For a floating point, the point is shown as a comma, and the letter is dropped.
        QTest::newRow("floating point: point becomes comma") << 3 << 0 << "1.5x"
                                                             << "1,5";
        // Money keeps only the first comma: "1,2.3,4" drops the point and the second comma, giving
        // "1,234".
        QTest::newRow("money: one comma only") << 4 << 0 << "1,2.3,4"
                                               << "1,234";
        // A length of 3 stops "abcde" at "ABC"; a length of 0, as in the other rows, sets no
        // limit.
        QTest::newRow("most characters") << 0 << 3 << "abcde"
                                         << "ABC";
        // A negative length also sets no limit.
        QTest::newRow("negative length: no limit") << 0 << -2 << "abcde"
                                                   << "ABCDE";
    }
    void codeBoxKeys()
    {
        QFETCH(int, kind);
        QFETCH(int, maxLength);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        DesktopRecordingHost fieldHost;
        // A bare field with no parent and no database, enough for key handling.
        OrvBusca1 field(nullptr, &fieldHost);
        field.model().setQor_ExibirID(true);
        field.model().setTipoDeDado(kind);
        field.model().setQor_IDMaxLen(maxLength);
        LookupWindow::type(field.txtID(), typed);
        QCOMPARE(field.txtID()->text(), shown);
    }

    void nameBoxCase_data()
    {
        // The case rule is passed as a float: 1 upper, 2 lower, 0 as typed.
        QTest::addColumn<float>("rule");
        QTest::addColumn<bool>("quotesAccepted");
        QTest::addColumn<QString>("shown");
        // Without quotes accepted, the apostrophe becomes a backtick.
        QTest::newRow("upper case (default)") << 1.0f << false << "CAFE`S";
        QTest::newRow("lower case") << 2.0f << false << "cafe`s";
        QTest::newRow("as typed, quotes accepted") << 0.0f << true << "Cafe's";
    }
    void nameBoxCase()
    {
        QFETCH(float, rule);
        QFETCH(bool, quotesAccepted);
        QFETCH(QString, shown);
        DesktopRecordingHost fieldHost;
        OrvBusca1 field(nullptr, &fieldHost);
        field.model().setQor_TipoCaracter(rule);
        field.model().setQor_AceitaApostrofe(quotesAccepted);
        // Shift+C first, so the as-typed row starts with a capital.
        QTest::keyClick(field.Text1(), 'C', Qt::ShiftModifier);
        LookupWindow::type(field.Text1(), QStringLiteral("afe's"));
        QCOMPARE(field.Text(), shown);
    }

    void codeSearchTakesTheRecord_data() { TestDatabases::addRows(); }
    void codeSearchTakesTheRecord()
    {
        CAT44_LOOKUP_WINDOW(w);
        OrvBusca1 &f = *w.field;
        f.model().setQor_ExibirID(true);
        f.txtID()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(f.txtID()->hasFocus());
        // A code search typed into the code box ends in Enter.
        LookupWindow::type(f.txtID(), QStringLiteral("3"), true);
        // Id holds the typed text, not the record's integer code.
        QCOMPARE(f.Id(), QVariant(QStringLiteral("3"))); // the typed text
        QCOMPARE(f.Text(), QStringLiteral("ARROZ"));
        QVERIFY(!f.NotFound());
        // A code search reports AntesDeBuscarID instead of the name search's event.
        QCOMPARE(w.events, QStringList({ "AntesDeBuscarID", "KeyPress 13", "AposLeitura" }));
        QTRY_VERIFY(w.after->box()->hasFocus());
    }

    void formatoIdOnEntryAndOnEnter_data() { TestDatabases::addRows(); }
    void formatoIdOnEntryAndOnEnter()
    {
        CAT44_LOOKUP_WINDOW(w);
        OrvBusca1 &f = *w.field;
        f.model().setQor_ExibirID(true);
        // The pattern places a dash after the third digit.
        f.model().setFormatoID(QStringLiteral("000-000"));
        f.model().setQor_SQLID(QStringLiteral(
            "select descricao, codigo from produto where cast(codigo as varchar(10)) = '#2'"));
        f.txtID()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(f.txtID()->hasFocus());
        // Separators typed by the user are dropped: "12-34/56" keeps the digits "123456", which
        // the pattern makes "123-456".
        LookupWindow::type(f.txtID(), QStringLiteral("12-34/56"), true);
        QCOMPARE(w.host.messages, QStringList { QStringLiteral("Não encontrado!") });
        // The Id keeps the formatted code even though no record matched.
        QCOMPARE(f.Id(), QVariant(QStringLiteral("123-456")));
        // Nothing found: the bare code, selected, for another try.
        QCOMPARE(f.txtID()->text(), QStringLiteral("123456"));
        QCOMPARE(f.txtID()->selectedText(), QStringLiteral("123456"));

        // Leaving and coming back strips the pattern's separators for editing.
        f.txtID()->setText(QStringLiteral("123-456"));
        w.after->box()->setFocus(Qt::TabFocusReason);
        f.txtID()->setFocus(Qt::BacktabFocusReason);
        // Entering again takes the pattern's dash out for editing.
        QTRY_COMPARE(f.txtID()->text(), QStringLiteral("123456"));
    }

    void emptyCodeBoxLeftTakesValorDefault_data() { TestDatabases::addRows(); }
    void emptyCodeBoxLeftTakesValorDefault()
    {
        CAT44_LOOKUP_WINDOW(w);
        OrvBusca1 &f = *w.field;
        // Counts the field's own change reports from here on.
        QSignalSpy reports(&f, &OrvBusca1::propertyChanged);
        // A kind of 7 is out of range and is stored as 4, and ValorDefault becomes 0; the two
        // changes give two reports.
        f.model().setTipoDeDado(7);
        QCOMPARE(f.model().TipoDeDado(), 4);
        QCOMPARE(f.model().ValorDefault().toInt(), 0);
        QCOMPARE(reports.count(), 2);
        f.model().setQor_ExibirID(true);
        f.txtID()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(f.txtID()->hasFocus());
        // Tab leaves an empty code box without a search, filling it with the default.
        QTest::keyClick(f.txtID(), Qt::Key_Tab); // Tab leaves without searching
        QCOMPARE(f.txtID()->text(), QStringLiteral("0"));
        // The default reaches Id as the text "0".
        QCOMPARE(f.Id(), QVariant(QStringLiteral("0")));
        QVERIFY(!w.events.contains(QStringLiteral("AntesDeBuscarID")));
    }

    void focar_data()
    {
        // campo is the name passed to Focar; focused is the object name of the widget that must
        // end with the focus.
        QTest::addColumn<QString>("campo");
        QTest::addColumn<bool>("codeShown");
        QTest::addColumn<QString>("focused");
        // Focar matches "id" in any case against the code box.
        QTest::newRow("id in lower case") << "id" << true << "txtID";
        // With the code box hidden, asking for it moves the focus on to the next widget,
        // txtDepois.
        QTest::newRow("ID with the code box hidden") << "ID" << false << "txtDepois";
        // An empty name focuses the name box.
        QTest::newRow("empty: the name box") << "" << true << "Text1";
    }
    void focar()
    {
        QFETCH(QString, campo);
        QFETCH(bool, codeShown);
        QFETCH(QString, focused);
        DesktopRecordingHost host;
        QWidget window;
        // Both widgets are children of window, which deletes them.
        auto *field = new OrvBusca1(&window, &host);
        auto *after = new QLineEdit(&window);
        after->setObjectName(QStringLiteral("txtDepois"));
        after->move(0, 100);
        field->model().setQor_ExibirID(codeShown);
        window.show();
        window.activateWindow(); // no window manager under Xvfb activates it
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Starting on the other box makes the move made by Focar visible.
        after->setFocus();
        QTRY_VERIFY(after->hasFocus());
        field->Focar(campo);
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), focused);
    }

    // ---------------------------------------------------------------- result list

    void listChoiceSortAndLetterJump_data() { TestDatabases::addRows(); }
    void listChoiceSortAndLetterJump()
    {
        CAT44_LOOKUP_WINDOW(w);
        OrvBusca1 &f = *w.field;
        QStringList ascending, descending, afterDoubleClick;
        int jumpedRow = 0, backRow = 0, missRow = 0;
        QString caption;
        // Script run inside the list: sorting by either title, then letter jumps, then a choice.
        WhenModal<frmOrvBuscaGrade> list([&](frmOrvBuscaGrade *list) {
            caption = list->windowTitle();
            // A right button press on the code title sorts descending.
            pressTitle(list, 1, Qt::RightButton); // codes descending
            descending = columnTexts(list, 1);
            pressTitle(list, 0, Qt::LeftButton);
            ascending = columnTexts(list, 0);
            // A double-click on a title only sorts: the list stays open and the names stay
            // ascending.
            pressTitle(list, 0, Qt::LeftButton, true); // a double-click on a title only sorts
            afterDoubleClick = columnTexts(list, 0);
            QVERIFY(list->isVisible());
            // F jumps to FEIJAO, data row 5 in name order.
            QTest::keyClick(list->Grade(), 'f');
            jumpedRow = list->grid().Row();
            // No A comes after FEIJAO, so the search goes up and stops at the nearest A, AZEITE in
            // row 3.
            QTest::keyClick(list->Grade(), 'a'); // before F: searched backwards
            backRow = list->grid().Row();
            // No row starts with Z, so the current row stays 3.
            QTest::keyClick(list->Grade(), 'z'); // no such row: nothing changes
            missRow = list->grid().Row();
            // Return takes the current row, AZEITE with Id 5.
            QTest::keyClick(list->Grade(), Qt::Key_Return);
        });
        QTest::mouseClick(f.cmdSeta(), Qt::LeftButton);
        // The list window's caption.
        QCOMPARE(caption, QStringLiteral("Tecle ESC para retornar"));
        QCOMPARE(descending, QStringList({ "5", "4", "3", "2", "1" }));
        QCOMPARE(ascending, QStringList({ "ACUCAR", "ARROZ", "AZEITE", "CAFE", "FEIJAO" }));
        QCOMPARE(afterDoubleClick, ascending);
        QCOMPARE(jumpedRow, 5);
        QCOMPARE(backRow, 3); // AZEITE: the nearest A going up from FEIJAO
        QCOMPARE(missRow, 3);
        QCOMPARE(f.Text(), QStringLiteral("AZEITE"));
        QCOMPARE(f.Id().toString(), QStringLiteral("5"));
        QVERIFY(w.events.contains(QStringLiteral("AposLeitura")));
    }

    void listDoubleClickChooses_data() { TestDatabases::addRows(); }
    void listDoubleClickChooses()
    {
        CAT44_LOOKUP_WINDOW(w);
        OrvBusca1 &f = *w.field;
        WhenModal<frmOrvBuscaGrade> list([&](frmOrvBuscaGrade *list) {
            QTableView *view = list->Grade();
            // Row 2 of the name-search list for "a" is ARROZ, the second name in order after
            // ACUCAR.
            const QRect cell = view->visualRect(list->grid().index(2, 0));
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        });
        f.Text1()->setFocus(Qt::TabFocusReason);
        LookupWindow::type(f.Text1(), QStringLiteral("a"), true);
        QCOMPARE(f.Text(), QStringLiteral("ARROZ"));
        QCOMPARE(f.Id().toString(), QStringLiteral("3"));
    }

    void listSizeColoursAndPlace_data() { TestDatabases::addRows(); }
    void listSizeColoursAndPlace()
    {
        CAT44_LOOKUP_WINDOW(w);
        OrvBusca1 &f = *w.field;
        QSize size;
        int columns = 0;
        int scrollBar = 0;
        QColor text, background;
        QRect frame;
        // Records the list's size, its columns' total width, the scroll bar width, a data cell's
        // colours and its frame.
        WhenModal<frmOrvBuscaGrade> list([&](frmOrvBuscaGrade *list) {
            size = list->size();
            columns = list->Grade()->horizontalHeader()->length();
            scrollBar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
            const QModelIndex cell = list->grid().index(1, 0);
            text = list->grid().data(cell, Qt::ForegroundRole).value<QColor>();
            background = list->grid().data(cell, Qt::BackgroundRole).value<QColor>();
            frame = list->frameGeometry();
            // Closing the window with its close box counts as leaving without a choice, so Id
            // stays empty.
            list->close(); // the close box counts as leaving
        });
        // Sets which list column supplies the code.
        f.model().setQor_Lista_ColID(1);
        QTest::mouseClick(f.cmdSeta(), Qt::LeftButton);
        // As wide as its columns (and the scroll bar when the rows do not all show), not as
        // the field: no empty area beside the grid covers the window.
        QVERIFY2(size.width() >= columns && size.width() <= columns + scrollBar + 1,
            qPrintable(QStringLiteral("%1 for columns of %2").arg(size.width()).arg(columns)));
        QVERIFY(size.width() < f.width());
        // The list colours are all 0 by default: black on black would hide every row.
        QVERIFY(text != background || !text.isValid());
        // The list's top-left corner is on the field's screen.
        QVERIFY(f.screen()->availableGeometry().contains(frame.topLeft()));
        QCOMPARE(f.Id(), QVariant());
    }

    void listIsAsTallAsItsRows_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<int>("products");
        // Counts include the title row, and the limit is the default of 10 rows.
        QTest::addColumn<int>("rowsShown"); // the titles' row included
        for (const char *driver : { "QSQLITE", "QPSQL" }) {
            const QString name = QString::fromLatin1(driver).toLower();
            // Worked counts: 5 products need 6 rows, 9 need 10, 40 stop at 10 with scrolling, and
            // 1 needs 2.
            QTest::addRow("%s: fewer than the rows set", qPrintable(name)) << driver << 5 << 6;
            QTest::addRow("%s: as many as the rows set", qPrintable(name)) << driver << 9 << 10;
            QTest::addRow("%s: more: scrolls", qPrintable(name)) << driver << 40 << 10;
            QTest::addRow("%s: one", qPrintable(name)) << driver << 1 << 2;
        }
    }
    void listIsAsTallAsItsRows()
    {
        QFETCH(int, products);
        QFETCH(int, rowsShown);
        CAT44_LOOKUP_WINDOW(w);
        // Replaces the rows with the given number of products.
        QVERIFY2(w.createManyProducts(products), qPrintable(w.db.lastError()));
        OrvBusca1 &f = *w.field;
        int height = -1;
        int rowHeight = 0;
        int columns = 0;
        int width = 0;
        bool scrollBar = false;
        bool lastRowShown = false;
        bool firstRowShown = false;
        WhenModal<frmOrvBuscaGrade> list([&](frmOrvBuscaGrade *list) {
            QTableView *view = list->Grade();
            height = list->height();
            width = list->width();
            // Every row has the default section height, so the window height must be a whole
            // number of rows.
            rowHeight = view->verticalHeader()->defaultSectionSize();
            columns = view->horizontalHeader()->length();
            scrollBar = view->verticalScrollBar()->isVisible();
            const QRect inside = view->viewport()->rect();
            // The first data row must be whole inside the viewport before scrolling.
            firstRowShown = inside.contains(view->visualRect(list->grid().index(1, 0)));
            // After scrolling to the end, the last row must be whole as well, so no row is cut.
            view->scrollToBottom();
            lastRowShown
                = inside.contains(view->visualRect(list->grid().index(list->grid().Rows() - 1, 0)));
            list->reject();
        });
        QTest::mouseClick(f.cmdSeta(), Qt::LeftButton);
        QVERIFY(list.seen);
        // Whole rows, no empty area below the last one and no row cut.
        QCOMPARE(height, rowsShown * rowHeight);
        QVERIFY(firstRowShown);
        QVERIFY(lastRowShown);
        // A scroll bar shows exactly when the data rows plus the title row exceed the rows shown:
        // 41 > 10, but not 6 > 6.
        QCOMPARE(scrollBar, products + 1 > rowsShown);
        // The width must make room for the scroll bar only when it is shown.
        const int bar = scrollBar ? f.style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
        QVERIFY2(width >= columns + bar && width <= columns + bar + 1,
            qPrintable(QStringLiteral("%1 for columns of %2").arg(width).arg(columns)));
    }

    void listWidthSetByTheHost_data() { TestDatabases::addRows(); }
    void listWidthSetByTheHost()
    {
        CAT44_LOOKUP_WINDOW(w);
        OrvBusca1 &f = *w.field;
        // A set window width overrides the width taken from the columns.
        f.setLarguraForm(6000);
        int width = 0;
        WhenModal<frmOrvBuscaGrade> list([&](frmOrvBuscaGrade *list) {
            width = list->width();
            list->close();
        });
        QTest::mouseClick(f.cmdSeta(), Qt::LeftButton);
        // The list width is the set value, converted to pixels.
        QCOMPARE(width, f.twipsToPixelsX(6000));
    }

    void listColumnsFormattedAsTheirFields_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("shown");
        // Numbers are shown with a decimal comma and a point for thousands: 10.9 under a money
        // pattern becomes "10,90".
        QTest::newRow("REAL under money") << QVariant(10.9) << "###,##0.00"
                                          << "10,90";
        QTest::newRow("whole number under a rate") << QVariant(18) << "##0.00"
                                                   << "18,00";
        // Decimal text is read as a number: "1234.5" becomes "1.234,50".
        QTest::newRow("decimal text") << QVariant(QStringLiteral("1234.5")) << "###,##0.00"
                                      << "1.234,50";
        QTest::newRow("negative decimal text") << QVariant(QStringLiteral("-0.5")) << "###,##0.00"
                                               << "-0,50";
        // With no pattern the value keeps its own decimals, still with a comma.
        QTest::newRow("no pattern: as it comes") << QVariant(10.9) << ""
                                                 << "10,9";
        // Text that is not a number is left as it is.
        QTest::newRow("a word stays") << QVariant(QStringLiteral("CAFÉ 1.5KG")) << "###,##0.00"
                                      << "CAFÉ 1.5KG";
        // "1.2.3" has two points, so it is not a number and stays text.
        QTest::newRow("a code with points stays text")
            << QVariant(QStringLiteral("1.2.3")) << "###,##0.00"
            << "1.2.3";
    }
    void listColumnsFormattedAsTheirFields()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, pattern);
        QFETCH(QString, shown);
        // Calls the static formatter directly, with no window.
        QCOMPARE(frmOrvBuscaGrade::formattedValue(value, pattern), shown);
    }

    void listPlacementStaysOnScreen()
    {
        // All placement values are in one unit, with the field given relative to the window.
        LookupListPlacement::Input in;
        in.listWidth = 5000;
        in.listHeight = 2900;
        in.fieldTop = 100;
        in.fieldLeft = 200;
        in.fieldHeight = 345;
        in.window = QRect(1000, 30, 9000, 6000);
        in.activeWindow = QPoint(1000, 30);
        in.position = 0;
        using P = LookupResultList::Positioning;
        // Position 0 puts the list under the field for both searches: x 1000 + 200 + 60 = 1260, y
        // 30 + 100 + 345 = 475.
        QCOMPARE(LookupListPlacement::place(P::CodeSearch, in), QPoint(1260, 475));
        QCOMPARE(LookupListPlacement::place(P::NameSearch, in), QPoint(1260, 475));
        // Position 1 for a code search puts the list's bottom at the field's bottom, 475 - 2900,
        // with no clamping since no available area is set yet.
        in.position = 1;
        QCOMPARE(LookupListPlacement::place(P::CodeSearch, in), QPoint(1260, 475 - 2900));
        // A name search with position 1 ends at a different height from the code search.
        QCOMPARE(LookupListPlacement::place(P::NameSearch, in),
            QPoint(1260, 30 + 100 + 690 + 60 - 2900));
        in.position = 2;
        // Position 2 centres the list in the window: 1000 + (9000 - 5000) / 2 = 3000 and 30 +
        // (6000 - 2900) / 2 = 1580.
        QCOMPARE(LookupListPlacement::place(P::CodeSearch, in), QPoint(1000 + 2000, 30 + 1550));
        in.position = 1;
        // Once an available area is set, the negative y of position 1 is raised to its top, 0.
        in.available = QRect(0, 0, 19200, 14400);
        QCOMPARE(LookupListPlacement::place(P::CodeSearch, in), QPoint(1260, 0));
        in.containerTop = 600;
        in.containerLeft = 300;
        in.position = 0;
        in.window = QRect(15000, 12000, 9000, 6000);
        in.activeWindow = QPoint(15000, 12000);
        // A window far to the lower right pushes the list past the available area, so it is
        // brought back flush with its right and bottom edges.
        QCOMPARE(LookupListPlacement::place(P::NameSearch, in), QPoint(19200 - 5000, 14400 - 2900));
    }

    void codeColumnBeyondTheListEndsAsNotFound_data() { TestDatabases::addRows(); }
    void codeColumnBeyondTheListEndsAsNotFound()
    {
        CAT44_LOOKUP_WINDOW(w);
        OrvBusca1 &f = *w.field;
        // Column 7 is past the list's columns, so the chosen row gives no code.
        f.model().setQor_Lista_ColID(7);
        WhenModal<frmOrvBuscaGrade> list(
            [](frmOrvBuscaGrade *list) { QTest::keyClick(list->Grade(), Qt::Key_Return); });
        QTest::mouseClick(f.cmdSeta(), Qt::LeftButton);
        // Choosing a row then ends as not found: message, NotFound set, empty Id and no after-read
        // event.
        QCOMPARE(w.host.messages, QStringList { QStringLiteral("Não encontrado!") });
        QVERIFY(f.NotFound());
        QCOMPARE(f.Id(), QVariant());
        QVERIFY(!w.events.contains(QStringLiteral("AposLeitura")));
    }

    // ---------------------------------------------------------------- help window

    void helpWindowExplainsEachPart()
    {
        DesktopRecordingHost fieldHost;
        OrvBusca1 field(nullptr, &fieldHost);
        // The field is shown so F1 can reach its name box.
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        QString caption, code, name, list, again;
        bool readOnly = false;
        QList<int> keyDowns;
        // A direct connection records each key code as KeyDown reports it.
        connect(
            &field, &OrvBusca1::KeyDown, this, [&](int &KeyCode, int &) { keyDowns << KeyCode; },
            Qt::DirectConnection);
        // helpShown passes the help window while it is open, so its parts are clicked from here.
        connect(&field, &OrvBusca1::helpShown, this, [&](QWidget *window) {
            auto *help = qobject_cast<frmOrvBuscaAjuda *>(window);
            QVERIFY(help);
            caption = help->windowTitle();
            readOnly = help->txtDescricao()->isReadOnly();
            // Clicking each part of the help window shows that part's description in the read-only
            // text box.
            QTest::mouseClick(help->lblID(), Qt::LeftButton);
            code = help->txtDescricao()->toPlainText();
            QTest::mouseClick(help->Label2(), Qt::LeftButton);
            name = help->txtDescricao()->toPlainText();
            QTest::mouseClick(help->Grade()->viewport(), Qt::LeftButton);
            list = help->txtDescricao()->toPlainText();
            // A second click on the grid shows the same text again.
            QTest::mouseClick(help->Grade()->viewport(), Qt::LeftButton);
            again = help->txtDescricao()->toPlainText();
            help->close();
        });
        QTest::keyClick(field.Text1(), Qt::Key_F1);
        // F1 is reported to KeyDown as key code 112.
        QCOMPARE(keyDowns, QList<int> { 112 });
        QCOMPARE(caption, QStringLiteral("Ajuda"));
        QVERIFY(readOnly);
        QCOMPARE(code,
            QStringLiteral(
                "[BUSCA POR CÓDIGO]\n\nQuando apresentado, este campo permite que você "
                "efetue a busca \natravés do CÓDIGO do cadastro a ser consultado.\n\n"
                "Digite o código desejado e tecle [ENTER] para pesquisar.\n\nLembre-se de "
                "que a tecla [TAB] não funciona para efetuar pesquisa.\n\nAo invés disso, o "
                "cursor será posicionado na caixa ao lado, para que você efetue a pesquisa "
                "através do Nome ou Descrição."));
        QVERIFY(name.startsWith(QStringLiteral("[BUSCA POR NOME ou DESCRIÇÃO]\n\nEste campo")));
        QVERIFY(list.contains(QStringLiteral("para que o perador selecione")));
        QVERIFY(list.contains(QStringLiteral("aperte a tecla  J.\n\n")));
        QCOMPARE(again, list);
    }

    void helpDescriptionsEndAsWritten()
    {
        using E = frmOrvBuscaAjuda::Element;
        // The description texts are compared as stored, including their line ends.
        QVERIFY(frmOrvBuscaAjuda::description(E::ListAllButton)
                    .endsWith(QStringLiteral("podendo ocorrer erros na apresentação.\r\n")));
        QVERIFY(frmOrvBuscaAjuda::description(E::SearchButton)
                    .startsWith(QStringLiteral("[PESQUISA DETALHADA]\r\n\r\nQuando apresentado")));
        QVERIFY(frmOrvBuscaAjuda::description(E::ResultList)
                    .endsWith(QStringLiteral("no canto superior-esquerdo do teclado.")));
    }

    // ---------------------------------------------------------------- persistence

    void unchangedFieldSavesNothing()
    {
        DesktopRecordingHost fieldHost;
        OrvBusca1 field(nullptr, &fieldHost);
        PropertyBag bag;
        // A field left at its defaults writes no properties at all.
        field.WriteProperties(bag);
        QCOMPARE(bag.names(), QStringList());
        // The defaults that saving left out: code width 500, 10 list rows, a format string of 75
        // characters, list colour 0.
        QCOMPARE(field.model().Qor_IDWidth(), 500);
        QCOMPARE(field.Qor_LinhasLista(), 10);
        QCOMPARE(field.Qor_Lista_Formatstring().size(), 75);
        QCOMPARE(field.BackColorList(), 0u);
    }

    // The settings that shape the field are laid out once when they load, with all of them,
    // not once per setting on the way; a setting given its own value again changes nothing.
    void settingsLayTheFieldOutOnce()
    {
        DesktopRecordingHost fieldHost;
        OrvBusca1 field(nullptr, &fieldHost);
        field.resize(field.twipsToPixelsX(4000), field.height());
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        // Counts the resize events the name box receives, one per layout pass that changes it.
        struct Resizes : QObject
        {
            int count = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                count += event->type() == QEvent::Resize;
                return false;
            }
        } nameResizes;
        field.Text1()->installEventFilter(&nameResizes);

        PropertyBag bag;
        // The third argument matches each setting's default shown elsewhere (500 for Qor_IDWidth,
        // true for the arrow).
        bag.writeProperty(QStringLiteral("Qor_ExibirID"), true, false);
        bag.writeProperty(QStringLiteral("Qor_IDWidth"), 900, 500);
        bag.writeProperty(QStringLiteral("Qor_ExibirBrowse"), false, true);
        bag.writeProperty(QStringLiteral("Qor_ExibirSeta"), false, true);
        field.ReadProperties(bag);
        // Four layout settings loaded together resize the name box once.
        QCOMPARE(nameResizes.count, 1);
        QVERIFY(field.txtID()->isVisible());
        QCOMPARE(field.txtID()->width(), field.twipsToPixelsX(900));

        QSignalSpy layouts(&field.model(), &OrvBusca1Model::layoutSettingsChanged);
        // Setting a value the field already holds changes nothing and emits no layout signal.
        field.model().setQor_IDWidth(900);
        field.model().setQor_ExibirID(true);
        QCOMPARE(layouts.count(), 0);
        QCOMPARE(nameResizes.count, 1);
        // A real change lays the field out once and gives the code box its new width.
        field.model().setQor_IDWidth(1200);
        QCOMPARE(layouts.count(), 1);
        QCOMPARE(nameResizes.count, 2);
        QCOMPARE(field.txtID()->width(), field.twipsToPixelsX(1200));
    }

    void settingsRoundTrip()
    {
        DesktopRecordingHost savedHost;
        OrvBusca1 saved(nullptr, &savedHost);
        OrvBusca1Model &m = saved.model();
        // Sets a spread of settings, both on the model and on the field itself, so both are saved.
        m.setTipoDeDado(2);
        m.setTabela(QStringLiteral("Produtos"));
        m.setQor_NomeID(QStringLiteral("Codigo"));
        m.setQor_CampoLista(QStringLiteral("Descricao"));
        m.setQor_ExibirID(true);
        m.setQor_IDWidth(800);
        m.setQor_IDMaxLen(6);
        m.setFormatoID(QStringLiteral("000000"));
        m.setEnterToTab(false);
        m.setId(42);
        saved.setQor_PosicaoLista(2);
        saved.setQor_LinhasLista(7);
        saved.setLarguraForm(6000);
        saved.setBackColorList(0xFFFFFF);
        saved.setToolTipText(QStringLiteral("Produto"));
        PropertyBag bag;
        saved.WriteProperties(bag);
        const QStringList order = bag.names();
        // Saving keeps its own order: the kind first, ID before Tabela, and BackColorList after
        // Qor_NomeID.
        QCOMPARE(order.first(), QStringLiteral("TipoDeDado"));
        QVERIFY(order.indexOf(QStringLiteral("ID")) < order.indexOf(QStringLiteral("Tabela")));
        // The length key is written with a small "l", and this spelling must stay.
        QVERIFY(order.indexOf(QStringLiteral("Qor_IDMaxlen")) >= 0); // the key as spelled
        QVERIFY(order.indexOf(QStringLiteral("BackColorList"))
            > order.indexOf(QStringLiteral("Qor_NomeID")));

        DesktopRecordingHost loadedHost;
        OrvBusca1 loaded(nullptr, &loadedHost);
        QSignalSpy reports(&loaded, &OrvBusca1::propertyChanged);
        QSignalSpy changes(&loaded.model(), &OrvBusca1Model::PropertyChanged);
        loaded.ReadProperties(bag);
        // Loading raises neither the field's reports nor the model's change signals.
        QCOMPARE(reports.count(), 0); // loading reports nothing
        QCOMPARE(changes.count(), 0);
        QCOMPARE(loaded.model().TipoDeDado(), 2);
        // 0 equals its Empty default, so it was not saved: it reads back as Empty (0 as a number).
        QCOMPARE(loaded.model().ValorDefault().toInt(), 0);
        QCOMPARE(loaded.model().Tabela(), QStringLiteral("Produtos"));
        QCOMPARE(loaded.model().Qor_IDWidth(), 800);
        // The saved length reaches the code box as its maximum length.
        QCOMPARE(loaded.txtID()->maxLength(), 6);
        QCOMPARE(loaded.model().FormatoID(), QStringLiteral("000000"));
        QVERIFY(!loaded.model().EnterToTab());
        QCOMPARE(loaded.Qor_PosicaoLista(), 2.0f);
        QCOMPARE(loaded.Qor_LinhasLista(), 7);
        QCOMPARE(loaded.LarguraForm(), qint16(6000));
        QCOMPARE(loaded.BackColorList(), 0xFFFFFFu);
        QCOMPARE(loaded.ToolTipText(), QStringLiteral("Produto"));
        QCOMPARE(loaded.txtID()->toolTip(), QStringLiteral("Produto"));
        // The shown code box is not hidden after loading.
        QVERIFY(!loaded.txtID()->isHidden());
        // Id comes back raw; the code box waits for an assignment.
        QCOMPARE(loaded.Id().toInt(), 42);
        QCOMPARE(loaded.txtID()->text(), QString());
    }

    void keysMatchInAnyCaseAndRowsRoundHalfToEven_data()
    {
        QTest::addColumn<double>("saved");
        QTest::addColumn<int>("rows");
        // Rows read back rounded half to even: 7.5 becomes 8 but 6.5 becomes 6, while 6.6 rounds
        // to the nearest, 7.
        QTest::newRow("7") << 7.0 << 7;
        QTest::newRow("7.5 to 8") << 7.5 << 8;
        QTest::newRow("6.5 to 6") << 6.5 << 6;
        QTest::newRow("6.6 to 7") << 6.6 << 7;
    }
    void keysMatchInAnyCaseAndRowsRoundHalfToEven()
    {
        QFETCH(double, saved);
        QFETCH(int, rows);
        PropertyBag bag;
        // The keys are written in lower and upper case and still match the field's settings.
        bag.writeProperty(QStringLiteral("qor_posicaolista"), 2.0, 0.0);
        bag.writeProperty(QStringLiteral("QOR_LINHASLISTA"), saved, 10.0);
        DesktopRecordingHost fieldHost;
        OrvBusca1 field(nullptr, &fieldHost);
        field.ReadProperties(bag);
        QCOMPARE(field.Qor_PosicaoLista(), 2.0f);
        QCOMPARE(field.Qor_LinhasLista(), rows);
    }

    void designerDescriptions()
    {
        // Descriptions are looked up by property name, in any case.
        QCOMPARE(OrvBusca1::propertyDescription(QStringLiteral("Qor_TipoCaracter")),
            QStringLiteral("0=Normal  1=Maiúsculo  2=Minúsculo"));
        QCOMPARE(OrvBusca1::propertyDescription(QStringLiteral("qor_aceitaaspas")),
            QStringLiteral("Permite a digitação de Aspas (\")"));
        QCOMPARE(OrvBusca1::propertyDescription(QStringLiteral("LarguraForm")),
            QStringLiteral("Largura da janela de busca (0 = Largura do Controle)"));
        // A property without a description gives an empty string.
        QCOMPARE(OrvBusca1::propertyDescription(QStringLiteral("TipoDeDado")), QString());
    }
};

// Creates the application object and runs every private slot in turn; the moc include is needed
// because the Q_OBJECT class is declared in this file.
QTEST_MAIN(tst_OrvBusca1)
#include "tst_orvbusca1.moc"
