/*
 * Declares the desktop DeskDialogs: every dialog it opens is parented to m_parent, and the only
 * state kept between calls is the progress dialog and the timer that throttles it.
 */
#pragma once

#include "DeskDialogs.h"

#include <QElapsedTimer>
#include <QPointer>

class QProgressDialog;
class QWidget;

/// DeskDialogs on the desktop: Qt's file dialogs, message boxes and print preview, in
/// Portuguese, over `parent`.
class QtDeskDialogs : public DeskDialogs
{
public:
    explicit QtDeskDialogs(QWidget *parent);
    ~QtDeskDialogs() override;

    QString openFile(const QString &title, const QString &folder, const QString &filter) override;
    QString saveFile(
        const QString &title, const QString &suggested, const QString &filter) override;
    std::optional<ImportMode> importMode(qsizetype fileItems, int gridItems) override;
    void showProblems(const QString &summary, const QString &details) override;
    bool print(const SummaryReport &report) override;
    Unsaved unsavedChanges(const QString &file) override;
    std::optional<qsizetype> chooseInventory(
        const QList<EfdInventoryInfo> &inventories, qsizetype preselected) override;
    std::optional<QHash<QString, QString>> unitForms(
        const QList<std::pair<QString, qint64>> &units) override;
    bool progress(const QString &text, qint64 done, qint64 total) override;
    void endProgress() override;

private:
    // The parent of every dialog opened; it is not deleted here.
    QWidget *m_parent;
    // It becomes null if the dialog is destroyed elsewhere, for instance with its parent, and
    // progress() then creates a new one.
    QPointer<QProgressDialog> m_progress;
    // Invalid until the first progress() call, then restarted each time a value is shown.
    QElapsedTimer m_progressShown;
};
