#pragma once

#include "DeskDialogs.h"

class QWidget;

/// DeskDialogs on the desktop: Qt's file dialogs, message boxes and print preview, in
/// Portuguese, over `parent`.
class QtDeskDialogs : public DeskDialogs
{
public:
    explicit QtDeskDialogs(QWidget *parent);

    QString openFile(const QString &title, const QString &folder, const QString &filter) override;
    QString saveFile(
        const QString &title, const QString &suggested, const QString &filter) override;
    std::optional<ItemImporter::Mode> importMode(qsizetype fileItems, int gridItems) override;
    void showProblems(const QString &summary, const QString &details) override;
    bool print(const SummaryReport &report) override;
    Unsaved unsavedChanges(const QString &file) override;

private:
    QWidget *m_parent;
};
