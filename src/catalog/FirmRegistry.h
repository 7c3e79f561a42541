#pragma once

#include "CatalogConnection.h"
#include "CatalogFirm.h"
#include "Result.h"

#include <QList>

#include <optional>

/// The firms remembered in a catalogue (table estabelecimento), by CNPJ.
class FirmRegistry
{
public:
    explicit FirmRegistry(QSqlDatabase db);

    /// Adds the firm, or updates the one of the same CNPJ.
    Result<void> remember(const CatalogFirm &firm);
    Result<std::optional<CatalogFirm>> find(const QString &cnpj);
    /// Every firm, by name.
    Result<QList<CatalogFirm>> all();

    /// The CNPJ without its punctuation, letters in upper case ("12.ABC.345/01DE-35" gives
    /// "12ABC34501DE35").
    static QString plainCnpj(const QString &text);

private:
    CatalogConnection m_connection;
};
