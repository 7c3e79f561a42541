#pragma once

#include "CatalogProduct.h"
#include "ProductCatalog.h"
#include "Result.h"

#include <QHash>
#include <QObject>
#include <QStringList>

class OrvGrade1Model;

/// The catalogue editor without its widgets: the products in a grid of the item grid's
/// columns (Código to Preço final, with the main grid's masks, lengths and number rules),
/// what the clerk changed, added and deleted since the last load, and the save that stores
/// it. Two hidden columns keep, per row, the code and version the row was read with, so
/// rows may be added, removed or sorted in the grid without losing track.
///
/// A save stores every changed row (a changed code is the old product deleted and the new
/// one added) and every deletion; what the catalogue refuses (another clerk changed the
/// product since it was read) stays unsaved with its message, and the rest is saved. A lost
/// connection keeps everything for a later save.
class CatalogEditorModel : public QObject
{
    Q_OBJECT

public:
    /// The grid's columns, in order.
    enum Column {
        Codigo,
        Descricao,
        Unidade,
        Tipo,
        Unitario,
        PerICMS,
        PerIVA,
        PrecoFinal,
        CodigoLido,
        VersaoLida,
        ColumnCount
    };

    CatalogEditorModel(ProductCatalog &catalog, OrvGrade1Model &grade, QObject *parent = nullptr);

    /// Sets the grid's columns up (once, before load).
    void setUpGrid();
    /// Reads every product into the grid; unsaved changes are dropped.
    Result<void> load();

    /// True when a row differs from what was read, a row was added, or one deleted.
    bool isDirty() const;
    /// The row showing the product of that code (first data row 1), or -1.
    int rowOfCode(const QString &codigo) const;
    /// The product a row shows (numbers in stored form; version of the row as read).
    CatalogProduct productAt(int row) const;
    /// Puts a product into a row (as the lookup or an import brings it).
    void showProduct(int row, const CatalogProduct &product);

    /// The row of a stored product read just now (the grid's own, or a new row at the end).
    int takeStoredProduct(const CatalogProduct &product);
    /// Adds an empty row at the end and gives it.
    int addRow();
    /// Removes a row; a stored product is deleted from the catalogue at the next save.
    void deleteRow(int row);

    /// Saves every change; the failure lists what was not saved and why.
    Result<void> save();

    ProductCatalog &catalog() { return m_catalog; }

private:
    bool isBlankRow(int row) const;
    bool rowChanged(int row) const;
    void markStored(int row, const CatalogProduct &stored);

    ProductCatalog &m_catalog;
    OrvGrade1Model &m_grade;
    /// The products as read (or last saved), by code.
    QHash<QString, CatalogProduct> m_stored;
    /// Products whose rows were removed: deleted at the next save.
    QList<CatalogProduct> m_deleted;
};
