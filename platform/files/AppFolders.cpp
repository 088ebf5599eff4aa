/*
 * Asks Qt for the user's standard locations, derives the app's folders from them and makes three
 * of them private through ProtectedFiles before handing out the set.
 */
#include "platform/files/AppFolders.h"

#include "platform/files/ProtectedFileError.h"
#include "platform/files/ProtectedFiles.h"

#include <QtCore/QStandardPaths>

namespace quorell {

AppFolders AppFolders::standard()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // Qt gives an empty string for a location it can't determine. With an empty cache path, the
    // scratch path built below would become "/tmp", which other users share.
    if (data.isEmpty() || cache.isEmpty()) {
        throw ProtectedFileError(ProtectedFileError::Kind::folderUnavailable, QStringLiteral("Quorell"),
            QStringLiteral("the home folder is unknown"));
    }
    const QString dataRoot = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString cacheRoot = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // Where SettingsUserDefaults keeps the user's settings ("Quorell/Quorell.conf").
    const QString settingsRoot = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    AppFolders folders{data, cache, cache + QStringLiteral("/tmp"),
        QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
        settingsRoot.isEmpty() ? QString() : settingsRoot + QStringLiteral("/Quorell")};
    // Each folder is passed with the base location above it, the cache ahead of the "tmp" inside
    // it. The runtime and settings folders are only named here, not created.
    ProtectedFiles::ensureFolder(folders.appData, dataRoot);
    ProtectedFiles::ensureFolder(folders.cache, cacheRoot);
    ProtectedFiles::ensureFolder(folders.temporary, cacheRoot);
    return folders;
}

QStringList AppFolders::own() const
{
    QStringList folders;
    // Empty paths are left out, such as settings when its base is unknown.
    for (const QString &folder : {appData, cache, temporary, settings}) {
        if (!folder.isEmpty())
            folders.append(folder);
    }
    return folders;
}

} // namespace quorell
