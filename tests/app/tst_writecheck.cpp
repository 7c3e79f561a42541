// The check before writing, as the window and the command line decide on it.

#include "WriteCheck.h"

#include "Cat44WindowModel.h"
#include "DeclarationChecker.h"
#include "StockDeclaration.h"

#include "AnsweringDeskDialogs.h"
#include "RecordingHostServices.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

StockItem item(const QString &total)
{
    StockItem row;
    const std::pair<StockColumn, QString> cells[] = { { StockColumn::Codigo, u"A1"_qs },
        { StockColumn::Descricao, u"Açúcar"_qs }, { StockColumn::Unidade, u"KG"_qs },
        { StockColumn::Tipo, u"0"_qs }, { StockColumn::Quantidade, u"10,000"_qs },
        { StockColumn::Unitario, u"2,50"_qs }, { StockColumn::Total, total },
        { StockColumn::PerICMS, u"18,00"_qs }, { StockColumn::PerIVA, u"0,00"_qs },
        { StockColumn::PrecoFinal, u"0,00"_qs }, { StockColumn::Imposto, u"4,50"_qs } };
    for (const auto &[column, text] : cells)
        row.setText(column, text);
    return row;
}

/// A declaration the checker finds nothing in, but for what `fault` changes: "cnpj" (an erro:
/// a wrong check digit), "total" (an aviso: a total typed over), or both.
StockDeclaration declaration(const QString &fault)
{
    StockDeclaration d;
    d.header = { fault.contains(u"cnpj") ? u"11222333000182"_qs : u"11222333000181"_qs,
        u"110042490114"_qs, u"Mercearia São João"_qs, u"1"_qs, u"31/12/2025"_qs };
    d.items = { item(fault.contains(u"total") ? u"99,00"_qs : u"25,00"_qs) };
    d.totals = { u"0,00"_qs, u"4,50"_qs, u"4,50"_qs, u"0"_qs };
    return d;
}

} // namespace

class tst_WriteCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void verdict_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("findings");
        QTest::addColumn<bool>("withoutAsking");
        QTest::addColumn<bool>("unattended");
        QTest::newRow("sound") << "" << 0 << true << true;
        QTest::newRow("an aviso") << "total" << 1 << false << true;
        QTest::newRow("an erro") << "cnpj" << 1 << false << false;
        QTest::newRow("erro and aviso") << "cnpj total" << 2 << false << false;
    }
    void verdict()
    {
        QFETCH(QString, fault);
        QFETCH(int, findings);
        QFETCH(bool, withoutAsking);
        QFETCH(bool, unattended);
        const WriteCheck::Verdict verdict = WriteCheck::judge(declaration(fault));
        QCOMPARE(verdict.findings.size(), findings);
        QCOMPARE(verdict.writableWithoutAsking(), withoutAsking);
        QCOMPARE(verdict.writableUnattended(), unattended);
    }

    /// The check of the window, row by row, finds what the check of its whole declaration
    /// finds, in the same order, and counts it.
    void scanOfTheWindowFindsWhatTheDeclarationHas_data() { verdict_data(); }
    void scanOfTheWindowFindsWhatTheDeclarationHas()
    {
        QFETCH(QString, fault);
        QFETCH(bool, unattended);
        RecordingHostServices host;
        QTemporaryDir dir;
        Cat44WindowModel window(host, dir.path());
        const StockDeclaration d = declaration(fault);
        for (StockField f : StockFields)
            window.field(f).setText(d.text(f));
        window.Grade().setRows(3); // two items: the one given and a row of defaults
        window.Grade().InitRow(2);
        for (StockColumn c : StockColumns)
            window.Grade().setTextMatrix(1, stockColumnName(c), d.items.front().view(c).toString());

        QList<StockFinding> scanned;
        const QDate today(2026, 1, 15);
        const WriteCheck::Tally tally = WriteCheck::scan(
            window, [&scanned](const StockFinding &f) { scanned.append(f); }, today);
        const QList<StockFinding> judged = DeclarationChecker::check(window.declaration(), today);
        QVERIFY(!judged.isEmpty()); // the row of defaults is never clean
        QCOMPARE(scanned, judged);
        QCOMPARE(tally.erros + tally.avisos, qint64(judged.size()));
        QCOMPARE(tally.writableUnattended(), WriteCheck::Verdict { judged }.writableUnattended());
        if (!unattended)
            QVERIFY(!tally.writableUnattended());
    }

    void windowAsksOnlyWhenSomethingIsFound_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("writeAnyway");
        QTest::addColumn<bool>("chooses"); ///< the clerk picks the finding to correct it
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("written");
        QTest::newRow("sound: written unasked") << "" << false << false << false << true;
        QTest::newRow("erro, written anyway") << "cnpj" << true << false << true << true;
        QTest::newRow("aviso, corrected") << "total" << false << false << true << false;
        QTest::newRow("erro, finding chosen") << "cnpj" << false << true << true << false;
    }
    void windowAsksOnlyWhenSomethingIsFound()
    {
        QFETCH(QString, fault);
        QFETCH(bool, writeAnyway);
        QFETCH(bool, chooses);
        QFETCH(bool, asked);
        QFETCH(bool, written);
        const StockDeclaration d = declaration(fault);
        const QList<StockFinding> found = WriteCheck::judge(d).findings;
        AnsweringDeskDialogs dialogs;
        dialogs.findingsAnswer.writeAnyway = writeAnyway;
        if (chooses)
            dialogs.findingsAnswer.goTo = found.value(0);
        const WriteCheck::Decision decision = WriteCheck(dialogs).beforeWriting(d);
        QCOMPARE(dialogs.findingsShown.isEmpty(), !asked);
        if (asked)
            QCOMPARE(dialogs.findingsShown.front(), found);
        QCOMPARE(decision.write, written);
        QCOMPARE(decision.goTo.has_value(), chooses);
        if (chooses)
            QCOMPARE(decision.goTo->field, std::optional<StockField>(StockField::CNPJ));
    }

    /// "Conferir a declaração" (F7): nothing found is said, not shown; what is found is shown
    /// whatever its kind, and the finding the clerk picks is the one to correct.
    void onDemandShowsWhatIsFound_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("chooses");
        QTest::addColumn<bool>("clean");
        QTest::newRow("sound: said clean") << "" << false << true;
        QTest::newRow("aviso, closed") << "total" << false << false;
        QTest::newRow("erro, finding chosen") << "cnpj" << true << false;
    }
    void onDemandShowsWhatIsFound()
    {
        QFETCH(QString, fault);
        QFETCH(bool, chooses);
        QFETCH(bool, clean);
        const StockDeclaration d = declaration(fault);
        const QList<StockFinding> found = WriteCheck::judge(d).findings;
        AnsweringDeskDialogs dialogs;
        dialogs.findingsAnswer.writeAnyway = true; // offered only before writing: ignored here
        if (chooses)
            dialogs.findingsAnswer.goTo = found.value(0);
        const WriteCheck::Review review = WriteCheck(dialogs).onDemand(d);
        QCOMPARE(review.clean, clean);
        QCOMPARE(dialogs.findingsShown.isEmpty(), clean);
        if (!clean)
            QCOMPARE(dialogs.findingsShown.front(), found);
        QCOMPARE(review.goTo.has_value(), chooses);
    }
};

QTEST_GUILESS_MAIN(tst_WriteCheck)
#include "tst_writecheck.moc"
