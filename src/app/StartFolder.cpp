/*
 * Chooses the folder to start in: the program's own folder when it is a writable directory, else
 * the folder remembered in the settings, else the documents folder. Remembering is skipped while
 * the program's folder is writable, so such a build never writes the key.
 */
#include "StartFolder.h"

#include <QFileInfo>
#include <QSettings>

#include <utility>

StartFolder::StartFolder(QSettings &settings, QString programFolder, QString documentsFolder)
    : m_settings(settings)
    , m_programFolder(std::move(programFolder))
    , m_documentsFolder(std::move(documentsFolder))
{
}

QString StartFolder::key()
{
    return QStringLiteral("pastas/ultima");
}

bool StartFolder::programFolderWritable() const
{
    const QFileInfo info(m_programFolder);
    return info.isDir() && info.isWritable();
}

QString StartFolder::initial() const
{
    if (programFolderWritable())
        return m_programFolder;
    const QString last = m_settings.value(key()).toString();
    // A remembered path that no longer is a directory falls through to the documents folder.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    return m_documentsFolder;
}

void StartFolder::remember(const QString &folder)
{
    if (folder.isEmpty() || programFolderWritable())
        return;
    m_settings.setValue(key(), folder);
}
