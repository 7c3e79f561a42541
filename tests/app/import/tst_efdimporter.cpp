/*
 * Tests EfdInventory::read and EfdImporter::apply directly, without dialogs: import() reads the
 * bytes with options built from a test Options, sets the unit map, applies the inventory to a new
 * window and returns the window's declaration as JSON with the summary, or only the error text.
 * The expected declarations are the clean fixture's JSON, changed by small lambdas through
 * cleanWith and itemWith. The cases cover encodings, line breaks and trailing bytes, which
 * inventory is taken, unit mappings, the ICMS rate with and without H020, error messages in line
 * order, the summary's wording, cancelling while the grid fills, and a Saldo credor already in the
 * window.
 */
#include "Cat44WindowModel.h"
#include "DeclarationJson.h"
#include "EfdImporter.h"
#include "EfdInventory.h"

#include "EfdFixtures.h"
#include "RecordingHostServices.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace EfdFixtures;

namespace {

struct Options
{
    QString date; ///< DD/MM/AAAA or empty
    // The IND_PROP values whose items are imported, separated by commas; "0" keeps only the
    // declarant's own goods, and the summary rows show "0,1" leaving one item out instead of two.
    QString properties = QStringLiteral("0");
    QStringList units; ///< DE=PARA
};

// Turns the test's strings into the reader's options; an empty date leaves options.date untouched,
// so the reader picks the inventory itself.
EfdInventory::Options optionsOf(const Options &given)
{
    EfdInventory::Options options;
    if (!given.date.isEmpty())
        options.date = QDate::fromString(given.date, QStringLiteral("dd/MM/yyyy"));
    // All three properties start off and each listed value turns its index on: "0,1" gives {true,
    // true, false}.
    options.properties = { false, false, false };
    for (const QString &p : given.properties.split(u','))
        options.properties[std::size_t(p.toInt())] = true;
    return options;
}

// Splits each "DE=PARA" at its first '=', as the request in tst_efdimport does.
QHash<QString, QString> unitsOf(const Options &given)
{
    QHash<QString, QString> units;
    for (const QString &mapping : given.units)
        units.insert(mapping.section(u'=', 0, 0), mapping.section(u'=', 1));
    return units;
}

/// The JSON of the window after the import, or the import's message.
struct Imported
{
    QJsonObject json;
    QString error;
    QString summary;
};

Imported import(const QByteArray &bytes, const Options &given)
{
    RecordingHostServices host;
    QTemporaryDir dir;
    Cat44WindowModel window(host, dir.path());
    EfdInventory inventory = EfdInventory::read(bytes, optionsOf(given));
    inventory.setUnitMap(unitsOf(given));
    const Result<QString> done = EfdImporter::apply(window, inventory);
    // Message boxes are only logged, not failed, so an unexpected box shows in the test output
    // while the compared JSON decides the outcome.
    if (!host.messages.isEmpty())
        qWarning() << "messages:" << host.messages;
    // On failure only the error text is filled, which the error tests compare in full.
    if (!done)
        return { {}, done.message(), {} };
    return { DeclarationJson::toJson(window.declaration()), {}, done.value() };
}

QJsonObject cleanObject()
{
    return QJsonDocument::fromJson(cleanJson()).object();
}

/// The clean declaration with a change made by `edit`.
QJsonObject cleanWith(const std::function<void(QJsonObject &, QJsonArray &)> &edit)
{
    QJsonObject object = cleanObject();
    QJsonArray items = object.value(QStringLiteral("Itens")).toArray();
    edit(object, items);
    object.insert(QStringLiteral("Itens"), items);
    return object;
}

// Returns a changed copy of one item; the caller puts it back with replace().
QJsonObject itemWith(const QJsonArray &items, int index, const QString &key, const QString &value)
{
    QJsonObject item = items.at(index).toObject();
    item.insert(key, value);
    return item;
}

// The heading for a single error; the count in it changes with the number of errors, and lines are
// joined with a carriage return.
const QString Heading1 = QStringLiteral("O arquivo EFD tem 1 erro e não foi importado:\r");

// The inventory list that follows a choice error, one line per H005 with its date, motive, value,
// item count and line; the rows below edit a motive in it with replace() to match their fixture.
QString listing()
{
    return QStringLiteral("\rInventários do arquivo:"
                          "\r  31/12/2024, motivo 01, valor 1000,00, 1 item (linha 9)"
                          "\r  31/01/2025, motivo 02, valor 92,06, 6 itens (linha 11)");
}

} // namespace

