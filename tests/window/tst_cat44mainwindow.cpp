// The program's window with its menu bar: real widgets, real keys, the menu's dialogs answered
// from a script and messages kept by a recording host.

#include "Cat44MainWindow.h"
#include "Cat44WindowModel.h"
#include "DeclarationJson.h"
#include "EfdImporter.h"
#include "ItemImporter.h"
#include "QtDeskDialogs.h"
#include "StockColumn.h"
#include "StockCsvReader.h"
#include "SummaryReport.h"
#include "frmCat44.h"

#include "EfdFixtures.h"
#include "OrvGrade1.h"
#include "OrvText.h"
#include "RecordingHostServices.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

/// The menu's dialogs answered from a script: what each would return, and what was shown.
class ScriptedDialogs : public DeskDialogs
{
public:
    QString openPath;
    QString openFolder; ///< where the last open dialog started
    QString savePath;
    std::optional<ItemImporter::Mode> mode;
    QStringList problems; ///< every refusal's details, or its summary when it has none
    QList<bool> detailsOffered; ///< for every refusal, whether it had details
    int printed = 0;
    int modeQuestions = 0;
    Unsaved unsaved = Unsaved::Stay; ///< the answer to the question before closing
    QStringList unsavedAsked; ///< the file named by every such question

    QString openFile(const QString &, const QString &folder, const QString &) override
    {
        openFolder = folder;
        return openPath;
    }
    QString saveFile(const QString &, const QString &, const QString &) override
    {
        return savePath;
    }
    std::optional<ItemImporter::Mode> importMode(qsizetype, int) override
    {
        ++modeQuestions;
        return mode;
    }
    void showProblems(const QString &summary, const QString &details) override
    {
        problems.append(details.isEmpty() ? summary : details);
        detailsOffered.append(!details.isEmpty());
    }
    bool print(const SummaryReport &report) override
    {
        printed = report.pageCount();
        return true;
    }
    Unsaved unsavedChanges(const QString &file) override
    {
        unsavedAsked.append(file);
        // A question box comes and goes, and the window system makes no window active then.
        {
            QWidget box;
            box.show();
            box.activateWindow();
            QApplication::setActiveWindow(&box);
            (void)QTest::qWaitForWindowActive(&box);
        }
        QApplication::setActiveWindow(nullptr);
        return unsaved;
    }

    std::optional<qsizetype> inventoryChoice; ///< nullopt: the clerk cancels
    QList<EfdInventoryInfo> inventoriesOffered;
    qsizetype inventoryPreselected = -2;
    std::optional<QHash<QString, QString>> unitAnswer; ///< nullopt: the clerk cancels
    QList<std::pair<QString, qint64>> unitsAsked;
    bool cancelProgress = false; ///< the clerk presses Cancelar at the first report
    QString cancelAt; ///< the text of the progress at which the clerk presses Cancelar
    int progressReports = 0;
    int progressEnds = 0;

    std::optional<qsizetype> chooseInventory(
        const QList<EfdInventoryInfo> &inventories, qsizetype preselected) override
    {
        inventoriesOffered = inventories;
        inventoryPreselected = preselected;
        return inventoryChoice;
    }
    std::optional<QHash<QString, QString>> unitForms(
        const QList<std::pair<QString, qint64>> &units) override
    {
        unitsAsked = units;
        return unitAnswer;
    }
    bool progress(const QString &text, qint64, qint64) override
    {
        ++progressReports;
        return !cancelProgress && text != cancelAt;
    }
    void endProgress() override { ++progressEnds; }
};

struct Window
{
    Window()
    {
        auto scripted = std::make_unique<ScriptedDialogs>();
        dialogs = scripted.get();
        window = std::make_unique<Cat44MainWindow>(host, std::move(scripted), dir.path());
        // The check before writing has its own tests (tst_checkdialog); its modal dialog
        // would stop these writes.
        window->form().setCheckBeforeWriting(false);
    }

