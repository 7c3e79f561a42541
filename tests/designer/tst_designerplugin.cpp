/*
 * Loads the Qt Designer plugin named by DESIGNER_PLUGIN once in initTestCase and checks each
 * control through its collection interface, as Designer would. The checks cover the widget-box
 * entries, making each control under a parent, and setting and reading design-time properties
 * through QMetaObject and QObject::setProperty. Qt Test runs initTestCase before the other slots,
 * so m_collection is set before widget() and every later slot use it. Controls made with no parent
 * are held in a unique_ptr, so they are deleted even when a check returns early.
 */
#include "OrvBusca1.h"
#include "OrvGrade1.h"
#include "OrvText.h"

#include <QPluginLoader>
#include <QTest>
#include <QXmlStreamReader>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>

#include <memory>

// The plugin as Qt Designer sees it: loaded from its file, each control made through it, and
// the design-time settings set and read back through Qt's property system, the way Designer's
// property editor and a loaded .ui file reach them.
class tst_DesignerPlugin : public QObject
{
    Q_OBJECT

private:
    // The DESIGNER_PLUGIN macro must expand to a string literal, since QStringLiteral only accepts
    // a literal.
    QPluginLoader m_loader { QStringLiteral(DESIGNER_PLUGIN) };
    // Null until initTestCase succeeds. widget() and every later slot dereference it without a
    // check.
    QDesignerCustomWidgetCollectionInterface *m_collection = nullptr;

    // Searches by the name Designer shows and returns null when no control has it.
    // createsEachControl checks for null; properties and the last two slots call through the
    // result directly.
    QDesignerCustomWidgetInterface *widget(const QString &className) const
    {
        for (QDesignerCustomWidgetInterface *w : m_collection->customWidgets()) {
            if (w->name() == className)
                return w;
        }
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // On failure, the message is the loader's own reason why the library did not load.
        QVERIFY2(m_loader.load(), qPrintable(m_loader.errorString()));
        // qobject_cast yields null when the root instance does not implement the collection
        // interface. The QVERIFY below then fails initTestCase, which stops the whole test case.
        m_collection
            = qobject_cast<QDesignerCustomWidgetCollectionInterface *>(m_loader.instance());
        QVERIFY(m_collection);
    }

