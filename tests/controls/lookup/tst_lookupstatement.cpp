/*
 * Tests OrvBusca1Model with no window. MontaSQL turns a template into a LookupStatement: markers
 * #TABELA, #NOMEID and #CAMPOLISTA are expanded, #1 stands for the name text, #2 for the code, and
 * #(control) or #(control.Property) is looked up through a LookupControlResolver. In the rows
 * shown, the text is upper-cased, each placeholder or reference becomes ?, and its value is bound
 * in order; a quoted literal holding any placeholder is bound as one value. Further slots check
 * the property defaults, setId, quote-key substitution and Conectar with no connection.
 */
#include "LookupTestDoubles.h"
#include "OrvBusca1Model.h"
#include "RecordingHostServices.h"

#include <QtTest>

// Building the lookup statements: the SQL text keeps only what the template says, every value
// from a box or another control is bound.
class tst_LookupStatement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void build_data()
    {
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<QString>("nameText");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariantList>("values");

        // The model's default templates, the same texts defaults() checks.
        const QString list = OrvBusca1Model::defaultListaSQL();
        const QString byId = OrvBusca1Model::defaultSQLID();
        // The name text "cafe" is upper-cased, and the template's '#1%' literal is bound whole as
        // "CAFE%".
        QTest::newRow("name search")
            << list << "cafe"
            << ""
            << "SELECT DESCRICAO, CODIGO FROM PRODUTOS WHERE DESCRICAO LIKE ? ORDER BY DESCRICAO"
            << QVariantList { "CAFE%" };
        // The code "12" is bound as text in place of #2, without the template's quotes.
        QTest::newRow("code search")
            << byId << "cafe"
            << "12"
            << "SELECT DESCRICAO, CODIGO FROM PRODUTOS WHERE CODIGO = ?" << QVariantList { "12" };
        // An empty name binds "%", so every row matches.
        QTest::newRow("list all")
            << list << ""
            << ""
            << "SELECT DESCRICAO, CODIGO FROM PRODUTOS WHERE DESCRICAO LIKE ? ORDER BY DESCRICAO"
            << QVariantList { "%" };
        // A name starting with % keeps it, and the template adds the trailing one: "%pão" becomes
        // "%PÃO%".
        QTest::newRow("word inside the name") << list << "%pão"
                                              << ""
                                              << "SELECT DESCRICAO, CODIGO FROM PRODUTOS WHERE "
                                                 "DESCRICAO LIKE ? ORDER BY DESCRICAO"
                                              << QVariantList { "%PÃO%" };
        // Marker names are recognized in any case.
        QTest::newRow("markers in any case")
            << "select #nomeid, #CampoLista from #Tabela"
            << ""
            << ""
            << "SELECT CODIGO, DESCRICAO FROM PRODUTOS" << QVariantList {};
        // The quoted literal '#2' is replaced as a whole, so its quotes leave the SQL text, and
        // the code "a1" is bound upper-cased.
        QTest::newRow("text code quoted by the template")
            << "select * from #TABELA where #NOMEID = '#2'"
            << ""
            << "a1"
            << "SELECT * FROM PRODUTOS WHERE CODIGO = ?" << QVariantList { "A1" };
        // Both placeholders fill the same literal, which becomes a single bound value, "AB-CD".
        QTest::newRow("several placeholders in one literal")
            << "select * from t where x like '#1-#2'"
            << "ab"
            << "cd"
            << "SELECT * FROM T WHERE X LIKE ?" << QVariantList { "AB-CD" };
        // Each occurrence of #2 gets its own ? and its own bound value.
        QTest::newRow("every occurrence")
            << "select * from t where a = #2 or b = #2"
            << ""
            << "7"
            << "SELECT * FROM T WHERE A = ? OR B = ?" << QVariantList { "7", "7" };
        // A literal holding no placeholder stays in the text, with its doubled quote, and is only
        // upper-cased.
        QTest::newRow("literal without placeholder stays")
            << "select * from t where d <> 'x''y' and c = #2"
            << ""
            << "1"
            << "SELECT * FROM T WHERE D <> 'X''Y' AND C = ?" << QVariantList { "1" };
        // Inside a bound literal the doubled quote collapses to one: 'd''agua #1%' with "x" binds
        // "D'AGUA X%".
        QTest::newRow("doubled quote in a bound literal")
            << "select * from t where d like 'd''agua #1%'"
            << "x"
            << ""
            << "SELECT * FROM T WHERE D LIKE ?" << QVariantList { "D'AGUA X%" };
        // Double quotes also delimit a literal that can be bound.
        QTest::newRow("double-quoted literal")
            << "select * from t where d = \"#1\""
            << "a"
            << ""
            << "SELECT * FROM T WHERE D = ?" << QVariantList { "A" };
        // Markers inside a bound literal are expanded too: '#tabela #1' with "a" binds "PRODUTOS
        // A".
        QTest::newRow("marker inside a bound literal")
            << "select * from t where d = '#tabela #1'"
            << "a"
            << ""
            << "SELECT * FROM T WHERE D = ?" << QVariantList { "PRODUTOS A" };
        // Values are data: quotes, markers and placeholders inside them change nothing.
        QTest::newRow("quote in the name")
            << list << "X' OR '1'='1"
            << ""
            << "SELECT DESCRICAO, CODIGO FROM PRODUTOS WHERE DESCRICAO LIKE ? ORDER BY "
               "DESCRICAO"
            << QVariantList { "X' OR '1'='1%" };
        // The whole code is one bound value, upper-cased, and the SQL text stays the template's.
        QTest::newRow("statement in the code")
            << byId << ""
            << "1; DROP TABLE produto; --"
            << "SELECT DESCRICAO, CODIGO FROM PRODUTOS WHERE CODIGO = ?"
            << QVariantList { "1; DROP TABLE PRODUTO; --" };
        // Markers and references typed into the name are not expanded; the name, upper-cased and
        // with "%" appended, is the only value.
        QTest::newRow("placeholders in the name")
            << list << "#2 #(txtGrupo.Text) #tabela #("
            << "9"
            << "SELECT DESCRICAO, CODIGO FROM PRODUTOS WHERE DESCRICAO LIKE ? ORDER BY DESCRICAO"
            << QVariantList { "#2 #(TXTGRUPO.TEXT) #TABELA #(%" };
        // References to other controls.
        QTest::newRow("default value") << "select * from t where g = #(txtGrupo)"
                                       << ""
                                       << ""
                                       << "SELECT * FROM T WHERE G = ?" << QVariantList { "12" };
        // The property suffix is matched in any case: ".text" reads the resolver's
        // "txtGrupo.Text".
        QTest::newRow("suffix in any case")
            << "select * from t where g = #(txtGrupo.text)"
            << ""
            << ""
            << "SELECT * FROM T WHERE G = ?" << QVariantList { "GRÃOS" };
        // The five suffixes are read as Id, Value, Caption, Valor and Tag; "a.ID" finds the key
        // "a.Id". The double 1.5 is bound as "1,5".
        QTest::newRow("every suffix")
            << "select #(a.ID), #(a.Value), #(a.Caption), #(a.Valor), #(a.Tag)"
            << ""
            << ""
            << "SELECT ?, ?, ?, ?, ?" << QVariantList { "I", "V", "C", "1,5", "T" };
        // A reference inside a literal makes the literal bound, like a placeholder does.
        QTest::newRow("reference inside a literal")
            << "select * from t where g like '#(txtGrupo.Text)%'"
            << ""
            << ""
            << "SELECT * FROM T WHERE G LIKE ?" << QVariantList { "GRÃOS%" };
        // Without its ")" a reference is read but replaces nothing: it stays as written.
        QTest::newRow("reference to the end")
            << "select * from t where g = #(txtGrupo.Text"
            << ""
            << ""
            << "SELECT * FROM T WHERE G = #(TXTGRUPO.TEXT" << QVariantList {};
        // The closed reference is bound; the unclosed one after it stays as text.
        QTest::newRow("reference to the end after a closed one")
            << "select * from t where g = #(txtGrupo.Text) or h = #(txtGrupo.Text"
            << ""
            << ""
            << "SELECT * FROM T WHERE G = ? OR H = #(TXTGRUPO.TEXT" << QVariantList { "GRÃOS" };
        // A blank reference ends the expansion: what follows stays as written, no upper case.
        QTest::newRow("blank reference")
            << "select #nomeid from t where a = #(txtGrupo.Text) and b = #( ) and c = #(nada.Text) "
               "and d = #1"
            << "x"
            << ""
            << "select #nomeid from t where a = ? and b = #( ) and c = #(nada.Text) and d = ?"
            << QVariantList { "grãos", "x" };
        // A template that ends right after "#(" comes back unchanged, not even upper-cased. In the
        // blank reference row above, no marker is expanded and the case is kept, yet the earlier
        // reference and #1 are still bound.
        QTest::newRow("empty reference") << "select #("
                                         << ""
                                         << ""
                                         << "select #(" << QVariantList {};
    }
    // The resolver gives txtGrupo the default 12 and the properties used by the rows. The table
    // and list field are set so the markers have values, and the name box gets the row's name
    // text.
    void build()
    {
        QFETCH(QString, templateText);
        QFETCH(QString, nameText);
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(QVariantList, values);

        RecordingHostServices host;
        TableControlResolver resolver;
        resolver.defaults.insert(QStringLiteral("txtGrupo"), 12);
        resolver.properties.insert(QStringLiteral("txtGrupo.Text"), QStringLiteral("grãos"));
        resolver.properties.insert(QStringLiteral("a.Id"), QStringLiteral("i"));
        resolver.properties.insert(QStringLiteral("a.Value"), QStringLiteral("v"));
        resolver.properties.insert(QStringLiteral("a.Caption"), QStringLiteral("c"));
        resolver.properties.insert(QStringLiteral("a.Valor"), 1.5);
        resolver.properties.insert(QStringLiteral("a.Tag"), QStringLiteral("t"));
        OrvBusca1Model field(host);
        field.setControlResolver(&resolver);
        field.setTabela(QStringLiteral("Produtos"));
        field.setQor_CampoLista(QStringLiteral("Descricao"));
        field.setText(nameText);

        const Result<LookupStatement> statement = field.MontaSQL(templateText, code);
        QVERIFY2(statement.ok(), qPrintable(statement.message()));
        QCOMPARE(statement->text, text);
        QCOMPARE(statement->values, values);
        // Every row keeps one bound value per ? in the text; no template here has a ? of its own.
        QCOMPARE(statement->text.count(QLatin1Char('?')), statement->values.size());
    }

    // In each row the statement fails and names the reference as written. The causes are a control
    // or default the resolver lacks, an unknown suffix, a second dot, or no resolver at all. An
    // unclosed reference is still resolved and fails when its control is missing.
    void badReference_data()
    {
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<bool>("withResolver");
        QTest::addColumn<QString>("named");
        QTest::newRow("missing control")
            << "select * from t where g = #(txtNada.Text)" << true << "#(txtNada.Text)";
        QTest::newRow("missing default")
            << "select * from t where g = #(txtNada)" << true << "#(txtNada)";
        QTest::newRow("unknown suffix")
            << "select * from t where g = #(txtGrupo.Cor)" << true << "#(txtGrupo.Cor)";
        QTest::newRow("missing control without its parenthesis")
            << "select * from t where g = #(txtNada.Text" << true << "#(txtNada.Text";
        QTest::newRow("two dots") << "select * from t where g = #(txtGrupo.Text.X)" << true
                                  << "#(txtGrupo.Text.X)";
        QTest::newRow("no resolver")
            << "select * from t where g = #(txtGrupo.Text)" << false << "#(txtGrupo.Text)";
    }
    void badReference()
    {
        QFETCH(QString, templateText);
        QFETCH(bool, withResolver);
        QFETCH(QString, named);
        RecordingHostServices host;
        TableControlResolver resolver;
        resolver.properties.insert(QStringLiteral("txtGrupo.Text"), QStringLiteral("x"));
        OrvBusca1Model field(host);
        if (withResolver)
            field.setControlResolver(&resolver);
        const Result<LookupStatement> statement = field.MontaSQL(templateText, QString());
        QVERIFY(!statement.ok());
        QVERIFY2(statement.message().contains(named), qPrintable(statement.message()));
        // The failure's source is the reference text itself, not just part of the message.
        QCOMPARE(statement.failure().source, named);
    }

    // A fresh model before any setter is called.
    void defaults()
    {
        RecordingHostServices host;
        OrvBusca1Model field(host);
        QCOMPARE(field.Tabela(), QStringLiteral("Tabela"));
        QCOMPARE(field.Qor_NomeID(), QStringLiteral("Codigo"));
        QCOMPARE(field.Qor_CampoLista(), QStringLiteral("Nome"));
        QCOMPARE(field.Qor_Lista_SQL(),
            QStringLiteral("Select #CAMPOLISTA, #NOMEID from #TABELA where #CAMPOLISTA "
                           "like '#1%' order by #CAMPOLISTA"));
        QCOMPARE(field.Qor_SQLID(),
            QStringLiteral("Select #CAMPOLISTA, #NOMEID from #TABELA where #NOMEID = #2"));
        // Column 1 holds the id and column 0 the display field, matching the default templates,
        // which select #CAMPOLISTA first and #NOMEID second.
        QCOMPARE(field.Qor_Lista_ColID(), 1);
        QCOMPARE(field.Qor_Lista_ColCampo(), 0);
        QVERIFY(field.AutoSelecao());
        QVERIFY(field.EnterToTab());
        QVERIFY(field.Qor_ExibirBrowse());
        QVERIFY(!field.Qor_AceitaApostrofe());
        QVERIFY(!field.Qor_AceitaAspas());
        QCOMPARE(field.Qor_SubApostrofe(), QStringLiteral("`"));
        QCOMPARE(field.Qor_SubAspas(), QStringLiteral("`"));
        QVERIFY(!field.Id().isValid());
        QVERIFY(!field.NotFound());
        QCOMPARE(field.listAllFlag(), QStringLiteral("0"));
    }

    // Text is kept as given, blanks included. Text that is only blanks gives an invalid id and an
    // empty code box. A number shows as its text. An invalid value or Null gives an empty code
    // box, with Null kept as the id.
    void idAssignment_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("id");
        QTest::addColumn<QString>("codeText");
        QTest::newRow("text") << QVariant("12") << QVariant("12") << "12";
        QTest::newRow("text with blanks kept") << QVariant(" 12 ") << QVariant(" 12 ") << " 12 ";
        QTest::newRow("blank") << QVariant("   ") << QVariant() << "";
        QTest::newRow("number") << QVariant(7) << QVariant(7) << "7";
        QTest::newRow("empty") << QVariant() << QVariant() << "";
        QTest::newRow("null") << Recordset::Null() << Recordset::Null() << "";
    }
    void idAssignment()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, id);
        QFETCH(QString, codeText);
        RecordingHostServices host;
        OrvBusca1Model field(host);
        QSignalSpy reports(&field, &OrvBusca1Model::PropertyChanged);
        // The code text is set first so the row shows setId always rewrites it. The spy already
        // runs here, and the count of 1 shows setCodeText reports no property change.
        field.setCodeText(QStringLiteral("old"));
        field.setId(value);
        QCOMPARE(field.Id(), id);
        QCOMPARE(field.codeText(), codeText);
        // Each setId reports exactly one change, under the name "ID".
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.at(0).at(0).toString(), QStringLiteral("ID"));
    }

    // An apostrophe or double quote that is not accepted is replaced by the first character of its
    // substitute, and `replaced` is set. An empty substitute gives 0 with `replaced` true.
    // Accepted quotes and other keys pass unchanged with `replaced` false.
    void quoteSubstitution_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("acceptApostrophe");
        QTest::addColumn<bool>("acceptQuotes");
        QTest::addColumn<QString>("substitute");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("substituted");
        QTest::newRow("apostrophe") << int('\'') << false << false << "`" << int('`') << true;
        QTest::newRow("double quote") << int('"') << false << false << "`" << int('`') << true;
        QTest::newRow("apostrophe accepted")
            << int('\'') << true << false << "`" << int('\'') << false;
        QTest::newRow("double quote accepted")
            << int('"') << false << true << "`" << int('"') << false;
        QTest::newRow("first character only")
            << int('\'') << false << false << "´x" << int(u'´') << true;
        QTest::newRow("no substitute drops the key")
            << int('"') << false << false << "" << 0 << true;
        QTest::newRow("other key") << int('a') << false << false << "`" << int('a') << false;
    }
    void quoteSubstitution()
    {
        QFETCH(int, key);
        QFETCH(bool, acceptApostrophe);
        QFETCH(bool, acceptQuotes);
        QFETCH(QString, substitute);
        QFETCH(int, result);
        QFETCH(bool, substituted);
        RecordingHostServices host;
        OrvBusca1Model field(host);
        field.setQor_AceitaApostrofe(acceptApostrophe);
        field.setQor_AceitaAspas(acceptQuotes);
        field.setQor_SubApostrofe(substitute);
        field.setQor_SubAspas(substitute);
        bool replaced = false;
        QCOMPARE(field.substituteQuote(key, &replaced), result);
        QCOMPARE(replaced, substituted);
    }

    // An invalid connection is refused with the host message, and the model keeps no valid
    // connection.
    void conectarRefusesNoConnection()
    {
        RecordingHostServices host;
        OrvBusca1Model field(host);
        field.Conectar(QSqlDatabase());
        QCOMPARE(host.messages, QStringList { QStringLiteral("Falha na conexão do QorBusca!") });
        QVERIFY(!field.connection().isValid());
    }
};

// The model tests need no GUI application; the .moc include is needed for the Q_OBJECT class
// declared in this file.
QTEST_GUILESS_MAIN(tst_LookupStatement)
#include "tst_lookupstatement.moc"
