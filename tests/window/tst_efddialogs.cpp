// The dialogs of the EFD import with real keys: the list of inventories and the table of
// units that need a 3-character form.

#include "EfdInventoryDialog.h"
#include "EfdUnitsDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

class tst_EfdDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The dialog opens on row 1, the second entry, because of the 1 passed to the constructor. The
    // motive column shows the code followed by its description. Up moves the choice to row 0, and
    // Return accepts the dialog with that row still chosen.
    void inventoryListTakesTheRowChosen()
    {
        EfdInventoryInfo yearEnd;
        yearEnd.line = 9;
        yearEnd.date = QStringLiteral("31/12/2024");
        yearEnd.motive = QStringLiteral("01");
        yearEnd.value = QStringLiteral("1000,00");
        yearEnd.itemCount = 1;
        // The second entry copies the first and changes only its line, date and motive, so the two
        // rows differ only in those columns.
        EfdInventoryInfo change = yearEnd;
        change.line = 11;
        change.date = QStringLiteral("31/01/2025");
        change.motive = QStringLiteral("02");
        EfdInventoryDialog dialog({ yearEnd, change }, 1, nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.chosen(), 1);
        QCOMPARE(dialog.table()->item(1, 1)->text(),
            QStringLiteral("02 - na mudança de forma de tributação da mercadoria"));
        QTest::keyClick(dialog.table(), Qt::Key_Up);
        QCOMPARE(dialog.chosen(), 0);
        QTest::keyClick(dialog.table(), Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.chosen(), 0);
    }

    // The Import button stays disabled until every unit has a form. "CXA1" checks that a
    // four-character entry still leaves it disabled; "CX" then completes both units.
    void unitsNeedEveryForm()
    {
        EfdUnitsDialog dialog(
            { { QStringLiteral("FRASCO"), 3 }, { QStringLiteral("CAIXA12"), 1 } }, nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTableWidget *table = dialog.table();
        QVERIFY(!dialog.importButton()->isEnabled());
        // Edits column 2 of a row through the real line editor. Ctrl+A selects the old text so the
        // typed text replaces it, and Return commits it.
        const auto type = [table](int row, const QString &text) {
            table->editItem(table->item(row, 2));
            auto *editor = table->viewport()->findChild<QLineEdit *>();
            QVERIFY(editor);
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, text);
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents(); // the delegate commits in a queued call
        };
        type(0, QStringLiteral("Fr"));
        QVERIFY(!dialog.importButton()->isEnabled());
        type(1, QStringLiteral("CXA1")); // a fourth character does not fit
        QVERIFY(!dialog.importButton()->isEnabled());
        type(1, QStringLiteral("CX"));
        QVERIFY2(dialog.importButton()->isEnabled(),
            qPrintable(QStringList(dialog.forms().values()).join(u',')));
        QCOMPARE(
            dialog.forms(), (QHash<QString, QString> { { "FRASCO", "Fr" }, { "CAIXA12", "CX" } }));
    }
};

// The dialogs need a QApplication, which QTEST_MAIN creates when the widgets module is in use.
QTEST_MAIN(tst_EfdDialogs)
#include "tst_efddialogs.moc"
