// The declaration check in the window: before "Gravar o arquivo" and on demand (F7), with
// real widgets, keys and clicks on the offscreen platform.

#include "frmCat44.h"

#include "Cat44WindowModel.h"
#include "CheckFindingsDialog.h"
#include "DeclarationChecker.h"
#include "DeclarationJsonDocument.h"

#include "OrvGrade1.h"
#include "OrvText.h"
#include "RecordingHostServices.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

/// A declaration the checker finds nothing in.
const QByteArray SoundDeclaration = R"({
    "CNPJ": "11222333000181", "Inscricao": "110042490114", "Nome": "Mercearia São João",
    "Finalidade": "1", "Data": "31/12/2025",
    "Itens": [{"Codigo": "A1", "Descricao": "Açúcar", "Unidade": "KG", "Tipo": "0",
               "Quantidade": "10", "Unitario": "2,5", "Total": "25", "PerICMS": "18",
               "PerIVA": "0", "PrecoFinal": "0", "Imposto": "4,5"}],
    "SaldoCredor": "0", "ICMSDevido": "4,5", "ICMSRecolher": "4,5", "QtdParcelas": "0"
})";

struct Window
{
    Window()
        : window(host, dir.path())
    {
        window.show();
        window.activateWindow(); // an X server without a window manager activates none
        QApplication::setActiveWindow(&window);
        active = QTest::qWaitForWindowActive(&window);
        const Result<DeclarationJsonDocument> declaration
            = DeclarationJsonDocument::parse(SoundDeclaration);
        applied = declaration && declaration->applyTo(window.model());
    }

    QString file() { return window.model().txtNomeArquivo().Text(); }

    QTemporaryDir dir;
    RecordingHostServices host;
    frmCat44 window;
    bool active = false;
    bool applied = false;
};

/// What the dialog showed, seen from inside it while it ran.
struct Seen
{
    bool shown = false;
    QString title;
    QStringList rows; // "Gravidade | Onde" of each finding
    QString correctText;
    bool hasWriteAnyway = false;
    /// The poll that waits for the dialog; held here, not by itself, so that nothing leaks.
    std::function<void()> poll;
    /// Ends the watch with the test: no timer outlives this.
    QObject watch;
};

/// Once the findings dialog is up, notes what it shows and then acts on it (the action must
/// close it, so that the modal loop ends).
void whenDialogShows(Seen &seen, std::function<void(CheckFindingsDialog &)> act)
{
    auto tries = std::make_shared<int>(0);
    seen.poll = [&seen, act, tries] {
        auto *dialog = qobject_cast<CheckFindingsDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            if (++*tries < 500)
                QTimer::singleShot(10, &seen.watch, seen.poll);
            return;
        }
        (void)QTest::qWaitForWindowExposed(dialog); // laid out, so that its cells have their places
        seen.shown = true;
        seen.title = dialog->windowTitle();
        QAbstractItemModel *m = dialog->table()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            seen.rows.append(
                m->index(r, 0).data().toString() + u" | "_qs + m->index(r, 1).data().toString());
        seen.correctText = dialog->correctButton()->text();
        seen.hasWriteAnyway = dialog->writeAnywayButton() != nullptr;
        act(*dialog);
        // An action that failed to close it must not leave the test waiting for ever.
        QTimer::singleShot(3000, dialog, [dialog] {
            if (dialog->isVisible())
                dialog->done(QDialog::Rejected + 100);
        });
    };
    QTimer::singleShot(0, &seen.watch, seen.poll);
}

/// Clicks "Gravar" on its tab; false when the button never shows (call it inside QVERIFY).
[[nodiscard]] bool clickGravar(Window &w)
{
    w.window.SSTab1()->setCurrentIndex(1);
    if (!QTest::qWaitFor([&w] { return w.window.cmdGravar()->isVisible(); }))
        return false;
    QTest::mouseClick(w.window.cmdGravar(), Qt::LeftButton);
    return true;
}

/// Types the CNPJ into its field with real keys, as a clerk would, and leaves the field.
/// False when the field never takes the focus (call it inside QVERIFY).
[[nodiscard]] bool typeCnpj(Window &w, const QString &typed)
{
    OrvText *cnpj = w.window.field(StockField::CNPJ);
    cnpj->box()->setFocus(Qt::TabFocusReason);
    if (!QTest::qWaitFor([cnpj] { return cnpj->box()->hasFocus(); }))
        return false;
    cnpj->box()->selectAll();
    QTest::keyClicks(cnpj->box(), typed);
    QTest::keyClick(cnpj->box(), Qt::Key_Tab);
    return true;
}

} // namespace

