// `cat44 catalogo` opens the catalogue chosen in the window when no --db names one, as
// `importar` and `exportar` do.

#include "CatalogCommand.h"
#include "CatalogConnectionSetting.h"
#include "CatalogDatabase.h"

#include <QFile>
#include <QSettings>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <optional>
#include <vector>

namespace {

/// What the command handed to the window: the command takes a plain function.
std::optional<CatalogDatabase::Target> &windowTarget()
{
    static std::optional<CatalogDatabase::Target> target;
    return target;
}

int openWindow(int &, char **, const CatalogDatabase::Target &target, QTextStream &)
{
    windowTarget() = target;
    return 0;
}

/// `cat44 ARGUMENTS` up to the window; the target it was given.
std::optional<CatalogDatabase::Target> windowOpenedBy(const QList<QByteArray> &arguments)
{
    windowTarget().reset();
    QList<QByteArray> all = QList<QByteArray> { "cat44" } + arguments;
    std::vector<char *> argv;
    for (QByteArray &a : all)
        argv.push_back(a.data());
    int argc = int(argv.size());
    if (CatalogCommand::run(argc, argv.data(), &openWindow) != 0)
        return std::nullopt;
    return windowTarget();
}

/// A catalogue file holding the sample products.
bool createCatalogue(const QString &path)
{
    const QString name = u"tst_catalogcommand"_qs;
    bool created = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_qs, name);
        db.setDatabaseName(path);
        created = db.open() && CatalogDatabase::createSample(db).ok();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return created;
}

} // namespace

class tst_CatalogCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true); // the settings of a test folder
        // The command looks for a display before it hands over to the window.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QVERIFY(m_dir.isValid());
        m_chosen = m_dir.filePath(u"escolhido.sqlite"_qs);
        QVERIFY(createCatalogue(m_chosen));
    }
    void cleanup() { QSettings().remove(CatalogConnectionSetting::key()); }

    void windowOpensTheChosenCatalogueUnlessDbNamesOne()
    {
        const QString other = m_dir.filePath(u"outro.sqlite"_qs);
        QVERIFY(createCatalogue(other));
        CatalogConnectionSetting::setChosen(m_chosen);
        std::optional<CatalogDatabase::Target> target = windowOpenedBy({ "catalogo" });
        QVERIFY(target);
        QCOMPARE(target->path, m_chosen);
        target = windowOpenedBy({ "catalogo", "--db", other.toLocal8Bit() });
        QVERIFY(target);
        QCOMPARE(target->path, other);
        QSettings().remove(CatalogConnectionSetting::key());
        target = windowOpenedBy({ "catalogo" });
        QVERIFY(target && target->defaultFile);
    }

    void exportWithoutDbUsesTheChosenCatalogue()
    {
        CatalogConnectionSetting::setChosen(m_chosen);
        const QString csv = m_dir.filePath(u"produtos.csv"_qs);
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        QCOMPARE(
            CatalogCommand::runHeadless({ u"exportar"_qs, u"-o"_qs, csv }, outStream, errStream),
            0);
        QCOMPARE(err, QString());
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(file.readAll()).contains(u"FEIJÃO CARIOCA 1KG"_qs));
    }

private:
    QTemporaryDir m_dir;
    QString m_chosen;
};

QTEST_GUILESS_MAIN(tst_CatalogCommand)
#include "tst_catalogcommand.moc"
