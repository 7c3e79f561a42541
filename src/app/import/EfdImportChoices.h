#pragma once

#include "EfdInventory.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

/// What an import from an EFD file asks of whoever runs it: the window asks the clerk, the
/// command line answers from its options.
class EfdImportChoices
{
public:
    virtual ~EfdImportChoices() = default;

    /// The inventory to take among the file's: an index into `inventories`, or `preselected`
    /// (the one the reading took, -1 for none) to keep the reading's; nullopt cancels.
    virtual std::optional<qsizetype> chooseInventory(
        const QList<EfdInventoryInfo> &inventories, qsizetype preselected)
        = 0;
    /// The form of up to 3 characters of each longer unit (unit and how many items use it);
    /// a unit left out stays a problem of the file; nullopt cancels.
    virtual std::optional<QHash<QString, QString>> unitForms(
        const QList<std::pair<QString, qint64>> &units)
        = 0;
    /// Long work under way: `done` of `total` (bytes, rows); false cancels it.
    virtual bool progress(const QString &text, qint64 done, qint64 total) = 0;
    /// The long work has ended.
    virtual void endProgress() = 0;
};
