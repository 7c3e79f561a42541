#pragma once

#include "EfdImportChoices.h"

class DeskDialogs;

/// The EFD import's questions asked of the clerk through the window's dialogs. A dialog that
/// answers no inventory of the list cancels, as its Cancel button does.
class DeskEfdChoices : public EfdImportChoices
{
public:
    explicit DeskEfdChoices(DeskDialogs &dialogs)
        : m_dialogs(dialogs)
    {
    }

    std::optional<qsizetype> chooseInventory(
        const QList<EfdInventoryInfo> &inventories, qsizetype preselected) override;
    std::optional<QHash<QString, QString>> unitForms(
        const QList<std::pair<QString, qint64>> &units) override;
    bool progress(const QString &text, qint64 done, qint64 total) override;
    void endProgress() override;

private:
    DeskDialogs &m_dialogs;
};
