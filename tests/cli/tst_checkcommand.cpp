/*
 * Runs the `check` command in process through CommandRun on files it writes to a temporary folder,
 * and compares the exit status, the findings printed on standard output and the summary printed on
 * the error stream. Most tests start from SoundFile and alter a few bytes with QByteArray::replace
 * to provoke chosen findings. An error makes the status Failure, while warnings ("aviso") alone
 * leave it Success. Declarations in JSON are checked too, as the window holds them, and a
 * malformed command line gives UsageError with the usage on the error stream only.
 */
#include "../support/CommandRun.h"
#include "CheckCommand.h"
#include "CommandLine.h"
#include "DeclarationChecker.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

namespace {

// A stock file in which check finds nothing: the byte order mark, a header record (1), one item
// record (2) and the totals record (3), each ending in CRLF. The item holds together: 1500,000 x
// 2,50 = 3750,00 and 18% of that is 675,00, which is the due and payable total. The tests alter it
// with replace, which changes every match, so each substring they target must stay unique here.
const QByteArray SoundFile = "\xEF\xBB\xBF"
                             "1|11222333000181|110042490114|Mercearia Sao Joao|1|1|31/12/2025\r\n"
                             "2|A1|1500,000|2,50|3750,00|18,00|0,00|0,00|675,00|0|Acucar|KG\r\n"
                             "3|0,00|675,00|675,00|0\r\n";

using Run = CommandRun;

} // namespace

