#include "OrvBusca1.h"
#include "OrvGrade1.h"
#include "OrvText.h"
#include "PropertyBag.h"

#include <QPluginLoader>
#include <QTest>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>

#include <functional>
#include <memory>

// Each control's table of saved settings against what the control does with it: every setting
// comes back from a property bag under its name (in any letter case), a missing one reads as
// its default and is then not written; and the settings Qt Designer shows are the table's, with
// its defaults.
class tst_PropertyTables : public QObject
{
    Q_OBJECT

private:
    // One control of each kind, made afresh, loaded from a bag and saved to one.
    struct Control
    {
        std::function<std::unique_ptr<QWidget>(QWidget *parent)> make;
        std::function<void(QWidget &, const PropertyBag &)> read;
        std::function<PropertyBag(QWidget &)> write;
        std::function<QStringList()> names;
    };

    // Table: the class whose properties() lists the control's settings.
    template <typename C, typename Table = C> static Control control()
    {
        return { [](QWidget *parent) { return std::make_unique<C>(parent); },
            [](QWidget &w, const PropertyBag &bag) { static_cast<C &>(w).ReadProperties(bag); },
            [](QWidget &w) {
                PropertyBag bag;
                static_cast<C &>(w).WriteProperties(bag);
                return bag;
            },
            [] {
                QStringList names;
                for (const auto &property : Table::properties())
                    names << QString(property.name);
                return names;
            } };
    }

    static Control controlNamed(const QString &className)
    {
        if (className == u"OrvText")
            return control<OrvText>();
        if (className == u"OrvGrade1")
            return control<OrvGrade1, OrvGrade1Model>();
        return control<OrvBusca1>();
    }

    // A value other than the default, for every saved setting (a control's own first).
    static QVariant otherValue(const QString &className, const QString &name)
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(13);
        font.setBold(true);
        static const QHash<QString, QVariant> values { // Colours.
            { "BackColor", 0x123456 }, { "BackColorDisabled", 0x654321 }, { "ForeColor", 0x0000FF },
            { "BackColorBkg", 0x111111 }, { "BackColorFixed", 0x222222 },
            { "BackColorSel", 0x333333 }, { "ForeColorFixed", 0x444444 },
            { "ForeColorSel", 0x555555 }, { "GridColor", 0x666666 }, { "GridColorFixed", 0x777777 },
            { "BackColorList", 0x888888 }, { "ForeColorList", 0x999999 },
            // Switches.
            { "Enabled", false }, { "B3d", true }, { "B3dInset", true }, { "RsWrite", false },
            { "Locked", true }, { "RightToLeft", true }, { "AutoSelection", false },
            { "EnterToTab", false }, { "AutoSelecao", false }, { "Qor_AceitaApostrofe", true },
            { "Qor_ExibirBrowse", false }, { "Qor_ExibirID", true }, { "Qor_AceitaAspas", true },
            { "Qor_ExibirSeta", false }, { "AllowAddNew", false }, { "AllowEdit", false },
            { "AllowDelete", false }, { "AllowBigSelection", false }, { "HideSelection", true },
            { "MergeCol0", true }, { "MergeRow0", true }, { "Redraw", false },
            // Small numbers and codes, each a valid one.
            { "B3dBevel", 3 }, { "B3dSpace", 2 }, { "BackStyle", 0 }, { "BorderStyle", 0 },
            { "Alignment", 2 }, { "Appearance", 0 }, { "LinkMode", 1 }, { "LinkTimeout", 50 },
            { "OLEDragMode", 1 }, { "OLEDropMode", 2 }, { "MaxLength", 9 }, { "CharCase", 1 },
            { "DataType", 2 }, { "TipoDeDado", 2 }, { "Qor_IDMaxlen", 6 }, { "Qor_IDWidth", 800 },
            { "Qor_TipoCaracter", 2.0 }, { "Qor_LinhasLista", 7.0 }, { "Qor_PosicaoLista", 2.0 },
            { "Qor_Lista_Cols", 3 }, { "Qor_Lista_ColID", 2 }, { "Qor_Lista_ColCampo", 1 },
            { "BorderStyleList", 1.0 }, { "LarguraForm", 6000 }, { "AllowUserResizing", 1 },
            { "ColAlignment0", 4 }, { "ColData", 7 }, { "Cols", 5 }, { "ColWidth0", 555 },
            { "FixedAlignment0", 4 }, { "FixedCols", 0 }, { "FocusRect", 0 }, { "GridLines", 0 },
            { "GridLinesFixed", 1 }, { "GridLineWidth", 2 }, { "MergeCells", 1 },
            { "PictureType", 1 }, { "Rows", 6 }, { "RowHeight0", 300 }, { "RowHeightMin", 100 },
            { "FixedRows", 0 }, { "TextStyle", 1 }, { "TextStyleFixed", 2 }, { "ID", 42 },
            // Texts.
            { "RsName", "Itens" }, { "RsField", "Codigo" }, { "LinkItem", "item" },
            { "LinkTopic", "topico" }, { "PasswordChar", "*" }, { "Text", "Açúcar" },
            { "ToolTipText", "Dica" }, { "DefaultValue", "x" }, { "TextFormat", "###,##0.00" },
            { "Navigator", "nav" }, { "ValorDefault", "0" }, { "FormatoID", "000000" },
            { "NavColumn", "Codigo" }, { "Tabela", "Produto" }, { "Qor_SubApostrofe", "´" },
            { "Qor_SubAspas", "¨" }, { "Qor_NomeID", "Id" }, { "Qor_CampoLista", "Descricao" },
            { "Qor_Lista_SQL", "Select Nome from Produto" },
            { "Qor_SQLID", "Select Nome from Produto where Id = #2" },
            { "Qor_Lista_Formatstring", "<Nome|<Código" }, { "Qor_Lista_Formatos", "||0,00" },
            { "FormatString", "<Código|>Preço" }, { "CellPicture", "imagem" },
            { "TextMatrix0", "abc" },
            // Fonts.
            { "Font", font }, { "FontList", font },
            // Where the controls' defaults differ.
            { "OrvBusca1.BackStyle", 1 }
        };
        return values.value(className + u'.' + name, values.value(name));
    }

    // Settings a load does not keep as given: derived from other settings or from the text.
    static QString derivedReason(const QString &className, const QString &name)
    {
        if (className == u"OrvText" && (name == u"Value" || name == u"TextSQL"))
            return QStringLiteral("derived from the text");
        if (name.startsWith(u"Sel"))
            return QStringLiteral("a selection of the text");
        return {};
    }

    // Settings whose saved default is not what a new control starts with: a new grid has the
    // component's own column width, row height and font until a load replaces them.
    static bool newControlDiffers(const QString &className, const QString &name)
    {
        return className == u"OrvGrade1"
            && (name == u"ColWidth0" || name == u"RowHeight0" || name == u"Font");
    }

    static void addControlRows(const QString &className)
    {
        for (const QString &name : controlNamed(className).names())
            QTest::addRow("%s.%s", qPrintable(className), qPrintable(name)) << className << name;
    }

