#pragma once

#include "AnsweringDeskDialogs.h"
#include "ItemImporter.h"
#include "QtDeskDialogs.h"

#include <QStringList>

/// The window's dialogs answered from a script: the file choosers give `open` and `save`, the
/// problems shown are kept, a changed declaration is discarded on closing, and every other
/// choice is cancelled; the check's findings are left to correct. The catalogue's questions (a
/// firm from the list, the connection's text) are the desktop's own dialogs, which the tests
/// answer with keys. Include it only where the test links the windows' library.
class ScriptedDeskDialogs : public AnsweringDeskDialogs
{
public:
    QString open;
    QString save;
    QStringList problems;

    QString openFile(const QString &, const QString &, const QString &) override { return open; }
    QString saveFile(const QString &, const QString &, const QString &) override { return save; }
    void showProblems(const QString &, const QString &details) override { problems << details; }
    Unsaved unsavedChanges(const QString &) override { return Unsaved::Discard; }
    std::optional<qsizetype> chooseFirm(const QList<CatalogFirm> &firms) override
    {
        return m_desktop.chooseFirm(firms);
    }
    std::optional<QString> askText(
        const QString &title, const QString &label, const QString &initial) override
    {
        return m_desktop.askText(title, label, initial);
    }

private:
    QtDeskDialogs m_desktop { nullptr };
};