class tst_CheckCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A sound file prints no findings; only the no-problem message goes to the error stream,
    // followed by a newline.
    void soundFilePrintsNothingAndSaysSo()
    {
        Run r;
        QCOMPARE(r.run({ "check", r.put("Cat44.txt", SoundFile) }), int(CommandLine::Success));
        QCOMPARE(r.out, QString());
        QCOMPARE(r.err, DeclarationChecker::noProblemMessage() + u'\n');
    }

    // Three changes give two errors and one warning: the CNPJ with a changed last digit and the
    // emptied description are errors, while a total that is no longer quantity x price (3750,10)
    // is only a warning. The findings come in file order, and the counts close the error stream.
    void brokenFileListsEveryProblem()
    {
        Run r;
        QByteArray bytes = SoundFile;
        bytes.replace("11222333000181", "11222333000182");
        bytes.replace("3750,00", "3750,10");
        bytes.replace("Acucar", "");
        const int status = r.run({ "check", r.put("Cat44.txt", bytes) });
        QCOMPARE(status, int(CommandLine::Failure));
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QVERIFY2(
            lines[0].startsWith(u"linha 1, CNPJ: erro: \"11222333000182\""_qs), qPrintable(r.out));
        QVERIFY2(lines[1].startsWith(u"linha 2, Descrição: erro: vazio"_qs), qPrintable(r.out));
        QVERIFY2(
            lines[2].startsWith(u"linha 2, Vlr.Total: aviso: \"3750,10\""_qs), qPrintable(r.out));
        QCOMPARE(r.err, u"2 erro(s), 1 aviso(s).\n"_qs);
    }

    void avisosAloneExitWithZero()
    {
        Run r;
        QByteArray bytes = SoundFile;
        bytes.replace("3|0,00|675,00|675,00|0", "3|0,00|600,00|600,00|0");
        QCOMPARE(r.run({ "check", r.put("Cat44.txt", bytes) }), int(CommandLine::Success));
        QVERIFY(r.out.startsWith(u"linha 3, ICMS Total devido: aviso:"_qs));
        QCOMPARE(r.err, u"0 erro(s), 1 aviso(s).\n"_qs);
    }

    void jsonListsTheSameFields()
    {
        Run r;
        QByteArray bytes = SoundFile;
        bytes.replace("3750,00", "3750,10");
        bytes.replace("|1|1|31/12/2025", "|1|1|31/02/2025");
        QCOMPARE(
            r.run({ "check", "--json", r.put("Cat44.txt", bytes) }), int(CommandLine::Failure));
        QJsonParseError error;
        const QJsonObject json = QJsonDocument::fromJson(r.out.toUtf8(), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(json.value("erros").toInt(), 1);
        QCOMPARE(json.value("avisos").toInt(), 1);
        const QJsonArray findings = json.value("achados").toArray();
        QCOMPARE(findings.size(), 2);
        const QJsonObject date = findings[0].toObject();
        QCOMPARE(date.value("severidade").toString(), u"erro"_qs);
        QCOMPARE(date.value("linha").toInt(), 1);
        QCOMPARE(date.value("campo").toString(), u"Data"_qs);
        QCOMPARE(date.value("onde").toString(), u"linha 1, Data do levantamento"_qs);
        QVERIFY(date.value("mensagem").toString().contains(u"31/02/2025"_qs));
        const QJsonObject total = findings[1].toObject();
        QCOMPARE(total.value("severidade").toString(), u"aviso"_qs);
        QCOMPARE(total.value("linha").toInt(), 2);
        QCOMPARE(total.value("coluna").toString(), u"Total"_qs);

        QCOMPARE(
            r.run({ "check", r.put("ok.txt", SoundFile), "--json" }), int(CommandLine::Success));
        const QJsonObject clean = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(clean.value("achados").toArray().size(), 0);
        QCOMPARE(clean.value("erros").toInt(), 0);
    }

    // A JSON declaration is checked the way the window would take it, so the CNPJ's dots, slash
    // and hyphen drop out before the check digits are tested.
    void declarationIsCheckedAsTheWindowHoldsIt()
    {
        Run r;
        const QString decl = r.put("decl.json", R"({
            "CNPJ": "12.abc.345/01de-36", "Inscricao": "110.042.490.114", "Nome": "Mercearia",
            "Finalidade": "1", "Data": "31/12/2025",
            "Itens": [{"Codigo": "A1", "Descricao": "Açúcar", "Unidade": "KG", "Tipo": "0",
                       "Quantidade": "10", "Unitario": "2,5", "Total": "25", "PerICMS": "18",
                       "PerIVA": "0", "PrecoFinal": "0", "Imposto": "4,5"}],
            "SaldoCredor": "0", "ICMSDevido": "4,5", "ICMSRecolher": "4,5", "QtdParcelas": "0"
        })");
        QCOMPARE(r.run({ "check", decl }), int(CommandLine::Failure));
        // The field shows the letters in upper case; the check digits are the alphanumeric rule's.
        QCOMPARE(
            r.out, u"CNPJ: erro: \"12ABC34501DE36\": dígitos verificadores 36; esperados 35\n"_qs);

        // An unknown key stops the check before any finding: the message goes to the error stream.
        const QString unknown = r.put("bad.json", R"({"CNPJJ": "1"})");
        QCOMPARE(r.run({ "check", unknown }), int(CommandLine::Failure));
        QCOMPARE(r.err, u"Chave desconhecida: \"CNPJJ\"\n"_qs);
        // With --json the standard output is still a whole JSON document.
        QCOMPARE(r.run({ "check", "--json", unknown }), int(CommandLine::Failure));
        QJsonParseError error;
        const QJsonObject json = QJsonDocument::fromJson(r.out.toUtf8(), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(json.value("achados").toArray().size(), 0);
    }

    // write does not refuse a CNPJ of "1" or the date 00/00/0000, so it succeeds, and only check
    // on the file it wrote fails.
    void writeDoesNotCheck()
    {
        Run r;
        const QString decl = r.put("decl.json", R"({"CNPJ": "1", "Data": "00/00/0000"})");
        QCOMPARE(r.run({ "write", decl, "-o", r.path("Cat44.txt") }), int(CommandLine::Success));
        QCOMPARE(r.run({ "check", r.path("Cat44.txt") }), int(CommandLine::Failure));
    }

    // A missing file fails with the opening message and prints no findings.
    void unreadableFile()
    {
        Run r;
        QCOMPARE(r.run({ "check", r.path("nada.txt") }), int(CommandLine::Failure));
        QVERIFY(r.err.startsWith(u"Falha na abertura do arquivo!\n"_qs));
        QCOMPARE(r.out, QString());
    }

    // Each row is a command line that check must refuse with UsageError: no file, two files, a
    // misspelt option or an empty name.
    void unclearCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no file") << QStringList { "check" };
        QTest::newRow("two files") << QStringList { "check", "a.txt", "b.txt" };
        QTest::newRow("unknown option") << QStringList { "check", "a.txt", "--jsn" };
        QTest::newRow("empty name") << QStringList { "check", "" };
    }

    // The usage text goes to the error stream only, so the standard output stays empty.
    void unclearCommandLine()
    {
        QFETCH(QStringList, arguments);
        Run r;
        QCOMPARE(r.run(arguments), int(CommandLine::UsageError));
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.contains(u"Uso: cat44 check"_qs), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(tst_CheckCommand)
#include "tst_checkcommand.moc"