class tst_CheckDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cnpjFieldTakesTheAlphanumericForm_data();
    void cnpjFieldTakesTheAlphanumericForm();
    void wrongCnpjCorrectWritesNothing();
    void wrongCnpjWriteAnywayWrites();
    void soundDeclarationIsWrittenWithoutAsking();
    void doubleClickGoesToTheField();
    void chosenFindingMakesTheWindowActiveAgain_data();
    void chosenFindingMakesTheWindowActiveAgain();
    void enterOnAFindingGoesToTheGridCell();
    void checkOnDemand();
    void findingsModelFollowsTheRules();
};

void tst_CheckDialog::cnpjFieldTakesTheAlphanumericForm_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("numeric with punctuation") << u"11.222.333/0001-81"_qs << u"11222333000181"_qs;
    QTest::newRow("alphanumeric in lower case") << u"12.abc.345/01de-35"_qs << u"12ABC34501DE35"_qs;
    QTest::newRow("letters refused in the check digits")
        << u"12ABC34501DEzz35"_qs << u"12ABC34501DE35"_qs;
}

void tst_CheckDialog::cnpjFieldTakesTheAlphanumericForm()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Window w;
    QVERIFY(w.active);
    QVERIFY(w.applied);
    QVERIFY(typeCnpj(w, typed));
    QCOMPARE(w.window.field(StockField::CNPJ)->box()->text(), shown);
    QCOMPARE(w.window.model().declaration().header.cnpj, shown);
}

void tst_CheckDialog::wrongCnpjCorrectWritesNothing()
{
    Window w;
    QVERIFY(w.active);
    QVERIFY(w.applied);
    QVERIFY(typeCnpj(w, u"11.222.333/0001-82"_qs));
    Seen seen;
    whenDialogShows(
        seen, [](CheckFindingsDialog &d) { QTest::mouseClick(d.correctButton(), Qt::LeftButton); });
    QVERIFY(clickGravar(w));
    QTRY_VERIFY(seen.shown);
    QCOMPARE(seen.title, CheckFindingsDialog::title());
    QCOMPARE(seen.rows, QStringList { u"Erro | CNPJ"_qs });
    QCOMPARE(seen.correctText, u"&Corrigir"_qs);
    QVERIFY(seen.hasWriteAnyway);
    QVERIFY(!QFile::exists(w.file()));
    QCOMPARE(w.host.messages, QStringList());
}

void tst_CheckDialog::wrongCnpjWriteAnywayWrites()
{
    Window w;
    QVERIFY(w.active);
    QVERIFY(w.applied);
    QVERIFY(typeCnpj(w, u"11.222.333/0001-82"_qs));
    Seen seen;
    whenDialogShows(seen,
        [](CheckFindingsDialog &d) { QTest::mouseClick(d.writeAnywayButton(), Qt::LeftButton); });
    QVERIFY(clickGravar(w));
    QTRY_VERIFY(seen.shown);
    QTRY_COMPARE(w.host.messages, QStringList { u"Fim de processamento!"_qs });
    QFile file(w.file());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readLine().startsWith(QByteArray("\xEF\xBB\xBF") + "1|11222333000182|"));
}

void tst_CheckDialog::soundDeclarationIsWrittenWithoutAsking()
{
    Window w;
    QVERIFY(w.active);
    QVERIFY(w.applied);
    Seen seen;
    whenDialogShows(seen, [](CheckFindingsDialog &d) { d.reject(); });
    QVERIFY(clickGravar(w));
    QTRY_COMPARE(w.host.messages, QStringList { u"Fim de processamento!"_qs });
    QVERIFY(!seen.shown);
    QVERIFY(QFile::exists(w.file()));
}

