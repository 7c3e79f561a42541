/*
 * Tests EfdImport's two steps on an EFD file: read() takes only the file and a request and asks
 * its questions through an EfdImportChoices, and when the reading is Ready, apply() fills a
 * Cat44WindowModel's grid. ScriptedChoices answers those questions from fields set before the run
 * and records what it was asked. Run builds a recording host, a temporary folder, the window and
 * the importer, writes each fixture to a file and reads it back. The cases cover which inventory
 * is offered and taken, how long units get their short forms, and cancelling through a progress
 * report.
 */
#include "Cat44WindowModel.h"
#include "EfdImport.h"
#include "EfdImportChoices.h"

#include "EfdFixtures.h"
#include "RecordingHostServices.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace EfdFixtures;

namespace {

using Units = QList<std::pair<QString, qint64>>;
using Forms = std::optional<QHash<QString, QString>>;

/// The import's questions answered from a script; every question asked is kept.
struct ScriptedChoices : EfdImportChoices
{
    // chooseInventory returns this as it stands, so an index past the list (7 in a row below) is
    // passed on too, and the tests expect it to end as Cancelled, as no answer does.
    std::optional<qsizetype> inventory; ///< nullopt cancels
    // unitForms returns this as it stands: left empty, the reading is Cancelled; an empty hash
    // leaves the long unit unmapped and the reading Refused.
    Forms forms; ///< nullopt cancels
    // progress() returns false only for the report whose text equals this, which asks the import
    // to stop at that stage.
    QString cancelledProgress; ///< the progress whose first report cancels

    // An empty list after a run means chooseInventory was never called.
    QList<qsizetype> inventoriesOffered; ///< `preselected` of each question
    QList<Units> unitsAsked;

    // The offered list is ignored; only the preselected index is recorded, and the scripted answer
    // is returned whatever it is.
    std::optional<qsizetype> chooseInventory(
        const QList<EfdInventoryInfo> &, qsizetype preselected) override
    {
        inventoriesOffered << preselected;
        return inventory;
    }
    Forms unitForms(const Units &units) override
    {
        unitsAsked << units;
        return forms;
    }
    // The counts are ignored, so cancelling depends on the stage's text alone.
    bool progress(const QString &text, qint64, qint64) override
    {
        return text != cancelledProgress;
    }
    void endProgress() override { }
};

using Reading = EfdImport::Reading;

/// One import of `efd` into a new window, through read() and, when it is ready, apply().
struct Run
{
    // C++ builds members in declaration order, so window and efd below are made after the host,
    // folder and choices they are given.
    RecordingHostServices host;
    QTemporaryDir dir;
    Cat44WindowModel window { host, dir.path() };
    ScriptedChoices choices;
    EfdImport efd { choices, host };

    // Writes the bytes to efd.txt in the temporary folder and hands its name to EfdImport::read. A
    // short write stops the whole test process through qFatal, because a partial fixture would
    // give misleading results.
    Result<Reading> read(const QByteArray &bytes, const EfdImport::Request &request = {})
    {
        QFile file(dir.filePath(QStringLiteral("efd.txt")));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the fixture");
        // Closing flushes the buffered bytes before EfdImport opens the file by its name.
        file.close();
        return efd.read(file.fileName(), request);
    }
    /// "A1 10,000" for each row of the grid.
    QStringList rows() const
    {
        QStringList all;
        for (int row = 1; row < window.Grade().Rows(); ++row)
            all << cell(row, StockColumn::Codigo) + u' ' + cell(row, StockColumn::Quantidade);
        return all;
    }
    QString cell(int row, StockColumn column) const
    {
        const OrvGrade1Model &grade = window.Grade();
        // The column is found by its name through BuscaColuna, so the test does not depend on the
        // column order.
        return grade.grid().TextMatrix(row, grade.BuscaColuna(stockColumnName(column)));
    }
};

// Gives A1 in the MOT_INV 02 inventory the unit CAIXA10, seven characters, so the import has a
// unit over three characters to ask about.
QByteArray withLongUnit()
{
    return with("|H010|A1|KG|10,000|", "|H010|A1|CAIXA10|10,000|");
}

} // namespace

