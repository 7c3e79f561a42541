#pragma once

#include "DeskDialogs.h"
#include "ItemImporter.h"

#include <QStringList>

/// The window's dialogs answered from a script: the file choosers give `open` and `save`, the
/// problems shown are kept, a changed declaration is discarded on closing, and every other
/// choice is cancelled. Include it only where the test links the windows' library.
class ScriptedDeskDialogs : public DeskDialogs
{
public:
    QString open;
    QString save;
    QStringList problems;

    QString openFile(const QString &, const QString &, const QString &) override { return open; }
    QString saveFile(const QString &, const QString &, const QString &) override { return save; }
    std::optional<ItemImporter::Mode> importMode(qsizetype, int) override { return {}; }
    void showProblems(const QString &, const QString &details) override { problems << details; }
    bool print(const SummaryReport &) override { return false; }
    Unsaved unsavedChanges(const QString &) override { return Unsaved::Discard; }
    std::optional<qsizetype> chooseInventory(const QList<EfdInventoryInfo> &, qsizetype) override
    {
        return std::nullopt;
    }
    std::optional<QHash<QString, QString>> unitForms(
        const QList<std::pair<QString, qint64>> &) override
    {
        return std::nullopt;
    }
    bool progress(const QString &, qint64, qint64) override { return true; }
    void endProgress() override { }
};
