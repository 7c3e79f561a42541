#include "frmCatalogo.h"

#include "CatalogProduct.h"
#include "OrvBusca1.h"
#include "OrvGrade1.h"
#include "OrvText.h"
#include "PropertyBag.h"
#include "QtHostServices.h"
#include "VariantText.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>

#include <cmath>

// The form file lives in this static library: its resource is registered by hand, outside
// any namespace (the macro declares the registering function where it stands).
static void initResources()
{
    Q_INIT_RESOURCE(catalog);
}

namespace {

const QString FormResource = QStringLiteral(":/forms/frmCatalogo.json");

/// The record's fields that the text fields show, by the field's name.
struct ShownField
{
    const char *control;
    const char *column;
    bool number; ///< an exact decimal text as the catalogue keeps it ("10.90")
};
const ShownField ShownFields[] = {
    { "txtCodigo", "CODIGO", false },
    { "txtUnidade", "UNIDADE", false },
    { "txtUnitario", "UNITARIO", true },
    { "txtICMS", "ICMS", true },
};

} // namespace

frmCatalogo::frmCatalogo(const QSqlDatabase &db, HostServices *host, QWidget *parent)
    : QWidget(parent)
    , m_db(db)
{
    initResources();
    if (!host) {
        auto own = std::make_unique<QtHostServices>(this);
        host = own.get();
        m_ownHost = std::move(own);
    }
    m_host = host;
    setObjectName(QStringLiteral("frmCatalogo"));
    setWindowTitle(caption());
    readSettings(designSettings());

    m_busca->Conectar(m_db);
    connect(
        m_busca, &OrvBusca1::AposLeitura, this, [this] { showProduct(); }, Qt::DirectConnection);
    reloadGrid();
}

frmCatalogo::~frmCatalogo() = default;

QString frmCatalogo::caption()
{
    return QStringLiteral("Catálogo de produtos");
}

QJsonObject frmCatalogo::designSettings()
{
    initResources();
    QFile file(FormResource);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QRect frmCatalogo::twips(const QJsonObject &settings) const
{
    const auto x = [this](double t) { return int(std::lround(t * logicalDpiX() / 1440.0)); };
    const auto y = [this](double t) { return int(std::lround(t * logicalDpiY() / 1440.0)); };
    return QRect(x(settings.value(QLatin1String("left")).toDouble()),
        y(settings.value(QLatin1String("top")).toDouble()),
        x(settings.value(QLatin1String("width")).toDouble()),
        y(settings.value(QLatin1String("height")).toDouble()));
}

OrvText *frmCatalogo::field(const QString &name) const
{
    for (OrvText *f : m_fields) {
        if (f->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return f;
    }
    return nullptr;
}

void frmCatalogo::readSettings(const QJsonObject &form)
{
    const auto settingsOf
        = [&form](const QString &name) { return form.value(name.toLower()).toObject(); };

    const QJsonObject window = settingsOf(objectName());
    resize(twips(window).size());

    // Labels: a caption at a place.
    const QJsonObject labels = settingsOf(QStringLiteral("labels"));
    for (auto it = labels.begin(); it != labels.end(); ++it) {
        const QJsonObject settings = it.value().toObject();
        auto *label = new QLabel(settings.value(QLatin1String("caption")).toString(), this);
        label->setObjectName(it.key());
        label->setGeometry(twips(settings));
    }

    const QJsonObject busca = settingsOf(QStringLiteral("Busca"));
    m_busca = new OrvBusca1(this, m_host);
    m_busca->setObjectName(QStringLiteral("Busca"));
    m_busca->setGeometry(twips(busca));
    m_busca->ReadProperties(PropertyBag::fromJson(busca));
    // The window's tool tip for the field: the boxes take it on the first entry.
    m_busca->setToolTip(m_busca->ToolTipText());

    for (const ShownField &shown : ShownFields) {
        const QString name = QString::fromLatin1(shown.control);
        const QJsonObject settings = settingsOf(name);
        auto *text = new OrvText(this, m_host);
        text->setObjectName(name);
        text->setGeometry(twips(settings));
        text->ReadProperties(PropertyBag::fromJson(settings));
        m_fields << text;
    }

    const QJsonObject grade = settingsOf(QStringLiteral("Grade"));
    m_grade = new OrvGrade1(*m_host, this);
    m_grade->setObjectName(QStringLiteral("Grade"));
    m_grade->setGeometry(twips(grade));
    OrvGrade1Model &model = m_grade->model();
    const QJsonArray columns = grade.value(QLatin1String("columns")).toArray();
    QStringList titles;
    for (const QJsonValue &column : columns)
        titles << column.toObject().value(QLatin1String("title")).toString();
    model.setCols(int(columns.size()));
    model.setFormatString(titles.join(QLatin1Char('|')));
    for (int c = 0; c < columns.size(); ++c) {
        const QJsonObject column = columns.at(c).toObject();
        model.setFieldName(c, column.value(QLatin1String("field")).toString());
        model.setFormatacao(c, column.value(QLatin1String("mask")).toString());
        model.setColWidth(c, column.value(QLatin1String("width")).toInt(1200));
    }
    model.setAllowEdit(false);
    m_gridQuery = grade.value(QLatin1String("query")).toString();

    // Tab order: the lookup, its text fields, then the list.
    QWidget *previous = m_busca;
    for (OrvText *text : std::as_const(m_fields)) {
        setTabOrder(previous, text);
        previous = text;
    }
    setTabOrder(previous, m_grade);
}

bool frmCatalogo::reloadGrid()
{
    return m_grade->model().LoadRecordset(m_gridQuery, m_db);
}

void frmCatalogo::showProduct()
{
    for (const ShownField &shown : ShownFields) {
        if (OrvText *text = field(QString::fromLatin1(shown.control))) {
            const QString value
                = VariantText::text(m_busca->Fields(QString::fromLatin1(shown.column)));
            text->setText(shown.number ? CatalogProduct::displayNumber(value) : value);
        }
    }
}
