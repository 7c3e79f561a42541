/*
 * Passes the EFD import's questions and progress reports to the window's dialogs, narrowing the
 * inventory choice to an index of the list.
 */
#include "DeskEfdChoices.h"

#include "DeskDialogs.h"

std::optional<qsizetype> DeskEfdChoices::chooseInventory(
    const QList<EfdInventoryInfo> &inventories, qsizetype preselected)
{
    const std::optional<qsizetype> chosen = m_dialogs.chooseInventory(inventories, preselected);
    // An index outside the list is treated as Cancel, so a caller may index `inventories` with the
    // result directly.
    if (!chosen || *chosen < 0 || *chosen >= inventories.size())
        return std::nullopt;
    return chosen;
}

std::optional<QHash<QString, QString>> DeskEfdChoices::unitForms(
    const QList<std::pair<QString, qint64>> &units)
{
    return m_dialogs.unitForms(units);
}

bool DeskEfdChoices::progress(const QString &text, qint64 done, qint64 total)
{
    return m_dialogs.progress(text, done, total);
}

void DeskEfdChoices::endProgress()
{
    m_dialogs.endProgress();
}
