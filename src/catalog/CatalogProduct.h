#pragma once

#include <QString>
#include <QStringView>

/// One product of the catalogue, as the item's columns hold it. Numbers are exact decimal
/// texts with a point and two decimals ("1234.56", "-0.50"), the form the database keeps:
/// never a binary floating point value. Texts are kept as typed (accents, quotes and all).
struct CatalogProduct
{
    QString codigo;
    QString descricao;
    QString unidade; ///< at most 3 characters
    QString tipo; ///< a whole number of up to 3 digits, as text
    QString unitario;
    QString icms;
    QString ivaSt;
    QString precoFinal;
    /// When it last changed (UTC, ISO 8601); set by the catalogue.
    QString changedAt;
    /// The stored row's version (0: not stored yet): a save is refused when the row's version
    /// moved since this copy was read.
    int version = 0;

    /// The same values (what a clerk sees), whatever the version and the time of change.
    bool sameValues(const CatalogProduct &other) const;

    /// "1.234,56" (as a grid or a field shows it) or "1234.56" to the stored form "1234.56",
    /// rounded to two decimals (a half away from zero); empty for a text that is not a
    /// number. A blank text is zero.
    static QString storedNumber(QStringView text);
    /// The stored form "1234.56" shown as "1.234,56".
    static QString displayNumber(QStringView stored);
    /// What the lookup searches by: the text in upper case, accents kept (the lookup field
    /// sends its texts in upper case).
    static QString searchKey(QStringView text) { return text.toString().toUpper(); }

    friend bool operator==(const CatalogProduct &, const CatalogProduct &) = default;
};