class tst_EfdImporter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void declaration_data()
    {
        QTest::addColumn<QByteArray>("efd");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("properties");
        QTest::addColumn<QStringList>("units");
        QTest::addColumn<QJsonObject>("expected");

        const QString none;
        const QString own = QStringLiteral("0");
        const QStringList noUnits;
        const QJsonObject cleanDeclaration = cleanObject();
        QTest::newRow("utf-8, CR LF") << clean() << none << own << noUnits << cleanDeclaration;
        QTest::newRow("latin-1") << latin1() << none << own << noUnits << cleanDeclaration;
        // The UTF-8 byte order mark before the file must be skipped, not read as part of |0000|.
        QTest::newRow("utf-8 with its mark") << QByteArray("\xEF\xBB\xBF") + EfdFixtures::clean()
                                             << none << own << noUnits << cleanDeclaration;
        QTest::newRow("LF only, no break after |9999|")
            << EfdFixtures::clean().replace("\r\n", "\n").chopped(1) << none << own << noUnits
            << cleanDeclaration;
        QTest::newRow("blank lines") << with(
            "|0001|0|\r\n", "\r\n|0001|0|\r\n  \r\n\r\n", with("|H001|0|\r\n", "|H001|0|\n\n"))
                                     << none << own << noUnits << cleanDeclaration;
        // Bytes that are no UTF-8 after |9999| do not make a UTF-8 file Latin-1.
        QTest::newRow("signature after |9999|")
            << EfdFixtures::clean() + QByteArray("SBRCAAEPDR\xE9\xFF\x80\x01\x02|0000|\r\n", 19)
            << none << own << noUnits << cleanDeclaration;
        QTest::newRow("latin-1 with a signature")
            << latin1() + QByteArray("\xC3\xA9\xE9\x00\x01", 5) << none << own << noUnits
            << cleanDeclaration;
        // An H010 that ends at IND_PROP, without the fields after it, still reads the same.
        QTest::newRow("older H010 ending at IND_PROP") << with("|24,06|0||||24,06|",
            "|24,06|0|") << none << own << noUnits << cleanDeclaration;
        // Choosing the MOT_INV 02 inventory by its date gives what choosing none gives.
        QTest::newRow("chosen date of the 02 inventory")
            << clean() << QStringLiteral("31/01/2025") << own << noUnits << cleanDeclaration;

        // With IND_PROP 1 also kept, a fifth item A1 of 1,000 at 5,00 comes in with 0,90 of tax
        // (18%), and ICMSDevido rises by that 0,90 to 12,42.
        QTest::newRow("IND_PROP 0 and 1")
            << clean() << none << QStringLiteral("0,1") << noUnits
            << cleanWith([](QJsonObject &o, QJsonArray &items) {
                   QJsonObject a1 = items.at(0).toObject();
                   a1.insert(QStringLiteral("Quantidade"), QStringLiteral("1,000"));
                   a1.insert(QStringLiteral("Unitario"), QStringLiteral("5,00"));
                   a1.insert(QStringLiteral("Total"), QStringLiteral("5,00"));
                   a1.insert(QStringLiteral("Imposto"), QStringLiteral("0,90"));
                   items.insert(3, a1);
                   o.insert(QStringLiteral("ICMSDevido"), QStringLiteral("12,42"));
                   o.insert(QStringLiteral("ICMSRecolher"), QStringLiteral("12,42"));
               });
        // The year-end inventory holds only A1: 100,000 at 10,00 is 1.000,00, written with a
        // thousands dot in the declaration though the file has 1000,00, and 18% of it gives 180,00
        // of tax, which is also all the ICMS due.
        QTest::newRow("year-end inventory by its date")
            << clean() << QStringLiteral("31/12/2024") << own << noUnits
            << cleanWith([](QJsonObject &o, QJsonArray &items) {
                   QJsonObject a1 = items.at(0).toObject();
                   a1.insert(QStringLiteral("Quantidade"), QStringLiteral("100,000"));
                   a1.insert(QStringLiteral("Unitario"), QStringLiteral("10,00"));
                   a1.insert(QStringLiteral("Total"), QStringLiteral("1.000,00"));
                   a1.insert(QStringLiteral("Imposto"), QStringLiteral("180,00"));
                   items = QJsonArray { a1 };
                   o.insert(QStringLiteral("Data"), QStringLiteral("31/12/2024"));
                   o.insert(QStringLiteral("ICMSDevido"), QStringLiteral("180,00"));
                   o.insert(QStringLiteral("ICMSRecolher"), QStringLiteral("180,00"));
               });
        // Two inventories of one date: the one with MOT_INV 02.
        QTest::newRow("two of the chosen date")
            << with("|H005|31122024|1000,00|01|", "|H005|31012025|1000,00|01|")
            << QStringLiteral("31/01/2025") << own << noUnits << cleanDeclaration;
        // The mapped form is used exactly as given, lower case included, on D4, item index 3.
        QTest::newRow("a unit of 6 characters mapped")
            << with("|H010|D4|UN|", "|H010|D4|FRASCO|") << none << own
            << QStringList { QStringLiteral("FRASCO=Fr") }
            << cleanWith([](QJsonObject &, QJsonArray &items) {
                   items.replace(3, itemWith(items, 3, QStringLiteral("Unidade"), "Fr"));
               });
        // The rate is the tax over the base in both forms: 5,58 / 31,00 and 1,86 / 10,333333 both
        // give 18%, so the declaration is unchanged.
        QTest::newRow("H020 with unit values gives the same rate") << with("|H020|060|31,00|5,58|",
            "|H020|060|10,333333|1,86|") << none << own << noUnits << cleanDeclaration;
        // Without H020 and with ALIQ_ICMS zero, B2 gets a 0,00 rate and no tax, and the ICMS due
        // falls by B2's 5,58 to 5,94.
        QTest::newRow("no H020 and ALIQ_ICMS zero") << with("|H020|060|31,00|5,58|\r\n",
            "") << none << own << noUnits << cleanWith([](QJsonObject &o, QJsonArray &items) {
            QJsonObject b2 = items.at(1).toObject();
            b2.insert(QStringLiteral("PerICMS"), QStringLiteral("0,00"));
            b2.insert(QStringLiteral("Imposto"), QStringLiteral("0,00"));
            items.replace(1, b2);
            o.insert(QStringLiteral("ICMSDevido"), QStringLiteral("5,94"));
            o.insert(QStringLiteral("ICMSRecolher"), QStringLiteral("5,94"));
        });
        QTest::newRow("a firm with a CPF")
            << with("|12345678000195||SP|", "||12345678909|SP|") << none << own << noUnits
            << cleanWith([](QJsonObject &o, QJsonArray &) {
                   // An emptied CNPJ field shows its default, as when the clerk clears it.
                   o.insert(QStringLiteral("CNPJ"), QStringLiteral("0"));
               });
    }

    // The error is compared first so that a failed import shows its message, not just a JSON
    // difference.
    void declaration()
    {
        QFETCH(QByteArray, efd);
        QFETCH(QString, date);
        QFETCH(QString, properties);
        QFETCH(QStringList, units);
        QFETCH(QJsonObject, expected);
        const Imported imported = import(efd, { date, properties, units });
        QCOMPARE(imported.error, QString());
        QCOMPARE(imported.json, expected);
    }

    void errors_data()
    {
        QTest::addColumn<QByteArray>("efd");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("error");

        const QString none;
        // The number rule's wording, repeated in every error row for a decimal field.
        const QString number = QStringLiteral("um número com vírgula decimal e sem pontos "
                                              "(1234,56), de até 14 dígitos antes da vírgula");
        // The file is cut just before |H990|, so the reader reaches its end without |9999|.
        QTest::newRow("cut short") << clean().left(clean().indexOf("|H990|")) << none
                                   << Heading1
                + QStringLiteral(
                    "Linha 21: o arquivo termina sem o registro |9999|: está incompleto.");
        QTest::newRow("a code without its 0200") << with("|H010|D4|", "|H010|Z9|") << none
                                                 << Heading1
                + QStringLiteral(
                    "Linha 19: o código \"Z9\" não tem registro 0200 (descrição do item).");
        QTest::newRow("a unit of 6 characters without its mapping")
            << with("|H010|D4|UN|", "|H010|D4|FRASCO|") << none
            << Heading1
                + QStringLiteral("Linha 19: a unidade \"FRASCO\" (1 item) tem mais de 3 "
                                 "caracteres: indique a forma de até 3 caracteres que a "
                                 "declaração usará.");
        // A CSV is refused at its first record.
        QTest::newRow("not an EFD") << QByteArray("Codigo;Descricao\r\nA1;a\r\n") << none
                                    << Heading1
                + QStringLiteral("Linha 1: o primeiro registro deve ser |0000|: este não é um "
                                 "arquivo da EFD ICMS/IPI.");
        QTest::newRow("empty") << QByteArray("\r\n\r\n") << none
                               << Heading1 + QStringLiteral("Linha 1: o arquivo está vazio.");
        // Five edits nested in one fixture, each breaking a field. The message counts 5 errors and
        // lists them by line (3, 11, 13, 14, 19), not in the order the edits were made.
        QTest::newRow("every error, in line order")
            << with("|H010|D4|UN|2,000|", "|H010|Z9|UN|2.000|",
                   with("|H020|060|25,00|4,50|", "|H020|060|25,00|x|",
                       with("|B2|PCT|3,000|10,333333|31,00|0|", "|B2|PCT|3,000|10,333333|31,00||",
                           with("|H005|31012025|", "|H005|31132025|",
                               with("|18,00|1701990|", "|18.00|1701990|")))))
            << none
            << QStringLiteral("O arquivo EFD tem 5 erros e não foi importado:\r"
                              "Linha 3: campo ALIQ_ICMS, valor \"18.00\": esperado ")
                + number
                + QStringLiteral(".\rLinha 11: campo DT_INV, valor \"31132025\": esperado uma "
                                 "data DDMMAAAA.\rLinha 13: campo VL_ICMS, valor \"x\": "
                                 "esperado ")
                + number
                + QStringLiteral(" e até 6 depois dela.\rLinha 14: campo IND_PROP, valor \"\": "
                                 "esperado 0, 1 ou 2.\rLinha 19: campo QTD, valor \"2.000\": "
                                 "esperado ")
                + number + u'.';
    }

    void errors()
    {
        QFETCH(QByteArray, efd);
        QFETCH(QString, date);
        QFETCH(QString, error);
        // Properties "0" and no unit map, so only the file and the date decide the error.
        const Imported imported = import(efd, { date, QStringLiteral("0"), {} });
        QCOMPARE(imported.error, error);
    }

    void inventoryChoice_data()
    {
        QTest::addColumn<QByteArray>("efd");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("error");

        QTest::newRow("no MOT_INV 02, no date")
            << with("|92,06|02|", "|92,06|03|") << QString()
            << QStringLiteral("Nenhum inventário do arquivo tem MOT_INV 02 (mudança na forma de "
                              "tributação da mercadoria): escolha um deles pela data.")
                + QString(listing()).replace(
                    QStringLiteral("motivo 02"), QStringLiteral("motivo 03"));
        // Two inventories with MOT_INV 02 are as ambiguous as none.
        QTest::newRow("two with MOT_INV 02")
            << with("|1000,00|01|", "|1000,00|02|") << QString()
            << QStringLiteral("Há 2 inventários com MOT_INV 02: escolha um deles pela data.")
                + QString(listing()).replace(
                    QStringLiteral("motivo 01"), QStringLiteral("motivo 02"));
        QTest::newRow("a date that no inventory has")
            << clean() << QStringLiteral("30/06/2025")
            << QStringLiteral("Nenhum inventário do arquivo tem a data 30/06/2025.") + listing();
        // The file is cut before its first H005 and closed with a |9999| record, so it is complete
        // but has no inventory.
        QTest::newRow("no H005") << clean().left(clean().indexOf("|H005|")) + "|9999|1|\r\n"
                                 << QString()
                                 << QStringLiteral("O arquivo não tem inventário (registro H005).");
        // A single year-end inventory is not taken without its date.
        QTest::newRow("a single year-end inventory")
            << clean().left(clean().indexOf("|H005|31012025|")) + "|9999|1|\r\n"
            << QString()
            << QStringLiteral("Nenhum inventário do arquivo tem MOT_INV 02 (mudança na forma de "
                              "tributação da mercadoria): escolha um deles pela data."
                              "\rInventários do arquivo:"
                              "\r  31/12/2024, motivo 01, valor 1000,00, 1 item (linha 9)");
    }

    void inventoryChoice()
    {
        QFETCH(QByteArray, efd);
        QFETCH(QString, date);
        QFETCH(QString, error);
        // Each case must fail, and with exactly this text.
        QCOMPARE(import(efd, { date, QStringLiteral("0"), {} }).error, error);
    }

    void summary_data()
    {
        QTest::addColumn<QByteArray>("efd");
        QTest::addColumn<QString>("properties");
        QTest::addColumn<QString>("summary");

        // With properties "0", four items come in and two are left out, and the items' total
        // matches VL_INV.
        QTest::newRow("equal, two left out")
            << clean() << QStringLiteral("0")
            << QStringLiteral("4 itens importados do inventário de 31/01/2025 (MOT_INV 02).\r"
                              "2 itens deixados de fora pela propriedade (IND_PROP).\r"
                              "O valor do inventário (VL_INV 92,06) é igual ao total da "
                              "declaração.");
        // The difference is VL_INV minus the declaration's total: 97,06 − 92,06 = 5,00.
        QTest::newRow("different")
            << with("|92,06|02|", "|97,06|02|") << QStringLiteral("0")
            << QStringLiteral("4 itens importados do inventário de 31/01/2025 (MOT_INV 02).\r"
                              "2 itens deixados de fora pela propriedade (IND_PROP).\r"
                              "O valor do inventário (VL_INV 97,06) difere do total da "
                              "declaração (92,06): diferença de 5,00.");
        // With "0,1" five items total 97,06, so the difference is 92,06 − 97,06 = −5,00, and a
        // CPF-only declarant adds a line about the empty CNPJ.
        QTest::newRow("a CPF")
            << with("|12345678000195||SP|", "||12345678909|SP|") << QStringLiteral("0,1")
            << QStringLiteral("5 itens importados do inventário de 31/01/2025 (MOT_INV 02).\r"
                              "1 item deixado de fora pela propriedade (IND_PROP).\r"
                              "O valor do inventário (VL_INV 92,06) difere do total da "
                              "declaração (97,06): diferença de -5,00.\r"
                              "O declarante é identificado pelo CPF 12345678909, sem CNPJ: o "
                              "campo CNPJ ficou vazio e deve ser preenchido antes da gravação.");
    }

    void summary()
    {
        QFETCH(QByteArray, efd);
        QFETCH(QString, properties);
        QFETCH(QString, summary);
        const Imported imported = import(efd, { QString(), properties, {} });
        QCOMPARE(imported.error, QString());
        QCOMPARE(imported.summary, summary);
    }

    /// Cancelled as the grid fills: an empty summary, and the window as it was.
    void cancelledLeavesTheWindowAsItWas()
    {
        RecordingHostServices host;
        QTemporaryDir dir;
        Cat44WindowModel window(host, dir.path());
        window.txtNome().setText(QStringLiteral("Antes"));
        // A name and a grid cell are set first so that a half-applied import would show against
        // the snapshot.
        window.Grade().setTextMatrix(1, 0, QStringLiteral("KEEP"));
        const StockDeclaration before = window.declaration();
        EfdInventory inventory = EfdInventory::read(clean(), {});
        qint64 reports = 0;
        qint64 rows = 0;
        const Result<QString> cancelled
            = EfdImporter::apply(window, inventory, [&](qint64 done, qint64 total) {
                  ++reports;
                  rows = total;
                  return done > 0;
              });
        QCOMPARE(rows, 4);
        // A cancel is not an error: the Result succeeds with an empty summary, and only one report
        // was made.
        QVERIFY(cancelled.ok());
        QCOMPARE(cancelled.value(), QString());
        QCOMPARE(reports, 1);
        QCOMPARE(window.declaration(), before);

        // The same inventory can be applied after the cancelled run, and it then fills the window
        // as a fresh import would.
        const Result<QString> done
            = EfdImporter::apply(window, inventory, [](qint64, qint64) { return true; });
        QVERIFY(!done.value().isEmpty());
        QCOMPARE(DeclarationJson::toJson(window.declaration()), cleanObject());
    }

    /// The ICMS to pay is worked out once, from the Saldo credor the import puts: never from
    /// the one the window held before, whose difference may not even fit the money range.
    void icmsToPayFromTheImportsOwnSaldoCredor()
    {
        RecordingHostServices host;
        QTemporaryDir dir;
        Cat44WindowModel window(host, dir.path());
        // A large negative Saldo credor is set before the import; the result must still be the
        // clean declaration, with no message box.
        window.txtSaldoCredor().setText(QStringLiteral("-922337203685477"));
        EfdInventory inventory = EfdInventory::read(clean(), {});
        const Result<QString> done = EfdImporter::apply(window, inventory);
        QVERIFY(done.ok());
        QCOMPARE(host.messages, QStringList());
        QCOMPARE(DeclarationJson::toJson(window.declaration()), cleanObject());
    }
};

// QTEST_GUILESS_MAIN makes a QCoreApplication, not a QApplication, for these tests.
QTEST_GUILESS_MAIN(tst_EfdImporter)
#include "tst_efdimporter.moc"
