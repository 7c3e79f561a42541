#include "DeclarationJson.h"
#include "DeclarationJsonWriter.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QTest>
#include <QTextStream>

namespace {

/// A declaration whose texts are `text` in every field and in every cell of `items` rows.
StockDeclaration declarationOf(const QString &text, int items)
{
    StockDeclaration declaration;
    for (StockField field : StockFields)
        declaration.setText(field, text);
    std::array<QStringView, StockColumnCount> cells;
    cells.fill(text);
    for (int i = 0; i < items; ++i)
        declaration.items.append(StockItem(cells));
    return declaration;
}

/// What the writer prints for the declaration: to a device when `device`, else to a string.
QByteArray written(
    const StockDeclaration &declaration, DeclarationJsonWriter::Escaping escaping, bool device)
{
    QBuffer buffer;
    QString text;
    buffer.open(QIODevice::WriteOnly);
    QTextStream out(&text);
    if (device)
        out.setDevice(&buffer);
    DeclarationJsonWriter json(out, escaping);
    DeclarationJsonWriter::FieldTexts fields;
    for (StockField field : StockFields)
        fields[std::size_t(field)] = declaration.text(field);
    json.begin(fields);
    for (const StockItem &item : declaration.items) {
        DeclarationJsonWriter::ItemTexts cells;
        for (StockColumn column : StockColumns)
            cells[std::size_t(column)] = item.view(column);
        json.item(cells);
    }
    json.end();
    return device ? buffer.data() : text.toUtf8();
}

} // namespace

/// The writer's UTF-8, built by hand, against QJsonDocument's: the same bytes for every kind
/// of character, whether it goes to a device in large blocks or to a string.
class tst_DeclarationJsonWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void asQJsonDocument_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("items");
        QTest::newRow("plain") << QString("Açúcar 1.234,56") << 2;
        QTest::newRow("quotes, backslash, controls")
            << QString("\"a\" \\ / \b\f\n\r\t") + QChar(0x01) + QChar(0x1F) << 1;
        QTest::newRow("DEL, C1, separators, BOM, noncharacters") << QString(QChar(0x7F))
                + QChar(0x85) + QChar(0x2028) + QChar(0x2029) + QChar(0xFEFF) + QChar(0xFFFE)
                + QChar(0xFFFF) << 1;
        QTest::newRow("two, three and four bytes")
            << QString::fromUtf8("º € \xF0\x9F\x98\x80 \xE4\xB8\xAD") << 1;
        QTest::newRow("surrogates without their pair")
            << QString(QChar(0xD800)) + "x" + QChar(0xDC00) + QChar(0xDBFF) << 1;
        QTest::newRow("no item") << QString("x") << 0;
        // Many times the writer's block: the blocks join without a seam.
        QTest::newRow("several blocks")
            << QString::fromUtf8("Descrição \xF0\x9F\x98\x80 ") << 20000;
    }
    void asQJsonDocument()
    {
        QFETCH(QString, text);
        QFETCH(int, items);
        const StockDeclaration declaration = declarationOf(text, items);
        const QByteArray expected
            = QJsonDocument(DeclarationJson::toJson(declaration)).toJson(QJsonDocument::Indented);
        constexpr auto escaping = DeclarationJsonWriter::Escaping::AsQJsonDocument;
        // QJsonDocument prints the default row for a declaration without items.
        if (items > 0)
            QCOMPARE(written(declaration, escaping, true), expected);
        QCOMPARE(written(declaration, escaping, true), written(declaration, escaping, false));
    }

    void forReadersEscapesWhatReadersDrop_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("json"); // the text as the writer prints it
        QTest::newRow("DEL and C1")
            << QString("a") + QChar(0x7F) + QChar(0x9F) << QByteArray("\"a\\u007f\\u009f\"");
        QTest::newRow("line and paragraph separators")
            << QString(QChar(0x2028)) + QChar(0x2029) << QByteArray("\"\\u2028\\u2029\"");
        QTest::newRow("byte order mark and noncharacters") << QString(QChar(0xFEFF)) + QChar(0xFFFE)
                + QChar(0xFFFF) << QByteArray("\"\\ufeff\\ufffe\\uffff\"");
        QTest::newRow("surrogates without their pair")
            << QString(QChar(0xD800)) + "x" + QChar(0xDC00) << QByteArray("\"\\ud800x\\udc00\"");
        QTest::newRow("a pair stays a character")
            << QString::fromUtf8("\xF0\x9F\x98\x80") << QByteArray("\"\xF0\x9F\x98\x80\"");
        QTest::newRow("accents as UTF-8") << QString("ção") << QByteArray("\"\xC3\xA7\xC3\xA3o\"");
    }
    void forReadersEscapesWhatReadersDrop()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, json);
        const QByteArray out
            = written(declarationOf(text, 1), DeclarationJsonWriter::Escaping::ForReaders, true);
        QVERIFY2(out.contains("\"Codigo\": " + json + ",\n"), out.constData());
        QVERIFY(QJsonDocument::fromJson(out).isObject());
    }
};

QTEST_APPLESS_MAIN(tst_DeclarationJsonWriter)
#include "tst_declarationjsonwriter.moc"
