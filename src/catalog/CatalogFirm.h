#pragma once

#include <QString>

/// A firm the clerk has declared for: its registry numbers and name as the header holds
/// them, and the last stock file written for it.
struct CatalogFirm
{
    QString cnpj; ///< 14 characters, digits or (new CNPJs) letters, without punctuation
    QString inscricao;
    QString nome;
    QString lastFile; ///< the path of the last stock file written
    QString writtenAt; ///< when (UTC, ISO 8601)

    friend bool operator==(const CatalogFirm &, const CatalogFirm &) = default;
};
