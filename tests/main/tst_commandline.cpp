/*
 * Drives CommandLine::run in process, and the built program as a child process, to pin down two
 * commands: write turns a JSON declaration into a CAT44 text file, and read turns such a file back
 * into JSON on the standard output. Each in-process case builds a Run, which owns a temporary
 * folder. The Run puts the input files there, calls run with two string-backed streams, then
 * inspects the status, both streams and the written bytes. Status messages and errors go to the
 * error stream, while JSON, help and version go to the output stream. The child-process cases
 * check exit codes, running with no display, and an output that cannot be written.
 */
#include "CommandLine.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

namespace {

// UTF-8 byte order mark; each file the write command produces is expected to begin with it, and
// the read cases put it in front of their files too.
const QByteArray Bom = "\xEF\xBB\xBF";

/// One run of the command line with its streams captured, in a temporary folder.
struct Run
{
    // Removed with its contents when the Run is destroyed, so each case starts from an empty
    // folder and leaves nothing behind.
    QTemporaryDir dir;
    QString out;
    QString err;
    // Stays -1 until run has been called; afterwards it holds what CommandLine::run returned.
    int status = -1;

    QString path(const QString &name) const { return dir.filePath(name); }

    void put(const QString &name, const QByteArray &bytes)
    {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QByteArray file(const QString &name) const
    {
        QFile f(path(name));
        // An absent or unopenable file reads as an empty array, so cases that must tell absence
        // apart use QFile::exists instead.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    int run(const QStringList &arguments)
    {
        // Both are cleared first so one Run can carry several commands in a row, as the
        // write-failure case does.
        out.clear();
        err.clear();
        // The streams are destroyed when run returns, which flushes anything they still buffer
        // into out and err before a caller reads them.
        QTextStream o(&out);
        QTextStream e(&err);
        status = CommandLine::run(arguments, o, e);
        return status;
    }

    /// write DECL.json -o Cat44.txt with the given JSON.
    int write(const QByteArray &json, const QStringList &extra = {})
    {
        // Always the same two names in the folder, so file("Cat44.txt") finds the result; extra
        // options go after -o ARQUIVO.
        put("decl.json", json);
        return run(QStringList { "write", path("decl.json"), "-o", path("Cat44.txt") } + extra);
    }
};

} // namespace

class tst_CommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With every field set, the file has a header record 1, one record 2 per item and a totals
    // record 3, each CRLF-ended. CNPJ and Inscricao lose their punctuation, accents fold to ASCII,
    // and the sixth header field, 1, counts the item records. Quantities get three decimals and
    // money two, e.g. "2,5" becomes 2,50 and "-1234,5" becomes -1234,50, while Total and Imposto
    // are written as given.
    void writeFormatsEveryTextAsTheWindowDoes()
    {
        Run r;
        QCOMPARE(r.write(R"({
            "CNPJ": "12.345.678/0001-95", "Inscricao": "110.042.490.114",
            "Nome": "Mercearia São João", "Finalidade": "1", "Data": "31/12/2025",
            "Itens": [
                {"Codigo": "A1", "Descricao": "Açúcar", "Unidade": "KG", "Tipo": "0",
                 "Quantidade": "1500", "Unitario": "2,5", "Total": "3750", "PerICMS": "18",
                 "PerIVA": "0", "PrecoFinal": "0", "Imposto": "675"}
            ],
            "SaldoCredor": "0", "ICMSDevido": "675", "ICMSRecolher": "-1234,5", "QtdParcelas": "2"
        })"),
            int(CommandLine::Success));
        // A successful write reports only on the error stream; the output stream stays empty.
        QCOMPARE(r.err, QString("Fim de processamento!\n"));
        QCOMPARE(r.out, QString());
        QCOMPARE(r.file("Cat44.txt"),
            Bom
                + "1|12345678000195|110042490114|Mercearia Sao Joao|1|1|31/12/2025\r\n"
                  "2|A1|1500,000|2,50|3750,00|18,00|0,00|0,00|675,00|0|Acucar|KG\r\n"
                  "3|0,00|675,00|-1234,50|2\r\n");
    }

