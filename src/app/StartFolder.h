#pragma once

#include <QString>

class QSettings;

/// The folder the window starts in, and where its file dialogs open. A program that can write
/// beside itself (a source build, a copy in the user's own folder) starts in its own folder,
/// as it always did. An installed program cannot (/usr/bin): it starts in the folder last used,
/// kept in the settings, or else in the user's documents folder, and remembers each folder
/// the clerk moves to.
class StartFolder
{
public:
    /// `settings`: where the folder last used is kept; `programFolder`: the running program's
    /// folder; `documentsFolder`: the user's documents folder.
    StartFolder(QSettings &settings, QString programFolder, QString documentsFolder);

    /// The program's folder when it is writable; otherwise the folder last used while it still
    /// is a folder, or else the documents folder.
    QString initial() const;
    /// Keeps `folder` as the folder last used (only when the program's folder is not
    /// writable: a source build leaves the settings alone).
    void remember(const QString &folder);

    /// The key of the folder last used in the settings.
    static QString key();

private:
    bool programFolderWritable() const;

    QSettings &m_settings;
    QString m_programFolder;
    QString m_documentsFolder;
};