private Q_SLOTS:
    void everySettingRoundTrips_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("name");
        addControlRows(QStringLiteral("OrvText"));
        addControlRows(QStringLiteral("OrvGrade1"));
        addControlRows(QStringLiteral("OrvBusca1"));
    }
    void everySettingRoundTrips()
    {
        QFETCH(QString, className);
        QFETCH(QString, name);
        if (const QString reason = derivedReason(className, name); !reason.isEmpty())
            QSKIP(qPrintable(reason));
        const QVariant value = otherValue(className, name);
        QVERIFY2(value.isValid(), "a table entry this test has no value for");
        const Control c = controlNamed(className);
        QWidget window;
        window.setFont(QFont(QStringLiteral("Arial"), 9));
        std::unique_ptr<QWidget> made = c.make(&window);
        // A new control holds the default: nothing is saved.
        if (!newControlDiffers(className, name))
            QVERIFY(!c.write(*made).contains(name));

        // Saved under another letter case, it comes back under the table's name.
        PropertyBag given;
        given.writeProperty(name.toLower(), value, QVariant::fromValue(nullptr));
        c.read(*made, given);
        const PropertyBag written = c.write(*made);
        QVERIFY2(written.names().contains(name), qPrintable(written.names().join(u' ')));
        const QVariant back = written.readProperty(name);
        QVERIFY2(PropertyBag::sameValue(back, value), qPrintable(back.toString()));

        // Missing, it reads as its default, which is not written.
        c.read(*made, PropertyBag());
        QVERIFY(!c.write(*made).contains(name));
    }

    void designerSettingsAreTheTables_data()
    {
        QTest::addColumn<QString>("className");
        QTest::newRow("OrvText") << QStringLiteral("OrvText");
        QTest::newRow("OrvGrade1") << QStringLiteral("OrvGrade1");
        QTest::newRow("OrvBusca1") << QStringLiteral("OrvBusca1");
    }
    void designerSettingsAreTheTables()
    {
        QFETCH(QString, className);
        QPluginLoader loader(QStringLiteral(DESIGNER_PLUGIN));
        auto *collection
            = qobject_cast<QDesignerCustomWidgetCollectionInterface *>(loader.instance());
        QVERIFY2(collection, qPrintable(loader.errorString()));
        QDesignerCustomWidgetInterface *plugin = nullptr;
        for (QDesignerCustomWidgetInterface *w : collection->customWidgets()) {
            if (w->name() == className)
                plugin = w;
        }
        QVERIFY(plugin);
        std::unique_ptr<QWidget> shown(plugin->createWidget(nullptr));
        const Control c = controlNamed(className);
        const QStringList tableNames = c.names();

        // The control's own properties, as Designer lists them.
        const QMetaObject *meta = shown->metaObject();
        QStringList designed;
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
            designed << QString::fromLatin1(meta->property(i).name());
        QVERIFY(!designed.isEmpty());
        for (const QString &name : designed) {
            QVERIFY2(tableNames.contains(name), qPrintable(name));
            // A new control shows the table's default: nothing of it is saved.
            std::unique_ptr<QWidget> own = c.make(nullptr);
            QVERIFY(!c.write(*own).contains(name));
            QVERIFY2(PropertyBag::sameValue(
                         shown->property(qPrintable(name)), own->property(qPrintable(name))),
                qPrintable(name));
            // Set as Designer sets it, it is saved under the table's name.
            const QVariant value = otherValue(className, name);
            QVERIFY(own->setProperty(qPrintable(name), value));
            const PropertyBag written = c.write(*own);
            QVERIFY2(written.names().contains(name), qPrintable(name));
            QVERIFY(PropertyBag::sameValue(written.readProperty(name), value));
        }
    }
};

QTEST_MAIN(tst_PropertyTables)
#include "tst_propertytables.moc"