    // Missing keys fall back to defaults such as 0, 1 for Finalidade and 00/00/0000 for Data. With
    // no Itens key at all, one blank item record is still written and counted in the header, while
    // an empty list writes none and counts 0.
    void absentKeysKeepTheWindowsInitialTexts_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("no Itens: one default row")
            << QByteArray(R"({"Nome": "X"})")
            << QByteArray("1|0|0|X|1|1|00/00/0000\r\n"
                          "2||0,000|0,00|0,00|0,00|0,00|0,00|0,00|0||\r\n"
                          "3|0,00|0,00|0,00|0\r\n");
        QTest::newRow("empty Itens: no row") << QByteArray(
            R"({"Itens": []})") << QByteArray("1|0|0||1|0|00/00/0000\r\n3|0,00|0,00|0,00|0\r\n");
        QTest::newRow("item keys absent: cell defaults")
            << QByteArray(R"({"Itens": [{"Codigo": "A"}, {"Quantidade": "2"}]})")
            << QByteArray("1|0|0||1|2|00/00/0000\r\n"
                          "2|A|0,000|0,00|0,00|0,00|0,00|0,00|0,00|0||\r\n"
                          "2||2,000|0,00|0,00|0,00|0,00|0,00|0,00|0||\r\n"
                          "3|0,00|0,00|0,00|0\r\n");
        // A money text holding only a space is treated like an absent key and written as 0,00.
        QTest::newRow("blank money field: its default")
            << QByteArray(R"({"SaldoCredor": " ", "Itens": []})")
            << QByteArray("1|0|0||1|0|00/00/0000\r\n3|0,00|0,00|0,00|0\r\n");
    }

    void absentKeysKeepTheWindowsInitialTexts()
    {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, file);
        Run r;
        QCOMPARE(r.write(json), int(CommandLine::Success));
        QCOMPARE(r.file("Cat44.txt"), Bom + file);
    }

    // Without --revalue the given numbers pass through, so row 1 keeps Total 0,00. With it, each
    // row gets Total = Quantidade x Unitario and Imposto = Total x PerICMS, overriding the given
    // 99: 10 x 2,50 = 25,00, and 18% of that is 4,50; 1,234 x 1,23 = 1,51782, written 1,52, gives
    // 0,27. ICMSDevido then sums the rows, 4,77, and ICMSRecolher subtracts SaldoCredor: 4,77 -
    // 1,00 = 3,77.
    void revalueComputesRowsThenTotals()
    {
        const QByteArray json = R"({"SaldoCredor": "1", "Itens": [
            {"Quantidade": "10", "Unitario": "2,5", "PerICMS": "18"},
            {"Quantidade": "1,234", "Unitario": "1,23", "PerICMS": "18", "Imposto": "99"}]})";
        Run plain;
        QCOMPARE(plain.write(json), int(CommandLine::Success));
        QVERIFY(
            plain.file("Cat44.txt").contains("2||10,000|2,50|0,00|18,00|0,00|0,00|0,00|0||\r\n"));

        Run revalued;
        QCOMPARE(revalued.write(json, { "--revalue" }), int(CommandLine::Success));
        QCOMPARE(revalued.file("Cat44.txt"),
            Bom
                + "1|0|0||1|2|00/00/0000\r\n"
                  "2||10,000|2,50|25,00|18,00|0,00|0,00|4,50|0||\r\n"
                  "2||1,234|1,23|1,52|18,00|0,00|0,00|0,27|0||\r\n"
                  "3|1,00|4,77|3,77|0\r\n");
    }

    // Each row pairs a rejected declaration with its error text. A text without the final newline
    // is only a prefix, because the rest comes from the JSON parser. Unknown keys are named as
    // given, items are counted from 1, and non-text values are refused rather than converted.
    void refusedDeclarationWritesNothing_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown key") << QByteArray(R"({"Nome": "X", "Endereco": "Rua"})")
                                     << "Chave desconhecida: \"Endereco\"\n";
        QTest::newRow("control name with txt")
            << QByteArray(R"({"txtNome": "X"})") << "Chave desconhecida: \"txtNome\"\n";
        QTest::newRow("unknown item key") << QByteArray(R"({"Itens": [{}, {"Preco": "1"}]})")
                                          << "Chave desconhecida no item 2: \"Preco\"\n";
        QTest::newRow("number instead of text")
            << QByteArray(R"({"Itens": [{"Quantidade": 2.5}]})")
            << "O valor de \"Quantidade\" no item 1 deve ser um texto.\n";
        QTest::newRow("field not a text")
            << QByteArray(R"({"Nome": null})") << "O valor de \"Nome\" deve ser um texto.\n";
        QTest::newRow("Itens not a list") << QByteArray(R"({"Itens": {}})")
                                          << "O valor de \"Itens\" deve ser uma lista de itens.\n";
        QTest::newRow("item not an object")
            << QByteArray(R"({"Itens": ["A"]})") << "O item 1 deve ser um objeto.\n";
        QTest::newRow("not an object")
            << QByteArray("[1, 2]") << "JSON inválido: a declaração deve ser um objeto.\n";
        QTest::newRow("malformed") << QByteArray(R"({"Nome": "X",})") << "JSON inválido: ";
        // 1.000.000.000.000 x 10.000.000 is over the limit for a row total; the message shows both
        // factors with thousand separators.
        QTest::newRow("product out of range")
            << QByteArray(R"({"Itens": [{"Quantidade": "1000000000000", "Unitario": "10000000"}]})")
            << "Valor fora do limite: Vlr.Total da linha 1 (1.000.000.000.000,000 x "
               "10.000.000,00)\n";
    }

    void refusedDeclarationWritesNothing()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        Run r;
        // --revalue is passed so that the range check on computed totals runs.
        QCOMPARE(r.write(json, { "--revalue" }), int(CommandLine::Failure));
        if (error.endsWith(u'\n'))
            QCOMPARE(r.err, error);
        else
            QVERIFY2(r.err.startsWith(error) && r.err.size() > error.size() + 1, qPrintable(r.err));
        // A refused declaration must not leave even an empty or partial output file.
        QVERIFY(!QFile::exists(r.path("Cat44.txt")));
    }

    void writeFailureGivesNonZeroStatus()
    {
        Run r;
        r.put("decl.json", "{}");
        // The folder none does not exist, so creating the output fails after the declaration has
        // been read.
        QCOMPARE(r.run({ "write", r.path("decl.json"), "-o", r.path("none/Cat44.txt") }),
            int(CommandLine::Failure));
        QVERIFY2(r.err.startsWith("Falha na criação do arquivo!\n"), qPrintable(r.err));

        // The same Run is reused. A missing declaration is reported with its path, followed after
        // the colon by the reason.
        QCOMPARE(r.run({ "write", r.path("absent.json"), "-o", r.path("Cat44.txt") }),
            int(CommandLine::Failure));
        QVERIFY2(r.err.startsWith("Falha na leitura de " + r.path("absent.json") + ": "),
            qPrintable(r.err));
    }

    // Values are reformatted the way the window shows them, with thousand separators and fixed
    // decimals: 1500 becomes 1.500,000 and 1234,5 becomes 1.234,50. Total keeps the file's 5, so
    // read does not recompute it. The counts pin down the JSON shape: ten top-level keys and
    // eleven per item.
    void readPrintsTheDeclarationAsTheWindowShowsIt()
    {
        Run r;
        r.put("Cat44.txt",
            Bom
                + "1|123|456|Nome|2|1|01/02/2025\r\n"
                  "2|A|1500|1234,5|5|18|0|0|99|1|Desc|UN\r\n"
                  "3|1|2|3|4\r\n");
        QCOMPARE(r.run({ "read", r.path("Cat44.txt") }), int(CommandLine::Success));
        QCOMPARE(r.err, QString("Arquivo reaberto!\n"));
        const QJsonObject json = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(json.value("CNPJ").toString(), QString("123"));
        QCOMPARE(json.value("Finalidade").toString(), QString("2"));
        QCOMPARE(json.value("SaldoCredor").toString(), QString("1,00"));
        QCOMPARE(json.value("QtdParcelas").toString(), QString("4"));
        const QJsonArray items = json.value("Itens").toArray();
        QCOMPARE(items.size(), 1);
        const QJsonObject item = items.at(0).toObject();
        QCOMPARE(item.size(), 11);
        QCOMPARE(item.value("Quantidade").toString(), QString("1.500,000"));
        QCOMPARE(item.value("Unitario").toString(), QString("1.234,50"));
        QCOMPARE(item.value("Total").toString(), QString("5,00")); // not revalued
        QCOMPARE(item.value("Unidade").toString(), QString("UN"));
        QCOMPARE(json.keys().size(), 10);
    }

    // The header declares 0 items and no item record follows, yet the output still carries an
    // Itens list.
    void readOfAFileWithoutItemsStillListsItens()
    {
        Run r;
        r.put("Cat44.txt", Bom + "1|1|2|N|1|0|00/00/0000\r\n");
        QCOMPARE(r.run({ "read", r.path("Cat44.txt") }), int(CommandLine::Success));
        const QJsonObject json = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QVERIFY(json.contains("Itens"));
        QCOMPARE(json.value("Itens").toArray().size(), 1); // the window's one default row
    }

    void readFailuresGiveNonZeroStatus_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // null: no file
        QTest::addColumn<QString>("error");
        // QByteArray() is null, so no file is created; an empty but non-null array would create an
        // empty file instead.
        QTest::newRow("absent") << QByteArray() << "Falha na abertura do arquivo!\n";
        // Bytes that are not a CAT44 file fail too, and the output stream stays empty.
        QTest::newRow("not a stock file") << QByteArray("hello") << "Não é um arquivo CAT44\n";
    }

    void readFailuresGiveNonZeroStatus()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        Run r;
        if (!bytes.isNull())
            r.put("Cat44.txt", bytes);
        QCOMPARE(r.run({ "read", r.path("Cat44.txt") }), int(CommandLine::Failure));
        QVERIFY2(r.err.startsWith(error), qPrintable(r.err));
        QCOMPARE(r.out, QString());
    }

    // 3 x 1.000,50 = 3.001,50, and 12% of that is 360,18. As the only row, it is also the
    // ICMSDevido total, and read gives both back formatted.
    void writeThenReadRoundTrip()
    {
        Run r;
        QCOMPARE(r.write(R"({"Nome": "Loja", "Data": "01/01/2026", "Itens": [
            {"Codigo": "X", "Quantidade": "3", "Unitario": "1.000,5", "PerICMS": "12"}]})",
                     { "--revalue" }),
            int(CommandLine::Success));
        QCOMPARE(r.run({ "read", r.path("Cat44.txt") }), int(CommandLine::Success));
        const QJsonObject json = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(json.value("Nome").toString(), QString("Loja"));
        QCOMPARE(json.value("ICMSDevido").toString(), QString("360,18"));
        const QJsonObject item = json.value("Itens").toArray().at(0).toObject();
        QCOMPARE(item.value("Total").toString(), QString("3.001,50"));
        QCOMPARE(item.value("Imposto").toString(), QString("360,18"));
    }

    // Each row names the first line of the error stream; the second line must begin the usage
    // text.
    void unclearCommandLinePrintsUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("problem"); // the first line of the error stream
        QTest::newRow("nothing") << QStringList {} << "cat44: falta o comando";
        QTest::newRow("unknown command")
            << QStringList { "print" } << "cat44: comando desconhecido: print";
        QTest::newRow("unknown program option")
            << QStringList { "--fast", "read", "f" } << "cat44: opção desconhecida: --fast";
        QTest::newRow("write alone") << QStringList { "write" } << "cat44 write: falta DECL.json";
        QTest::newRow("write without -o")
            << QStringList { "write", "d.json" } << "cat44 write: falta a opção -o ARQUIVO";
        QTest::newRow("-o without file")
            << QStringList { "write", "d.json", "-o" } << "cat44 write: falta o valor de -o";
        QTest::newRow("-o empty") << QStringList { "write", "d.json", "-o", "" }
                                  << "cat44 write: o valor de -o está vazio";
        QTest::newRow("two -o") << QStringList { "write", "d.json", "-o", "a", "-o", "b" }
                                << "cat44 write: a opção -o foi dada mais de uma vez";
        QTest::newRow("write without json")
            << QStringList { "write", "-o", "f.txt" } << "cat44 write: falta DECL.json";
        QTest::newRow("unknown option") << QStringList { "write", "d.json", "-o", "f", "--fast" }
                                        << "cat44 write: opção desconhecida: --fast";
        QTest::newRow("unknown short option")
            << QStringList { "read", "-x", "f" } << "cat44 read: opção desconhecida: -x";
        QTest::newRow("two json files") << QStringList { "write", "a.json", "b.json", "-o", "f" }
                                        << "cat44 write: argumento a mais: b.json";
        QTest::newRow("read alone") << QStringList { "read" } << "cat44 read: falta ARQUIVO";
        QTest::newRow("read empty name")
            << QStringList { "read", "" } << "cat44 read: ARQUIVO vazio";
        QTest::newRow("read two files")
            << QStringList { "read", "a", "b" } << "cat44 read: argumento a mais: b";
    }

    void unclearCommandLinePrintsUsage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, problem);
        Run r;
        QCOMPARE(r.run(arguments), int(CommandLine::UsageError));
        QCOMPARE(r.err.section(u'\n', 0, 0), problem);
        QVERIFY2(r.err.section(u'\n', 1, 1).startsWith("Uso:"), qPrintable(r.err));
        QCOMPARE(r.out, QString());
        // Of these rows, only the empty argument list opens the window; each list with arguments
        // is handled by the command line even when it is wrong.
        QCOMPARE(CommandLine::opensWindow(arguments), arguments.isEmpty());
    }

    // Help and version are not errors: they go to the output stream with Success. Help wins over a
    // missing or extra argument, as in -h write or read x -h, and after a command it shows that
    // command's usage.
    void helpAndVersionGoToTheOutput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("--help") << QStringList { "--help" } << "Uso:";
        QTest::newRow("-h") << QStringList { "-h" } << "Uso:";
        QTest::newRow("help before a command") << QStringList { "-h", "write" } << "Uso:";
        // CAT44_VERSION expands to a string literal that adjacent-literal concatenation appends to
        // "cat44 ".
        QTest::newRow("--version") << QStringList { "--version" } << "cat44 " CAT44_VERSION;
        QTest::newRow("write --help") << QStringList { "write",
            "--help" } << "Uso: cat44 write DECL.json -o ARQUIVO [--revalue] [--itens ITENS.csv]";
        QTest::newRow("read -h with a file")
            << QStringList { "read", "x", "-h" } << "Uso: cat44 read ARQUIVO";
    }

    void helpAndVersionGoToTheOutput()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, firstLine);
        Run r;
        QCOMPARE(r.run(arguments), int(CommandLine::Success));
        QCOMPARE(r.out.section(u'\n', 0, 0), firstLine);
        QCOMPARE(r.err, QString());
    }

    // General help must name both commands and the global options, and write help its own options,
    // including the long form --output.
    void helpListsEveryCommandAndOption()
    {
        Run r;
        QCOMPARE(r.run({ "--help" }), int(CommandLine::Success));
        for (const char *shown : { "cat44 write DECL.json -o ARQUIVO [--revalue]",
                 "cat44 read ARQUIVO", "-h, --help", "--version" })
            QVERIFY2(r.out.contains(shown), shown);
        QCOMPARE(r.run({ "write", "--help" }), int(CommandLine::Success));
        for (const char *shown : { "DECL.json", "-o, --output ARQUIVO", "--revalue", "-h, --help" })
            QVERIFY2(r.out.contains(shown), shown);
    }

    // The three variables are removed so the child has no display to find, and command-line use
    // must still work. The exit codes seen are 0 for success, 1 for a failed read and 2 for an
    // incomplete command line.
    void realProgramRunsWithoutADisplay()
    {
        Run r;
        r.put("decl.json", R"({"Itens": [{"Quantidade": "2", "Unitario": "3", "PerICMS": "10"}]})");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        p.setProcessEnvironment(env);

        p.start(
            CAT44_BINARY, { "write", r.path("decl.json"), "-o", r.path("Cat44.txt"), "--revalue" });
        // Each child run gets up to 30 seconds before the case fails.
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()), QString("Fim de processamento!\n"));

        p.start(CAT44_BINARY, { "read", r.path("Cat44.txt") });
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QJsonObject json = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        // 2 x 3 = 6, and 10% of that gives 0,60.
        QCOMPARE(json.value("ICMSDevido").toString(), QString("0,60"));

        p.start(CAT44_BINARY, { "read", r.path("absent.txt") });
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(p.readAllStandardError().startsWith("Falha na abertura do arquivo!\n"));

        p.start(CAT44_BINARY, { "write" });
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 2);
    }

    // Writes to /dev/full fail for lack of space. The read parses the file and prints its usual
    // message, but it cannot deliver its JSON, so it must notice the failed write and exit 1.
    void realProgramFailsWhenItsOutputCannotBeWritten()
    {
        // Not every system has /dev/full, so the case is skipped there.
        if (!QFile::exists("/dev/full"))
            QSKIP("no /dev/full on this system");
        Run r;
        r.put("Cat44.txt", Bom + "1|1|2|N|1|0|00/00/0000\r\n");
        QProcess p;
        p.setStandardOutputFile("/dev/full");
        p.start(CAT44_BINARY, { "read", r.path("Cat44.txt") });
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()),
            QString("Arquivo reaberto!\nFalha na escrita da saída padrão.\n"));
    }

    // On the real program, the version line ends with a newline.
    void realProgramAnswersHelpAndVersion()
    {
        QProcess p;
        p.start(CAT44_BINARY, { "--version" });
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(
            QString::fromUtf8(p.readAllStandardOutput()), QString("cat44 " CAT44_VERSION "\n"));
        p.start(CAT44_BINARY, { "-h" });
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(p.readAllStandardOutput().startsWith("Uso:"));
    }
};

// Only a QCoreApplication is created, so this test binary needs no display either.
QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