// Lets Reading be a QTest data column, used through addColumn<Reading> and QFETCH.
Q_DECLARE_METATYPE(EfdImport::Reading)

class tst_EfdImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    /// The clean file has a year-end inventory and the one with MOT_INV 02, offered first.
    void inventoryChoice_data()
    {
        QTest::addColumn<QByteArray>("efd");
        QTest::addColumn<qsizetype>("answer"); ///< -2: cancelled
        // The preselected index the question must carry: -1 when none is preselected, and -3 when
        // no question may be asked at all.
        QTest::addColumn<qsizetype>("offered");
        QTest::addColumn<Reading>("reading");
        QTest::addColumn<QStringList>("rows");

        // The grid of the MOT_INV 02 inventory: four rows, used by every row that ends with that
        // inventory taken.
        const QStringList change { "A1 10,000", "B2 3,000", "C3 12,000", "D4 2,000" };
        QTest::newRow("the one offered")
            << clean() << qsizetype(1) << qsizetype(1) << Reading::Ready << change;
        // Answering 0 against the preselected 1 still reads Ready, and the grid gets the year-end
        // inventory's single row, A1 with 100,000.
        QTest::newRow("the year-end one, read again")
            << clean() << qsizetype(0) << qsizetype(1) << Reading::Ready
            << QStringList { "A1 100,000" };
        QTest::newRow("cancelled")
            << clean() << qsizetype(-2) << qsizetype(1) << Reading::Cancelled << QStringList();
        QTest::newRow("none of the list")
            << clean() << qsizetype(7) << qsizetype(1) << Reading::Cancelled << QStringList();
        // Nothing to offer first: keeping the reading's choice keeps its problem.
        QTest::newRow("no MOT_INV 02, none taken")
            << with("|H005|31012025|92,06|02|", "|H005|31012025|92,06|03|") << qsizetype(-1)
            << qsizetype(-1) << Reading::Refused << QStringList();
        // A single inventory that is taken is not asked about.
        QTest::newRow("one inventory")
            << with("|H005|31122024|1000,00|01|\r\n|H010|A1|KG|100,000|10,000000|1000,00|0||||"
                    "1000,00|\r\n",
                   "")
            << qsizetype(-2) << qsizetype(-3) << Reading::Ready << change;
    }

    void inventoryChoice()
    {
        QFETCH(QByteArray, efd);
        QFETCH(qsizetype, answer);
        QFETCH(qsizetype, offered);
        QFETCH(Reading, reading);
        QFETCH(QStringList, rows);
        Run r;
        // An answer of -2 leaves the inventory answer empty, which cancels any question that is
        // asked.
        if (answer != -2)
            r.choices.inventory = answer;
        const Result<Reading> read = r.read(efd);
        // Cancelled and Refused still come back as a successful Result; the outcome is its value,
        // and a failed Result is kept for hard errors.
        QVERIFY2(read, qPrintable(read.message()));
        QCOMPARE(*read, reading);
        QCOMPARE(r.choices.inventoriesOffered,
            offered == -3 ? QList<qsizetype>() : QList<qsizetype> { offered });
        if (reading != Reading::Ready)
            return;
        const Result<QString> applied = r.efd.apply(r.window);
        QVERIFY2(applied, qPrintable(applied.message()));
        QCOMPARE(r.rows(), rows);
        // A successful apply must show no message box.
        QCOMPARE(r.host.messages, QStringList());
    }

    void chosenInventoryWithoutADate()
    {
        Run r;
        r.choices.inventory = 0;
        const Result<Reading> read = r.read(with("|H005|31122024|", "|H005|3112AAAA|"));
        // Choosing an inventory whose DT_INV is not a DDMMAAAA date makes read() itself fail, with
        // the bad value quoted in the message.
        QVERIFY(!read);
        QCOMPARE(read.message(),
            QStringLiteral("A data do inventário escolhido (3112AAAA) não é uma data DDMMAAAA."));
    }

    /// A unit longer than 3 characters is asked unless the request gives its form.
    void unitForms_data()
    {
        QTest::addColumn<QStringList>("given"); ///< DE=PARA of the request
        QTest::addColumn<Forms>("forms");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<Reading>("reading");
        QTest::addColumn<QString>("unit"); ///< of A1 in the grid

        const QHash<QString, QString> cx { { QStringLiteral("CAIXA10"), QStringLiteral("CX") } };
        QTest::newRow("asked") << QStringList() << Forms(cx) << true << Reading::Ready << "CX";
        QTest::newRow("given") << QStringList { "CAIXA10=CJ" } << Forms() << false << Reading::Ready
                               << "CJ";
        QTest::newRow("cancelled")
            << QStringList() << Forms() << true << Reading::Cancelled << QString();
        QTest::newRow("left out") << QStringList() << Forms(QHash<QString, QString>()) << true
                                  << Reading::Refused << QString();
        // A form given for a unit that is not long maps it too, with the long one asked.
        QTest::newRow("a short unit given")
            << QStringList { "UN=U" } << Forms(cx) << true << Reading::Ready << "CX";
    }

    void unitForms()
    {
        QFETCH(QStringList, given);
        QFETCH(Forms, forms);
        QFETCH(bool, asked);
        QFETCH(Reading, reading);
        QFETCH(QString, unit);
        Run r;
        r.choices.inventory = 1;
        r.choices.forms = forms;
        EfdImport::Request request;
        // Each "DE=PARA" is split at its first '=': "CAIXA10=CJ" maps CAIXA10 to CJ, and anything
        // after a second '=' stays in the short form.
        for (const QString &mapping : given)
            request.units.insert(mapping.section(u'=', 0, 0), mapping.section(u'=', 1));
        const Result<Reading> read = r.read(withLongUnit(), request);
        QVERIFY2(read, qPrintable(read.message()));
        QCOMPARE(*read, reading);
        // The question lists each long unit with its item count: CAIXA10, on one item.
        const QList<Units> expected { Units { { QStringLiteral("CAIXA10"), 1 } } };
        QCOMPARE(r.choices.unitsAsked, asked ? expected : QList<Units>());
        if (reading == Reading::Refused) {
            // A refusal leaves its reasons on the inventory, and the first must name the unmapped
            // unit.
            QVERIFY2(r.efd.inventory().problems().front().text.contains(u"CAIXA10"),
                qPrintable(r.efd.inventory().problems().front().text));
        }
        if (reading != Reading::Ready)
            return;
        QVERIFY(r.efd.apply(r.window));
        QCOMPARE(r.cell(1, StockColumn::Unidade), unit);
        // Row 3 of this grid carries the unit UN, so a mapping given for a short unit shows there
        // as U.
        if (given.contains(QStringLiteral("UN=U")))
            QCOMPARE(r.cell(3, StockColumn::Unidade), QStringLiteral("U"));
    }

    /// Cancelled while the file is read, or while the grid fills: the window as it was.
    void cancelledProgress_data()
    {
        QTest::addColumn<QString>("progress");
        QTest::newRow("reading") << QStringLiteral("Lendo o arquivo da EFD...");
        QTest::newRow("filling") << QStringLiteral("Pondo os itens na grade...");
    }

    void cancelledProgress()
    {
        QFETCH(QString, progress);
        Run r;
        r.choices.inventory = 1;
        r.choices.cancelledProgress = progress;
        const QString cnpj = r.window.txtCNPJ().Text();
        // Snapshots taken before the import so that either cancel can be checked to leave the
        // window untouched.
        const QStringList rows = r.rows();
        const Result<Reading> read = r.read(clean());
        QVERIFY(read);
        // A cancel during reading ends as Cancelled; a cancel while filling lets the reading be
        // Ready, and apply then returns a successful Result with an empty summary.
        if (*read == Reading::Ready) {
            const Result<QString> applied = r.efd.apply(r.window);
            QVERIFY(applied);
            QCOMPARE(applied.value(), QString());
        } else {
            QCOMPARE(*read, Reading::Cancelled);
        }
        QCOMPARE(r.rows(), rows);
        QCOMPARE(r.window.txtCNPJ().Text(), cnpj);
        // The busy state set for the progress must have ended on both cancel paths.
        QVERIFY(!r.host.isBusy());
    }
};

QTEST_GUILESS_MAIN(tst_EfdImport)
#include "tst_efdimport.moc"