void tst_CheckDialog::doubleClickGoesToTheField()
{
    Window w;
    QVERIFY(w.active);
    QVERIFY(w.applied);
    w.window.model().txtNome().setText(QString());
    Seen seen;
    whenDialogShows(seen, [](CheckFindingsDialog &d) {
        QTableView *table = d.table();
        const QRect cell = table->visualRect(table->model()->index(0, 1));
        // A real double-click: a first click, then the second press that the system marks.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    });
    QVERIFY(clickGravar(w));
    QTRY_VERIFY(seen.shown);
    QCOMPARE(seen.rows.join(u'\n'), u"Erro | Nome"_qs);
    QCOMPARE(w.window.SSTab1()->currentIndex(), 0);
    QTRY_COMPARE(w.window.focusWidget(), w.window.field(StockField::Nome)->box());
    QVERIFY(!QFile::exists(w.file()));
}

void tst_CheckDialog::chosenFindingMakesTheWindowActiveAgain_data()
{
    QTest::addColumn<bool>("beforeWriting"); // else F7
    QTest::newRow("F7") << false;
    QTest::newRow("before writing") << true;
}

// With a window system that gives the keyboard to no window once the dialog has gone, the
// clerk still lands in the window, on the finding's field, and types there.
void tst_CheckDialog::chosenFindingMakesTheWindowActiveAgain()
{
    QFETCH(bool, beforeWriting);
    Window w;
    QVERIFY(w.active);
    QVERIFY(w.applied);
    w.window.model().txtNome().setText(QString());
    Seen seen;
    whenDialogShows(seen, [](CheckFindingsDialog &d) {
        QTableView *table = d.table();
        const QRect cell = table->visualRect(table->model()->index(0, 1));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        // The dialog has gone. An X server without a window manager gives the keyboard to no
        // window then; elsewhere (offscreen) the window system is made to do the same.
        if (QGuiApplication::platformName() != u"xcb"_qs)
            QApplication::setActiveWindow(nullptr);
    });
    if (beforeWriting) {
        QVERIFY(clickGravar(w));
    } else {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
    }
    QTRY_VERIFY(seen.shown);
    QTRY_COMPARE(QApplication::activeWindow(), &w.window);
    QLineEdit *nome = w.window.field(StockField::Nome)->box();
    QTRY_COMPARE(QApplication::focusWidget(), nome);
    QTest::keyClicks(QApplication::focusWidget(), u"Mercearia"_qs);
    QCOMPARE(nome->text(), u"Mercearia"_qs);
    QVERIFY(!QFile::exists(w.file()));
}

void tst_CheckDialog::enterOnAFindingGoesToTheGridCell()
{
    Window w;
    QVERIFY(w.active);
    QVERIFY(w.applied);
    OrvGrade1Model &grade = w.window.model().Grade();
    grade.setTextMatrix(1, grade.BuscaColuna(u"Total"_qs), u"99"_qs); // typed over
    Seen seen;
    whenDialogShows(
        seen, [](CheckFindingsDialog &d) { QTest::keyClick(d.table(), Qt::Key_Return); });
    QVERIFY(clickGravar(w));
    QTRY_VERIFY(seen.shown);
    QCOMPARE(seen.rows, (QStringList { u"Aviso | item 1, Vlr.Total"_qs }));
    QCOMPARE(grade.Row(), 1);
    QCOMPARE(grade.Col(), grade.BuscaColuna(u"Total"_qs));
    QCOMPARE(w.window.SSTab1()->currentIndex(), 0);
    // The window's own focus widget: it has the focus once the window is active again.
    QTRY_VERIFY(w.window.focusWidget() == w.window.Grade()
        || w.window.Grade()->isAncestorOf(w.window.focusWidget()));
    QVERIFY(!QFile::exists(w.file()));
}

void tst_CheckDialog::checkOnDemand()
{
    Window w;
    QVERIFY(w.active);
    QVERIFY(w.applied);
    QCOMPARE(w.window.actConferir()->shortcut(), QKeySequence(Qt::Key_F7));
    // Nothing to find: the clerk is told so.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
    QTRY_COMPARE(w.host.messages, QStringList { DeclarationChecker::noProblemMessage() });

    w.window.model().txtData().setText(u"00/00/0000"_qs);
    Seen seen;
    whenDialogShows(seen, [](CheckFindingsDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
    QTRY_VERIFY(seen.shown);
    QCOMPARE(seen.rows, QStringList { u"Erro | Data do levantamento"_qs });
    QCOMPARE(seen.correctText, u"&Fechar"_qs);
    QVERIFY(!seen.hasWriteAnyway);
    QVERIFY(!QFile::exists(w.file()));
}

void tst_CheckDialog::findingsModelFollowsTheRules()
{
    StockFinding a { StockFinding::Severity::Erro, 0, StockField::CNPJ, 0, std::nullopt, u"x"_qs };
    StockFinding b { StockFinding::Severity::Aviso, 0, std::nullopt, 2, StockColumn::Total,
        u"y"_qs };
    CheckFindingsDialog dialog({ a, b }, CheckFindingsDialog::Purpose::BeforeWriting);
    QAbstractItemModelTester tester(
        dialog.table()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModel *m = dialog.table()->model();
    QCOMPARE(m->rowCount(), 2);
    QCOMPARE(m->index(1, 1).data().toString(), u"item 2, Vlr.Total"_qs);
    QCOMPARE(m->index(1, 2).data().toString(), u"y"_qs);
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), u"Gravidade"_qs);
}

QTEST_MAIN(tst_CheckDialog)
#include "tst_checkdialog.moc"
