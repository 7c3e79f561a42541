/*
 * Keeps the chosen catalogue connection text in QSettings under one key.
 */
#include "CatalogConnectionSetting.h"

#include <QSettings>

QString CatalogConnectionSetting::key()
{
    return QStringLiteral("catalogo/conexao");
}

QString CatalogConnectionSetting::chosen()
{
    return QSettings().value(key()).toString();
}

QString CatalogConnectionSetting::keptText(
    const QString &typed, const CatalogDatabase::Target &target)
{
    // Blank input stores an empty string, so chosen then returns empty; otherwise the target's
    // description is kept.
    return typed.trimmed().isEmpty() ? QString() : target.description();
}

void CatalogConnectionSetting::setChosen(const QString &kept)
{
    QSettings().setValue(key(), kept);
}

QString CatalogConnectionSetting::orChosen(const std::optional<QString> &given)
{
    return given ? *given : chosen();
}
