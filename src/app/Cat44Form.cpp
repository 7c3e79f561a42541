/*
 * Reads the window's control settings from a JSON resource compiled into the program. embedded()
 * registers and opens the resource, then hands its bytes to parse(). parse() refuses text that is
 * not JSON, a document that is not an object, or an object lacking an object for any control the
 * window model sets up. settingsOf() then gives one control's entry by its lower-case name.
 */
#include "Cat44Form.h"

#include "StockField.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringList>

// Outside any namespace, as Qt's resource initialisation requires. The settings live in a
// static library, whose resources the linker keeps only when they are referenced.
static void initFormsResource()
{
    Q_INIT_RESOURCE(forms);
}

namespace Cat44Form {

namespace {

// The entries the window model reads to set up its controls.
QStringList requiredControls()
{
    // The window, the grid and the file-name field, plus "txt" and each stock field's name, such
    // as "txtCNPJ".
    QStringList names { QStringLiteral("frmCat44"), QStringLiteral("Grade"),
        QStringLiteral("txtNomeArquivo") };
    for (StockField which : StockFields)
        names << QStringLiteral("txt") + stockFieldName(which);
    return names;
}

} // namespace

QString resourcePath()
{
    return QStringLiteral(":/forms/frmCat44.json");
}

Result<QJsonObject> embedded()
{
    initFormsResource();
    QFile file(resourcePath());
    if (!file.open(QIODevice::ReadOnly)) {
        return Result<QJsonObject>::fail(
            QStringLiteral("As configurações da janela não foram encontradas em %1.")
                .arg(resourcePath()),
            resourcePath());
    }
    return parse(file.readAll(), resourcePath());
}

Result<QJsonObject> parse(const QByteArray &bytes, const QString &source)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // The failure message gives error.offset, the byte position where QJsonDocument stopped.
    if (error.error != QJsonParseError::NoError) {
        return Result<QJsonObject>::fail(
            QStringLiteral("As configurações da janela em %1 não são um JSON válido (posição %2).")
                .arg(source)
                .arg(error.offset),
            source);
    }
    if (!document.isObject()) {
        return Result<QJsonObject>::fail(
            QStringLiteral("As configurações da janela em %1 não são um objeto JSON.").arg(source),
            source);
    }
    const QJsonObject form = document.object();
    for (const QString &name : requiredControls()) {
        // Keys are looked up in lower case, so "txtNomeArquivo" matches only the key
        // "txtnomearquivo". A mixed-case key in the file counts as missing.
        if (!form.value(name.toLower()).isObject()) {
            return Result<QJsonObject>::fail(
                QStringLiteral("As configurações da janela em %1 não têm as do controle \"%2\".")
                    .arg(source, name),
                source);
        }
    }
    return form;
}

QJsonObject settingsOf(const QJsonObject &form, const QString &name)
{
    // A missing or non-object value becomes an empty object through toObject().
    return form.value(name.toLower()).toObject();
}

} // namespace Cat44Form
