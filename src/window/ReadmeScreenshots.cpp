/*
 * Loads a JSON declaration into a frmCat44 window, recalculates each grid row and the totals, then
 * shows the window and saves a PNG of each of its two tabs in the given folder. Creating the
 * folder or writing an image can fail, and the message for that goes to err before false is
 * returned.
 */
#include "ReadmeScreenshots.h"

#include "Cat44WindowModel.h"
#include "DeclarationJson.h"
#include "DeclarationJsonLoader.h"
#include "frmCat44.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTabWidget>
#include <QTextStream>

namespace ReadmeScreenshots {

bool render(
    const QString &dir, const QString &declarationPath, HostServices &host, QTextStream &err)
{
    frmCat44 window(host, QFileInfo(declarationPath).absolutePath());
    // Read as `cat44 write` reads a declaration: in chunks, straight into the window.
    const Result<DeclarationJsonLoader::Given> read
        = DeclarationJsonLoader::load(declarationPath, DeclarationJson::MaxBytes, window.model());
    if (!read) {
        err << read.message() << '\n';
        return false;
    }
    Cat44WindowModel &model = window.model();
    bool valued = true;
    // valued sits on the right of &&, so every row is calculated even after one fails.
    for (int row = 1; row < model.Grade().Rows(); ++row)
        valued = model.CalculaLinha(row) && valued;
    // No text goes to err here; false is returned as is.
    if (!valued || !model.CalculaTotais())
        return false;
    // Puts the grid's current cell at row 1, column 0 before the pictures are taken.
    model.Grade().setRow(1);
    model.Grade().setCol(0);

    window.show();
    const auto settle = [] {
        // The folder list fills itself in the background.
        QElapsedTimer timer;
        timer.start();
        // Runs events for 400 ms, at most 50 ms per call.
        while (timer.elapsed() < 400)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    };
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(dir)) {
        err << dir << ": the folder cannot be created\n";
        return false;
    }
    // One picture per tab, named screenshot-tab0.png and screenshot-tab1.png.
    for (int tab = 0; tab < 2; ++tab) {
        window.SSTab1()->setCurrentIndex(tab);
        settle();
        const QString path = QDir(dir).filePath(QStringLiteral("screenshot-tab%1.png").arg(tab));
        if (!window.grab().save(path)) {
            err << path << ": the image cannot be written\n";
            return false;
        }
    }
    return true;
}

} // namespace ReadmeScreenshots