    void widgetBox()
    {
        // The three controls, in one group, each with an icon, a tool tip and its header.
        QStringList names;
        for (QDesignerCustomWidgetInterface *w : m_collection->customWidgets()) {
            names << w->name();
            // Each entry's group is compared with the first entry's, so all three must share one
            // group, whatever its name.
            QCOMPARE(w->group(), m_collection->customWidgets().constFirst()->group());
            QVERIFY(!w->icon().isNull());
            QVERIFY(!w->toolTip().isEmpty());
            // The header must be the class name plus ".h": for example, "OrvGrade1" must give
            // "OrvGrade1.h".
            QCOMPARE(w->includeFile(), w->name() + QStringLiteral(".h"));
            QVERIFY(!w->isContainer());
            // The markup of a new instance names the class and parses.
            QXmlStreamReader xml(w->domXml());
            QString widgetClass;
            while (!xml.atEnd()) {
                // Only the first <widget> start element is taken. Once widgetClass is filled,
                // later nested widgets in the markup cannot overwrite it.
                if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"widget"
                    && widgetClass.isEmpty())
                    widgetClass = xml.attributes().value(QStringLiteral("class")).toString();
            }
            const bool classNamed = widgetClass == w->name();
            // The loop has read to the end before this check, so hasError covers a parse error
            // anywhere in domXml. On failure, the whole markup is printed.
            QVERIFY2(classNamed && !xml.hasError(), qPrintable(w->domXml()));
        }
        // QStringList comparison is positional, so the collection must list the controls in
        // exactly this order.
        QCOMPARE(names, QStringList({ "OrvText", "OrvGrade1", "OrvBusca1" }));
    }

    void createsEachControl_data()
    {
        QTest::addColumn<QString>("className");
        QTest::newRow("OrvText") << QStringLiteral("OrvText");
        QTest::newRow("OrvGrade1") << QStringLiteral("OrvGrade1");
        QTest::newRow("OrvBusca1") << QStringLiteral("OrvBusca1");
    }
    void createsEachControl()
    {
        QFETCH(QString, className);
        QDesignerCustomWidgetInterface *w = widget(className);
        QVERIFY(w);
        QWidget parent;
        // The control must take the given widget as its parent, as the check below requires. That
        // parent then deletes it when the slot ends.
        QWidget *made = w->createWidget(&parent);
        QVERIFY(made);
        QCOMPARE(made->parent(), &parent);
        // The meta-object's class name must match the Designer name, so the object made is the
        // control itself and not some other QWidget.
        QCOMPARE(QString::fromLatin1(made->metaObject()->className()), className);
    }

    void properties_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        // Row names read "class.property", for example "OrvText.MaxLength", so a failure points at
        // the one setting.
        const auto row = [](const char *cls, const char *property, const QVariant &value) {
            QTest::addRow("%s.%s", cls, property)
                << QString::fromLatin1(cls) << QByteArray(property) << value;
        };
        row("OrvText", "Text", QStringLiteral("Açúcar"));
        row("OrvText", "DataType", int(OrvTextModel::Currency));
        row("OrvText", "TextFormat", QStringLiteral("###,##0.00"));
        row("OrvText", "MaxLength", 12);
        row("OrvText", "Alignment", 2);
        row("OrvText", "CharCase", int(OrvTextModel::UpperCase));
        row("OrvText", "EnterToTab", false);
        row("OrvGrade1", "FormatString", QStringLiteral("<Código|<Descrição|>Preço"));
        row("OrvGrade1", "Cols", 7);
        row("OrvGrade1", "Rows", 12);
        row("OrvGrade1", "FixedCols", 0);
        row("OrvGrade1", "FixedRows", 0);
        row("OrvBusca1", "Tabela", QStringLiteral("Produto"));
        row("OrvBusca1", "Qor_NomeID", QStringLiteral("Id"));
        row("OrvBusca1", "Qor_CampoLista", QStringLiteral("Descricao"));
        row("OrvBusca1", "Qor_SQLID",
            QStringLiteral("Select #CAMPOLISTA, #NOMEID, Preco from #TABELA where #NOMEID = #2"));
        row("OrvBusca1", "Qor_Lista_SQL",
            QStringLiteral("Select #CAMPOLISTA from #TABELA where #CAMPOLISTA like '#1%'"));
        row("OrvBusca1", "Qor_Lista_ColID", 2);
        row("OrvBusca1", "Qor_Lista_ColCampo", 1);
        row("OrvBusca1", "FormatoID", QStringLiteral("000000"));
        row("OrvBusca1", "Qor_Lista_Formatstring", QStringLiteral("<Nome|<Código"));
        row("OrvBusca1", "Qor_Lista_Cols", 3);
        row("OrvBusca1", "Qor_LinhasLista", 8);
    }
    void properties()
    {
        QFETCH(QString, className);
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        std::unique_ptr<QWidget> made(widget(className)->createWidget(nullptr));
        const QMetaObject *meta = made->metaObject();
        const int index = meta->indexOfProperty(property.constData());
        QVERIFY2(index >= 0, property.constData());
        // Designer shows and saves a property that is designable, stored and writable.
        const QMetaProperty p = meta->property(index);
        QVERIFY(p.isDesignable() && p.isStored() && p.isWritable());
        // The value must first differ from the new control's default. Otherwise, the set-and-read
        // pair below would pass even if setProperty stored nothing.
        QVERIFY(made->property(property.constData()) != value);
        // setProperty returns false when there is no such property or the value cannot be
        // converted to its type.
        QVERIFY(made->setProperty(property.constData(), value));
        QCOMPARE(made->property(property.constData()), value);
    }

    void gridShapeFollowsTheFormatString()
    {
        // The plugin holds its own copy of the controls (qobject_cast does not reach them):
        // everything goes through the property system, as in Designer.
        std::unique_ptr<QWidget> grid(widget(QStringLiteral("OrvGrade1"))->createWidget(nullptr));
        // The three "|"-separated headers give Cols 3. The leading "<" and ">" are not counted as
        // columns.
        grid->setProperty("FormatString", QStringLiteral("<Código|<Descrição|>Preço"));
        QCOMPARE(grid->property("Cols").toInt(), 3);
        grid->setProperty("Rows", 5);
        QCOMPARE(grid->property("Rows").toInt(), 5);
        // FixedRows must stay below Rows: a refused value leaves it below.
        grid->setProperty("FixedRows", 9);
        QVERIFY(grid->property("FixedRows").toInt() < 5);
    }

    void emptyTextFormatIsNoPattern()
    {
        std::unique_ptr<QWidget> text(widget(QStringLiteral("OrvText"))->createWidget(nullptr));
        text->setProperty("TextFormat", QStringLiteral("00/00/0000"));
        // An empty pattern set after a real one must clear it, leaving nothing of "00/00/0000".
        text->setProperty("TextFormat", QString());
        QCOMPARE(text->property("TextFormat").toString(), QString());
    }
};

// QTEST_MAIN creates a QApplication, which the widgets made here need.
QTEST_MAIN(tst_DesignerPlugin)
#include "tst_designerplugin.moc"
