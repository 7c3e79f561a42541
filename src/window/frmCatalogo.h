#pragma once

#include <QJsonObject>
#include <QSqlDatabase>
#include <QWidget>

#include <memory>

class CatalogEditorModel;
class DeskDialogs;
class HostServices;
class OrvBusca1;
class OrvGrade1;
class ProductCatalog;
class QLabel;
class QPushButton;

/// "Catálogo de produtos", the clerk's own catalogue: a lookup field that finds a product by
/// its code or by the start of its description and puts the grid on it, the products in a
/// grid with the item grid's columns and rules (edited in place), buttons to add, delete
/// (asking first), save, and import or export a CSV of products, and a question before
/// closing with unsaved changes. The rules live in CatalogEditorModel; the controls' places
/// come from the form file compiled in (forms/frmCatalogo.json, in twips).
class frmCatalogo : public QWidget
{
    Q_OBJECT

public:
    /// `db`: the open catalogue; `host`: message boxes and focus moves (nullptr: the
    /// desktop's); `dialogs`: the file choosers (nullptr: the desktop's).
    explicit frmCatalogo(const QSqlDatabase &db, HostServices *host = nullptr,
        DeskDialogs *dialogs = nullptr, QWidget *parent = nullptr);
    ~frmCatalogo() override;

    static QString caption();
    /// The form file: one object per control, by lower-case name.
    static QJsonObject designSettings();
    /// The settings of its product lookup ("Busca"), which the main window's product bar
    /// shares.
    static QJsonObject lookupSettings();

    OrvBusca1 *Busca() const { return m_busca; }
    OrvGrade1 *Grade() const { return m_grade; }
    QPushButton *button(const QString &name) const;
    CatalogEditorModel &editor() { return *m_editor; }

    /// Reads the catalogue into the grid again (unsaved changes are dropped).
    bool reloadGrid();
    /// The buttons' commands.
    void addProduct();
    void deleteProduct();
    bool save();
    void importCsv();
    void exportCsv();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void readSettings(const QJsonObject &form);
    void goToFoundProduct();
    /// Commits an edit still open in the grid.
    void endEdit();
    QRect twips(const QJsonObject &settings) const;

    std::unique_ptr<HostServices> m_ownHost;
    HostServices *m_host = nullptr;
    std::unique_ptr<DeskDialogs> m_ownDialogs;
    DeskDialogs *m_dialogs = nullptr;
    QSqlDatabase m_db;
    std::unique_ptr<ProductCatalog> m_catalog;
    std::unique_ptr<CatalogEditorModel> m_editor;
    OrvBusca1 *m_busca = nullptr;
    OrvGrade1 *m_grade = nullptr;
    QList<QPushButton *> m_buttons;
    QString m_folder; ///< where the last CSV was chosen
};
