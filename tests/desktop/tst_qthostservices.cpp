// The desktop's message boxes and Qt's own texts, as a clerk reads them: in Portuguese,
// whatever the machine's language.

#include "QtHostServices.h"
#include "QtTranslation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

/// The buttons of the message box on screen, as the clerk reads them (no "&").
QStringList shownButtons(QMessageBox *box)
{
    QStringList texts;
    for (QAbstractButton *button : box->buttons())
        texts.append(button->text().remove(u'&'));
    texts.sort();
    return texts;
}

/// Runs `answer` on the message box once it is up: it reads the box and closes it.
void whenShown(std::function<void(QMessageBox *)> answer)
{
    QTimer::singleShot(0, qApp, [answer = std::move(answer)] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        answer(box);
    });
}

} // namespace

class tst_QtHostServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsOnThePlatformAsked();
    void questionReadsSimAndNao_data();
    void questionReadsSimAndNao();
    void messageHasOnlyOk();
    void qtOwnTextsInPortuguese();
};

void tst_QtHostServices::runsOnThePlatformAsked()
{
    // The gui tests run offscreen and again on an X server: a run meant for a real window
    // system must not have ended up on another one.
    const QString asked = qEnvironmentVariable("QT_QPA_PLATFORM").section(u':', 0, 0);
    qInfo().noquote() << "platform:" << QGuiApplication::platformName();
    if (!asked.isEmpty())
        QCOMPARE(QGuiApplication::platformName(), asked);
}

void tst_QtHostServices::questionReadsSimAndNao_data()
{
    QTest::addColumn<bool>("defaultNo");
    QTest::addColumn<bool>("clickSim"); // else Enter
    QTest::addColumn<bool>("answer");
    QTest::newRow("Enter on default Não") << true << false << false;
    QTest::newRow("Enter on default Sim") << false << false << true;
    QTest::newRow("a click on Sim") << true << true << true;
}

void tst_QtHostServices::questionReadsSimAndNao()
{
    QFETCH(bool, defaultNo);
    QFETCH(bool, clickSim);
    QFETCH(bool, answer);
    QWidget window;
    window.show();
    QtHostServices host(&window);
    QStringList buttons;
    QString defaultButton;
    whenShown([&](QMessageBox *box) {
        buttons = shownButtons(box);
        defaultButton = box->defaultButton()->text().remove(u'&');
        if (clickSim)
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        else
            QTest::keyClick(box, Qt::Key_Return);
    });
    QCOMPARE(host.ask(QStringLiteral("Deseja prosseguir?"), defaultNo), answer);
    QCOMPARE(buttons, QStringList({ QStringLiteral("Não"), QStringLiteral("Sim") }));
    QCOMPARE(defaultButton, defaultNo ? QStringLiteral("Não") : QStringLiteral("Sim"));
}

void tst_QtHostServices::messageHasOnlyOk()
{
    QWidget window;
    window.show();
    QtHostServices host(&window);
    QStringList buttons;
    QString text;
    whenShown([&](QMessageBox *box) {
        buttons = shownButtons(box);
        text = box->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    host.message(QStringLiteral("Falha na criação do arquivo!\rPermissão negada"));
    QCOMPARE(buttons, QStringList({ QStringLiteral("OK") }));
    QCOMPARE(text, QStringLiteral("Falha na criação do arquivo!\nPermissão negada"));
}

void tst_QtHostServices::qtOwnTextsInPortuguese()
{
    if (!QtTranslation::install(*qApp))
        QSKIP("Qt's Brazilian Portuguese translation (qtbase_pt_BR.qm, Debian package "
              "qt6-translations-l10n) is not installed");
    // The context menu of every text box.
    QLineEdit box;
    std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    QStringList items;
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator())
            items.append(action->text().remove(u'&').section(u'\t', 0, 0));
    }
    QVERIFY2(items.contains(QStringLiteral("Desfazer")), qPrintable(items.join(u',')));
    QVERIFY2(items.contains(QStringLiteral("Colar")), qPrintable(items.join(u',')));
    QVERIFY2(!items.contains(QStringLiteral("Paste")), qPrintable(items.join(u',')));
    // Standard buttons of Qt's dialogs.
    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    QCOMPARE(
        buttons.button(QDialogButtonBox::Cancel)->text().remove(u'&'), QStringLiteral("Cancelar"));
    // The kinds of entries in the file dialogs: a folder, and a file by its MIME type.
    QTemporaryDir dir;
    QFile csv(dir.filePath(QStringLiteral("itens.csv")));
    QVERIFY(csv.open(QIODevice::WriteOnly));
    csv.write("Codigo;Descricao\r\n");
    csv.close();
    const QFileIconProvider kinds;
    QCOMPARE(kinds.type(QFileInfo(dir.path())), QStringLiteral("Pasta"));
    // The type's names come from the machine's MIME database (shared-mime-info).
    QFile mime(QStringLiteral("/usr/share/mime/text/csv.xml"));
    if (mime.open(QIODevice::ReadOnly)
        && mime.readAll().contains("<comment xml:lang=\"pt_BR\">Documento CSV</comment>"))
        QCOMPARE(kinds.type(QFileInfo(csv.fileName())), QStringLiteral("Documento CSV"));
}

QTEST_MAIN(tst_QtHostServices)
#include "tst_qthostservices.moc"