    bool activate()
    {
        window->show();
        window->activateWindow(); // an X server without a window manager activates none
        QApplication::setActiveWindow(window.get());
        return QTest::qWaitForWindowActive(window.get());
    }

    frmCat44 &form() { return window->form(); }
    OrvGrade1Model &grade() { return form().model().Grade(); }
    QString cell(int row, StockColumn c) { return grade().TextMatrix(row, stockColumnName(c)); }
    QString path(const QString &name) const { return dir.filePath(name); }
    /// Writes a file of the temporary folder; call it inside QVERIFY, so that the test stops
    /// when the file cannot be written.
    [[nodiscard]] bool put(const QString &name, const QByteArray &bytes)
    {
        QFile f(path(name));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
    }

    QTemporaryDir dir;
    RecordingHostServices host;
    ScriptedDialogs *dialogs = nullptr;
    std::unique_ptr<Cat44MainWindow> window;
};

const QByteArray csvHeader
    = "Código;Descrição da mercadoria;Und.;Tipo;Quantidade;Vlr.Unitário;%ICMS;IVA-ST;"
      "Preço final (SEFAZ/SP)\r\n";

} // namespace

class tst_Cat44MainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void menusAndShortcuts()
    {
        Window w;
        QStringList menus;
        for (QAction *a : w.window->menuBar()->actions())
            menus.append(a->text());
        QCOMPARE(menus, (QStringList { "&Arquivo", "&Itens", "A&juda" }));
        QCOMPARE(w.window->actionReabrir()->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
        QCOMPARE(w.window->actionGravar()->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
        QCOMPARE(w.window->actionImprimir()->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
        QCOMPARE(w.window->actionSair()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
        QCOMPARE(w.window->actionImportarCsv()->text(), QStringLiteral("&Importar de CSV…"));
        QCOMPARE(w.window->actionExportarPdf()->text(), QStringLiteral("&Exportar resumo em PDF…"));
    }

    void controlsKeepTheirPlaces()
    {
        Window w;
        QTabWidget *tabs = w.form().SSTab1();
        QCOMPARE(tabs->geometry(),
            QRect(w.form().twipsToPixelsX(60), w.form().twipsToPixelsY(60),
                w.form().twipsToPixelsX(11835), w.form().twipsToPixelsY(7185)));
        QCOMPARE(
            w.form().size(), QSize(w.form().twipsToPixelsX(12210), w.form().twipsToPixelsY(7305)));
        QVERIFY(w.activate());
        // The form sits whole below the menu bar.
        QVERIFY(w.form().geometry().top() >= w.window->menuBar()->geometry().bottom());
        QCOMPARE(
            w.form().size(), QSize(w.form().twipsToPixelsX(12210), w.form().twipsToPixelsY(7305)));
        // The clerk still starts in txtCNPJ, and Tab still goes to txtInscricao.
        QTRY_VERIFY(w.form().field(StockField::CNPJ)->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_VERIFY(
            w.form().field(StockField::Inscricao)->isAncestorOf(QApplication::focusWidget()));
    }

    void ctrlSCommitsTheEditAndWrites()
    {
        Window w;
        QVERIFY(w.activate());
        w.form().model().txtNomeArquivo().setText(w.path(QStringLiteral("Cat44.txt")));
        QTableView *view = w.form().Grade()->view();
        const int quantidade = w.grade().BuscaColuna(QStringLiteral("Quantidade"));
        w.grade().setRow(1);
        w.grade().setCol(quantidade);
        view->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(view->hasFocus());
        QTest::keyClicks(view, QStringLiteral("7"));
        QTRY_VERIFY(QApplication::focusWidget() != view); // the editor took the keys
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE(w.host.messages, QStringList { QStringLiteral("Fim de processamento!") });
        QFile written(w.path(QStringLiteral("Cat44.txt")));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().contains("\r\n2||7,000|0,00|0,00|"));
        QCOMPARE(w.cell(1, StockColumn::Quantidade), QStringLiteral("7,000"));
    }

    void gridKeysKeepTheirMeaning()
    {
        Window w;
        QVERIFY(w.activate());
        QTableView *view = w.form().Grade()->view();
        view->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(view->hasFocus());
        QTest::keyClick(view, Qt::Key_Insert);
        QTRY_COMPARE(w.grade().Rows(), 3);
        QTest::keyClick(view, Qt::Key_Delete, Qt::ControlModifier);
        QTRY_COMPARE(w.grade().Rows(), 2);
        QCOMPARE(w.host.messages, QStringList());
    }

    // The menu bar entered from the keyboard (Alt, or a menu's Alt+letter) and left with
    // Escape takes the focus for a while: the field or the grid's editor is not left, and the
    // next keys go on after what the clerk typed instead of replacing it.
    void keyboardMenuKeepsTheEdit_data()
    {
        QTest::addColumn<bool>("inGrid");
        QTest::addColumn<int>("menuKey"); // the letter pressed with Alt; 0: Alt alone
        QTest::newRow("field, Alt+A") << false << int(Qt::Key_A);
        QTest::newRow("field, Alt+J") << false << int(Qt::Key_J);
        QTest::newRow("field, Alt alone") << false << 0;
        QTest::newRow("grid editor, Alt+I") << true << int(Qt::Key_I);
        QTest::newRow("grid editor, Alt alone") << true << 0;
    }

    void keyboardMenuKeepsTheEdit()
    {
        QFETCH(bool, inGrid);
        QFETCH(int, menuKey);
        Window w;
        QVERIFY(w.activate());
        QMenuBar *bar = w.window->menuBar();
        QWidget *editing = nullptr;
        if (inGrid) {
            QTableView *view = w.form().Grade()->view();
            w.grade().setRow(1);
            w.grade().setCol(w.grade().BuscaColuna(QStringLiteral("Codigo")));
            view->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(view->hasFocus());
            QTest::keyClicks(view, QStringLiteral("A"));
            QTRY_VERIFY(QApplication::focusWidget() != view); // the editor took the key
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("B"));
        } else {
            QTRY_VERIFY(w.form().field(StockField::CNPJ)->box()->hasFocus());
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
        }
        editing = QApplication::focusWidget();

        if (menuKey != 0)
            QTest::keyClick(editing, Qt::Key(menuKey), Qt::AltModifier);
        else
            QTest::keyClick(editing, Qt::Key_Alt);
        QTRY_VERIFY(bar->hasFocus() || QApplication::activePopupWidget());
        while (QWidget *popup = QApplication::activePopupWidget())
            QTest::keyClick(popup, Qt::Key_Escape);
        if (bar->hasFocus())
            QTest::keyClick(bar, Qt::Key_Escape);
        QTRY_COMPARE(QApplication::focusWidget(), editing);

        QTest::keyClicks(editing, QStringLiteral("34"));
        if (inGrid) {
            QTest::keyClick(editing, Qt::Key_Return);
            QCOMPARE(w.cell(1, StockColumn::Codigo), QStringLiteral("AB34"));
        } else {
            QCOMPARE(w.form().field(StockField::CNPJ)->box()->text(), QStringLiteral("1234"));
        }
        QCOMPARE(w.host.messages, QStringList());
    }

    // A click on another control while the menu bar is highlighted gives the focus nowhere
    // back: the field is left then, with its leave steps (here the money format).
    void clickElsewhereFromTheMenuBarLeavesTheField()
    {
        Window w;
        QVERIFY(w.activate());
        QLineEdit *saldo = w.form().field(StockField::SaldoCredor)->box();
        QTest::mouseClick(saldo, Qt::LeftButton);
        QTRY_VERIFY(saldo->hasFocus());
        QTest::keyClicks(saldo, QStringLiteral("1234"));
        QCOMPARE(saldo->text(), QStringLiteral("1234"));
        QTest::keyClick(saldo, Qt::Key_Alt);
        QTRY_VERIFY(w.window->menuBar()->hasFocus());
        QCOMPARE(saldo->text(), QStringLiteral("1234")); // not left yet

        QLineEdit *nome = w.form().field(StockField::Nome)->box();
        QTest::mouseClick(nome, Qt::LeftButton);
        QTRY_VERIFY(nome->hasFocus());
        QCOMPARE(saldo->text(), QStringLiteral("1.234,00"));
    }

    void importReplacesOrAppends_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("icmsDevido");
        QTest::newRow("replace") << int(ItemImporter::Mode::Replace) << QStringList { "A1", "B2" }
                                 << "22,50";
        QTest::newRow("append") << int(ItemImporter::Mode::Append)
                                << QStringList { "X", "A1", "B2" } << "23,50";
    }

    void importReplacesOrAppends()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, codes);
        QFETCH(QString, icmsDevido);
        Window w;
        QVERIFY(w.activate());
        w.grade().setTextMatrix(1, 0, QStringLiteral("X"));
        w.grade().setTextMatrix(
            1, w.grade().BuscaColuna(QStringLiteral("Imposto")), QStringLiteral("1"));
        w.form().model().CalculaTotais();
        QVERIFY(w.put(QStringLiteral("itens.csv"),
            csvHeader + "A1;Açúcar;KG;0;10;2,5;18;0;0\r\nB2;Café;PCT;0;100;1;18;0;0\r\n"));
        w.dialogs->openPath = w.path(QStringLiteral("itens.csv"));
        w.dialogs->mode = ItemImporter::Mode(mode);
        w.window->actionImportarCsv()->trigger();
        QCOMPARE(w.dialogs->openFolder, w.form().model().folder()); // as the export starts
        QCOMPARE(w.grade().Rows(), codes.size() + 1);
        for (int row = 1; row <= codes.size(); ++row)
            QCOMPARE(w.cell(row, StockColumn::Codigo), codes.at(row - 1));
        const int a1 = codes.indexOf(QStringLiteral("A1")) + 1;
        QCOMPARE(w.cell(a1, StockColumn::Total), QStringLiteral("25,00"));
        QCOMPARE(w.cell(a1, StockColumn::Imposto), QStringLiteral("4,50"));
        QCOMPARE(w.form().field(StockField::ICMSDevido)->Text(), icmsDevido);
        // The view shows what the model holds.
        QCOMPARE(w.form().Grade()->view()->model()->index(a1, 0).data().toString(),
            QStringLiteral("A1"));
        QCOMPARE(w.host.messages, QStringList());
        QCOMPARE(w.dialogs->problems, QStringList());
    }

    void refusedImportListsEveryErrorAndChangesNothing()
    {
        Window w;
        w.grade().setTextMatrix(1, 0, QStringLiteral("X"));
        QVERIFY(w.put(QStringLiteral("ruim.csv"),
            csvHeader
                + "A1;Açúcar;KG;0;dez;2,5;18;0;0\r\nB2;Café;CAIXA;0;1;1;18;0;0\r\nC3;ok;UN;0;1;1;1;"
                  "0;0\r\n"));
        w.dialogs->openPath = w.path(QStringLiteral("ruim.csv"));
        w.dialogs->mode = ItemImporter::Mode::Replace;
        w.window->actionImportarCsv()->trigger();
        QCOMPARE(w.dialogs->problems.size(), 1);
        const QString details = w.dialogs->problems.front();
        QVERIFY(
            details.startsWith(QStringLiteral("O arquivo CSV tem 2 erros e não foi importado:")));
        QVERIFY(details.contains(QStringLiteral("Linha 2, coluna Quantidade, valor \"dez\"")));
        QVERIFY(details.contains(QStringLiteral("Linha 3, coluna Und., valor \"CAIXA\"")));
        QCOMPARE(w.dialogs->modeQuestions, 0); // not asked: nothing can be imported
        QCOMPARE(w.grade().Rows(), 2);
        QCOMPARE(w.cell(1, StockColumn::Codigo), QStringLiteral("X"));
    }

    // The box shows the first problems; "Mostrar detalhes…" only when it leaves some out,
    // and then with every one of them.
    void refusedImportOffersDetailsOnlyForMore_data()
    {
        QTest::addColumn<int>("badLines");
        QTest::addColumn<bool>("details");
        QTest::newRow("one error") << 1 << false;
        QTest::newRow("as many as the box shows") << 15 << false;
        QTest::newRow("one more than the box shows") << 16 << true;
    }

    void refusedImportOffersDetailsOnlyForMore()
    {
        QFETCH(int, badLines);
        QFETCH(bool, details);
        Window w;
        QByteArray csv = csvHeader;
        for (int i = 1; i <= badLines; ++i)
            csv += "A" + QByteArray::number(i) + ";Açúcar;KG;0;dez;2,5;18;0;0\r\n";
        QVERIFY(w.put(QStringLiteral("ruim.csv"), csv));
        w.dialogs->openPath = w.path(QStringLiteral("ruim.csv"));
        QVERIFY(!w.window->importItemsCsv());
        QCOMPARE(w.dialogs->detailsOffered, QList<bool> { details });
        const QString shown = w.dialogs->problems.front();
        QCOMPARE(shown.count(QStringLiteral("valor \"dez\"")), badLines);
        QVERIFY(!shown.contains(QStringLiteral("e mais")));
    }

    // A file that cannot be read is one reason, in the box alone.
    void unreadableCsvIsOneReasonWithoutDetails()
    {
        Window w;
        w.dialogs->openPath = w.path(QStringLiteral("nao-existe.csv"));
        QVERIFY(!w.window->importItemsCsv());
        QCOMPARE(w.dialogs->detailsOffered, QList<bool> { false });
        QCOMPARE(w.dialogs->problems.size(), 1);
    }

    void exportThenImportGivesTheSameItems()
    {
        Window w;
        QVERIFY(w.put(QStringLiteral("itens.csv"),
            csvHeader
                + "A1;\"Açúcar; "
                  "\"\"x\"\"\";KG;0;1.234,5;2,5;18;0;0\r\nB2;=Café;PCT;3;1;1;7;1;9\r\n"));
        w.dialogs->openPath = w.path(QStringLiteral("itens.csv"));
        w.dialogs->mode = ItemImporter::Mode::Replace;
        QVERIFY(w.window->importItemsCsv());
        const StockDeclaration before = w.form().model().declaration();

        w.dialogs->savePath = w.path(QStringLiteral("saida.csv"));
        QVERIFY(w.window->exportItemsCsv());
        w.dialogs->openPath = w.dialogs->savePath;
        QVERIFY(w.window->importItemsCsv());
        QCOMPARE(w.form().model().declaration(), before);
    }

    // Sair (Ctrl+Q) and the window's own close ask first when what was typed since the last
    // write would be lost: Gravar writes and closes, Descartar closes, Cancelar stays with the
    // clerk's text and focus where they were.
    void quitAsksBeforeLosingChanges_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<bool>("byCtrlQ"); // else the window's own close
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("written");
        using U = DeskDialogs::Unsaved;
        QTest::newRow("nothing typed, Ctrl+Q") << false << true << int(U::Stay) << true << false;
        QTest::newRow("Ctrl+Q, Cancelar") << true << true << int(U::Stay) << false << false;
        QTest::newRow("Ctrl+Q, Descartar") << true << true << int(U::Discard) << true << false;
        QTest::newRow("Ctrl+Q, Gravar") << true << true << int(U::Write) << true << true;
        QTest::newRow("nothing typed, close") << false << false << int(U::Stay) << true << false;
        QTest::newRow("close, Cancelar") << true << false << int(U::Stay) << false << false;
        QTest::newRow("close, Gravar") << true << false << int(U::Write) << true << true;
    }

    void quitAsksBeforeLosingChanges()
    {
        QFETCH(bool, typed);
        QFETCH(bool, byCtrlQ);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(bool, written);
        Window w;
        QVERIFY(w.activate());
        w.dialogs->unsaved = DeskDialogs::Unsaved(answer);
        QLineEdit *nome = w.form().field(StockField::Nome)->box();
        QTest::mouseClick(nome, Qt::LeftButton);
        QTRY_VERIFY(nome->hasFocus());
        if (typed)
            QTest::keyClicks(nome, QStringLiteral("Mercearia")); // not left: still being typed

        if (byCtrlQ)
            QTest::keyClick(nome, Qt::Key_Q, Qt::ControlModifier);
        else
            w.window->close();
        const QString file = w.path(QStringLiteral("Cat44.txt"));
        QCOMPARE(w.dialogs->unsavedAsked, typed ? QStringList { file } : QStringList());
        QCOMPARE(w.window->isVisible(), !closed);
        QCOMPARE(QFile::exists(file), written);
        if (written) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.readAll().contains("|Mercearia|"));
            QCOMPARE(w.host.messages, QStringList { QStringLiteral("Fim de processamento!") });
        }
        if (closed)
            return;
        // Cancelar: the clerk is back in the window, in the field with the text typed, and
        // goes on.
        QTRY_COMPARE(QApplication::activeWindow(), w.window.get());
        QTRY_COMPARE(QApplication::focusWidget(), nome);
        QCOMPARE(nome->text(), QStringLiteral("Mercearia"));
        QTest::keyClick(nome, Qt::Key_End);
        QTest::keyClicks(nome, QStringLiteral(" Sul"));
        QCOMPARE(nome->text(), QStringLiteral("Mercearia Sul"));
        // The question comes again, and not once the declaration is written.
        w.dialogs->unsaved = DeskDialogs::Unsaved::Stay;
        QTest::keyClick(nome, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(w.dialogs->unsavedAsked.size(), 2);
        QTRY_COMPARE(QApplication::activeWindow(), w.window.get());
        QTest::keyClick(nome, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(QFile::exists(file));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(w.dialogs->unsavedAsked.size(), 2);
        QVERIFY(!w.window->isVisible());
    }

    // A write refused for a value keeps the window open, with the clerk on the value.
    void quitWithARefusedWriteStays()
    {
        Window w;
        QVERIFY(w.activate());
        w.dialogs->unsaved = DeskDialogs::Unsaved::Write;
        QLineEdit *nome = w.form().field(StockField::Nome)->box();
        QTest::mouseClick(nome, Qt::LeftButton);
        QTRY_VERIFY(nome->hasFocus());
        QTest::keyClicks(nome, QStringLiteral("A|B"));
        QTest::keyClick(nome, Qt::Key_Tab);
        QTRY_VERIFY(!nome->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(w.dialogs->unsavedAsked.size(), 1);
        QVERIFY(w.window->isVisible());
        QVERIFY(!QFile::exists(w.path(QStringLiteral("Cat44.txt"))));
        QCOMPARE(w.host.messages.size(), 1);
        QTRY_COMPARE(QApplication::focusWidget(), nome);
    }

    // The desktop's question: Portuguese buttons, Gravar by default, Escape for Cancelar.
    void unsavedQuestionAnswersByKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("answer");
        using U = DeskDialogs::Unsaved;
        QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << int(U::Write);
        QTest::newRow("Alt+D") << int(Qt::Key_D) << int(Qt::AltModifier) << int(U::Discard);
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << int(U::Stay);
        QTest::newRow("Alt+C") << int(Qt::Key_C) << int(Qt::AltModifier) << int(U::Stay);
    }

    void unsavedQuestionAnswersByKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, answer);
        QWidget parent;
        parent.show();
        QtDeskDialogs dialogs(&parent);
        QStringList buttons;
        QString text;
        QTimer::singleShot(0, &parent, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            text = box->text();
            for (QAbstractButton *b : box->buttons())
                buttons.append(b->text());
            // A button's Alt+letter needs the box active, as it is on a desktop.
            box->activateWindow();
            QApplication::setActiveWindow(box);
            (void)QTest::qWaitForWindowActive(box);
            QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            // A key that did nothing must not leave the test waiting for ever.
            QTimer::singleShot(3000, box, [box] { box->done(-1); });
        });
        QCOMPARE(int(dialogs.unsavedChanges(QStringLiteral("/tmp/Cat44.txt"))), answer);
        buttons.sort();
        QCOMPARE(buttons, (QStringList { "&Cancelar", "&Descartar", "&Gravar" }));
        QVERIFY2(text.contains(QStringLiteral("Gravar o arquivo /tmp/Cat44.txt antes de sair?")),
            qPrintable(text));
    }

    void summaryToPdfAndPrinter()
    {
        Window w;
        w.dialogs->savePath = w.path(QStringLiteral("Resumo.pdf"));
        QVERIFY(w.window->exportSummaryPdf());
        QFile pdf(w.dialogs->savePath);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QCOMPARE(pdf.read(5), QByteArray("%PDF-"));
        w.window->actionImprimir()->trigger();
        QCOMPARE(w.dialogs->printed, 1);
    }

    // ---- Arquivo > Importar do SPED Fiscal (Bloco H) ----

    void importEfdGivesTheHeadlessDeclaration_data()
    {
        using namespace EfdFixtures;
        QTest::addColumn<QByteArray>("efd");
        QTest::addColumn<qsizetype>("choice"); ///< the row chosen in the list
        QTest::addColumn<QString>("date"); ///< the date the headless import is given
        QTest::addColumn<QStringList>("units");

        const QStringList none;
        QTest::newRow("clean") << clean() << qsizetype(1) << QString() << none;
        QTest::newRow("latin-1, LF, signature")
            << latin1().replace("\r\n", "\n") + QByteArray("\xFF\x01sig") << qsizetype(1)
            << QString() << none;
        QTest::newRow("year-end chosen from the list")
            << clean() << qsizetype(0) << QStringLiteral("31/12/2024") << none;
        QTest::newRow("a unit of 6 characters")
            << with("|H010|D4|UN|", "|H010|D4|FRASCO|") << qsizetype(1) << QString()
            << QStringList { "FRASCO", "Fr" };
        QTest::newRow("a firm with a CPF") << with("|12345678000195||SP|", "||12345678909|SP|")
                                           << qsizetype(1) << QString() << none;
    }

    void importEfdGivesTheHeadlessDeclaration()
    {
        QFETCH(QByteArray, efd);
        QFETCH(qsizetype, choice);
        QFETCH(QString, date);
        QFETCH(QStringList, units);

        // Headless, as `cat44 import` does it.
        RecordingHostServices host;
        Cat44WindowModel headless(host, QDir::tempPath());
        EfdInventory::Options options;
        if (!date.isEmpty())
            options.date = QDate::fromString(date, QStringLiteral("dd/MM/yyyy"));
        EfdInventory inventory = EfdInventory::read(efd, options);
        QHash<QString, QString> map;
        if (!units.isEmpty())
            map.insert(units.at(0), units.at(1));
        inventory.setUnitMap(map);
        const Result<QString> expectedSummary = EfdImporter::apply(headless, inventory);
        QVERIFY2(expectedSummary.ok(), qPrintable(expectedSummary.message()));

        Window w;
        QVERIFY(w.activate());
        QVERIFY(w.put("efd.txt", efd));
        w.dialogs->openPath = w.path("efd.txt");
        w.dialogs->inventoryChoice = choice;
        w.dialogs->unitAnswer = map;
        w.form().model().txtSaldoCredor().setText(QStringLiteral("5"));
        w.window->actionImportarEfd()->trigger();
        QCOMPARE(w.host.questions, QStringList { Cat44WindowModel::reopenQuestion() });
        QCOMPARE(w.host.messages, QStringList { expectedSummary.value() });
        QCOMPARE(DeclarationJson::toJson(w.form().model().declaration()),
            DeclarationJson::toJson(headless.declaration()));
        QCOMPARE(w.dialogs->inventoriesOffered.size(), 2);
        QCOMPARE(w.dialogs->inventoryPreselected, 1);
        QCOMPARE(w.dialogs->unitsAsked.size(), units.isEmpty() ? 0 : 1);
        QVERIFY(!w.host.isBusy());
        // The grid shows the items (its view counts the title row too).
        QCOMPARE(w.form().Grade()->view()->model()->rowCount(), w.grade().Rows());
    }

    void importEfdOfTheCleanFile()
    {
        Window w;
        QVERIFY(w.put("efd.txt", EfdFixtures::clean()));
        w.dialogs->openPath = w.path("efd.txt");
        w.dialogs->inventoryChoice = 1;
        QVERIFY(w.window->importEfd());
        QCOMPARE(DeclarationJson::toJson(w.form().model().declaration()),
            QJsonDocument::fromJson(EfdFixtures::cleanJson()).object());
    }

    /// Cancelled anywhere, or refused, the import leaves the window as it was.
    void importEfdLeavesTheWindowAsItWas_data()
    {
        QTest::addColumn<QByteArray>("efd");
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("problems");

        using namespace EfdFixtures;
        const QByteArray longUnit = with("|H010|D4|UN|", "|H010|D4|FRASCO|");
        QTest::newRow("no file chosen") << clean() << "file" << 0;
        QTest::newRow("progress cancelled") << clean() << "progress" << 0;
        QTest::newRow("cancelled as the grid fills") << clean() << "fill" << 0;
        QTest::newRow("list cancelled") << clean() << "list" << 0;
        QTest::newRow("units cancelled") << longUnit << "units" << 0;
        QTest::newRow("replace answered No") << clean() << "question" << 0;
        QTest::newRow("a code without 0200") << with("|H010|D4|", "|H010|Z9|") << "" << 1;
        QTest::newRow("a file cut short") << clean().left(300) << "" << 1;
    }

    void importEfdLeavesTheWindowAsItWas()
    {
        QFETCH(QByteArray, efd);
        QFETCH(QString, step);
        QFETCH(int, problems);
        Window w;
        QVERIFY(w.put("efd.txt", efd));
        w.dialogs->openPath = step == u"file" ? QString() : w.path("efd.txt");
        w.dialogs->cancelProgress = step == u"progress";
        if (step == u"fill")
            w.dialogs->cancelAt = QStringLiteral("Pondo os itens na grade...");
        w.dialogs->inventoryChoice = step == u"list" ? std::nullopt : std::optional<qsizetype>(1);
        w.dialogs->unitAnswer = step == u"units"
            ? std::nullopt
            : std::optional<QHash<QString, QString>>(QHash<QString, QString>());
        w.host.answers = { step != u"question" };
        w.grade().setTextMatrix(1, 0, QStringLiteral("KEEP"));
        w.form().model().txtNome().setText(QStringLiteral("Antes"));
        const StockDeclaration before = w.form().model().declaration();
        QVERIFY(!w.window->importEfd());
        QCOMPARE(w.form().model().declaration(), before);
        QCOMPARE(w.dialogs->problems.size(), problems);
        QCOMPARE(w.dialogs->progressReports > 0, step != u"file");
        QVERIFY(!w.host.isBusy());
    }
};

QTEST_MAIN(tst_Cat44MainWindow)
#include "tst_cat44mainwindow.moc"
