#include "localagent/files/FileAccessManager.h"

#include "localagent/files/FileAccessPaths.h"
#include "localagent/files/FileAccessRules.h"
#include "localagent/files/SystemErrorText.h"
#include "platform/defaults/UserDefaults.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

// Loading the grants kept in user defaults, repairing them, and saving them.
namespace quorell {

namespace {

const QString allowedBookmarksKey = QStringLiteral("quorell_allowed_folder_bookmarks");
const QString allowedIdsKey = QStringLiteral("quorell_allowed_folder_ids");
const QString credentialBookmarksKey = QStringLiteral("quorell_credential_folder_bookmarks");

// A grant's bookmark: its path as UTF-8.
QByteArray bookmarkOf(const QString &storedPath)
{
    return storedPath.toUtf8();
}

QStringList storedBookmarks(const QList<FileAccessManager::AllowedFolder> &folders)
{
    QStringList stored;
    for (const FileAccessManager::AllowedFolder &folder : folders)
        stored.append(QString::fromUtf8(folder.bookmarkData));
    return stored;
}

// The stored id map; empty when missing or when any value is no text.
QHash<QString, QString> readIdMap(const UserDefaults &defaults)
{
    const std::optional<QJsonDocument> document = defaults.json(allowedIdsKey);
    if (!document || !document->isObject())
        return {};
    QHash<QString, QString> map;
    const QJsonObject object = document->object();
    for (auto entry = object.begin(); entry != object.end(); ++entry) {
        if (!entry.value().isString())
            return {};
        map.insert(entry.key(), entry.value().toString());
    }
    return map;
}

void writeIdMap(UserDefaults &defaults, const QHash<QString, QString> &map)
{
    QJsonObject object;
    for (auto entry = map.begin(); entry != map.end(); ++entry)
        object.insert(entry.key(), entry.value());
    defaults.setJson(allowedIdsKey, QJsonDocument(object));
}

// Why a kept folder no longer stands for the grant: gone, or no folder of
// its own (a link put in its place is not the folder the user chose).
std::optional<QString> keptFolderProblem(const QString &path)
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return path + QStringLiteral(": ") + systemErrorText(errno);
    if (!S_ISDIR(status.st_mode))
        return path + QStringLiteral(": ") + systemErrorText(ENOTDIR);
    return std::nullopt;
}

bool exists(const QString &path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0;
}

} // namespace

QList<FileAccessManager::AllowedFolder> FileAccessManager::loadCredentialFolders()
{
    const std::optional<QStringList> stored = m_defaults.stringList(credentialBookmarksKey);
    if (!stored)
        return {};
    QList<AllowedFolder> folders;
    for (const QString &path : *stored) {
        if (exists(path))
            folders.append(AllowedFolder{QUuid::createUuid(), path, bookmarkOf(path)});
    }
    if (storedBookmarks(folders) != *stored)
        m_defaults.setStringList(credentialBookmarksKey, storedBookmarks(folders));
    return folders;
}

void FileAccessManager::loadAllowedFolders()
{
    const std::optional<QStringList> stored = m_defaults.stringList(allowedBookmarksKey);
    if (!stored)
        return;
    const QHash<QString, QString> storedIds = readIdMap(m_defaults);

    bool listChanged = false;
    bool credentialsChanged = false;
    QList<AllowedFolder> kept;
    QList<AllowedFolder> credentials = m_credentialFolders;
    for (const QString &path : *stored) {
        if (const std::optional<QString> problem = keptFolderProblem(path)) {
            warn(QStringLiteral("⚠️ [FileAccessManager] Failed to resolve bookmark: ") + *problem);
            listChanged = true;
            continue;
        }
        const QByteArray bookmark = bookmarkOf(path);
        const QString real = fileaccess::resolvedRealPath(path);
        if (fileaccess::isUnderHomeLocations(real, m_dependencies.realHome,
                fileaccess::credentialMigrationLocations())) {
            // Granted to agents by an earlier version: only the credential
            // readers may use it now.
            const bool known = std::any_of(credentials.cbegin(), credentials.cend(),
                [&](const AllowedFolder &folder) { return folder.path == path; });
            if (!known) {
                credentials.append(AllowedFolder{QUuid::createUuid(), path, bookmark});
                credentialsChanged = true;
            }
            listChanged = true;
            continue;
        }
        kept.append(AllowedFolder{folderId(bookmark, storedIds), path, bookmark});
    }
    setAllowedFolders(kept);
    setCredentialFolders(credentials);

    QHash<QString, QString> ids = storedIds;
    const QHash<QString, QString> current = folderIdMap(m_allowedFolders);
    for (auto entry = current.begin(); entry != current.end(); ++entry)
        ids.insert(entry.key(), entry.value());
    if (ids != storedIds)
        writeIdMap(m_defaults, ids);

    if (credentialsChanged)
        saveCredentialFolders();
    if (listChanged)
        saveAllowedFolders();
}

void FileAccessManager::saveAllowedFolders()
{
    m_defaults.setStringList(allowedBookmarksKey, storedBookmarks(m_allowedFolders));
    writeIdMap(m_defaults, folderIdMap(m_allowedFolders));
}

void FileAccessManager::saveCredentialFolders()
{
    m_defaults.setStringList(credentialBookmarksKey, storedBookmarks(m_credentialFolders));
}

} // namespace quorell
