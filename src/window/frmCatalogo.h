#pragma once

#include <QJsonObject>
#include <QSqlDatabase>
#include <QWidget>

class HostServices;
class OrvBusca1;
class OrvGrade1;
class OrvText;
class QLabel;

/// "Catálogo de produtos": a lookup field that finds a product of the table produto by its
/// code or by the beginning of its description, read-only text fields that show the product
/// found, and a grid that lists the whole catalogue. The controls' settings come from the
/// form file compiled in (forms/frmCatalogo.json); positions and sizes there are in twips.
class frmCatalogo : public QWidget
{
    Q_OBJECT

public:
    /// `db`: the open catalogue; `host`: message boxes and focus moves (nullptr: the desktop's).
    explicit frmCatalogo(
        const QSqlDatabase &db, HostServices *host = nullptr, QWidget *parent = nullptr);
    ~frmCatalogo() override;

    static QString caption();
    /// The form file: one object per control, by lower-case name.
    static QJsonObject designSettings();

    OrvBusca1 *Busca() const { return m_busca; }
    OrvText *field(const QString &name) const;
    OrvGrade1 *Grade() const { return m_grade; }

    /// Lists the whole catalogue in the grid again.
    bool reloadGrid();

private:
    void readSettings(const QJsonObject &form);
    void showProduct();
    QRect twips(const QJsonObject &settings) const;

    std::unique_ptr<HostServices> m_ownHost;
    HostServices *m_host = nullptr;
    QSqlDatabase m_db;
    OrvBusca1 *m_busca = nullptr;
    QList<OrvText *> m_fields;
    OrvGrade1 *m_grade = nullptr;
    QString m_gridQuery;
};
