// orvcontrols_example [PRODUTOS.sqlite]: the Designer form of the three controls over an
// SQLite file of products (created when missing; by default in the documents folder).
#include "ProductCatalog.h"
#include "ProductForm.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const QString path = arguments.size() > 1
        ? arguments.at(1)
        : QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
              .filePath(QStringLiteral("produtos-exemplo.sqlite"));
    const QSqlDatabase db = ProductCatalog::open(path, QStringLiteral("produtos"));
    if (!db.isValid())
        return 1;
    ProductForm form(db);
    form.show();
    return app.exec();
}
