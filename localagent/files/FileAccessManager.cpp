/*
 * Keeps two lists of granted places, one for the agents' tools and one for the credential readers,
 * and finds the grant that holds a path. A path to be granted is first resolved to its real path,
 * then checked, then added to a copy of the list, which replaces the member through the notifier
 * before the save. Stored paths are therefore real paths, and lookups can compare them as text.
 * The matching and the credential rules live in the fileaccess functions; this class supplies them
 * with the lists and the user's real home.
 */
#include "localagent/files/FileAccessManager.h"

#include "localagent/files/FileAccessPaths.h"
#include "localagent/files/FileAccessRules.h"
#include "localagent/files/SystemErrorText.h"
#include "services/encryption/crypto/SHA256.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTextStream>

#include <sys/stat.h>

#include <cerrno>

namespace quorell {

namespace {

QStringList pathsOf(const QList<FileAccessManager::AllowedFolder> &folders)
{
    QStringList paths;
    paths.reserve(folders.size());
    for (const FileAccessManager::AllowedFolder &folder : folders)
        paths.append(folder.path);
    return paths;
}

// Finds the entry whose stored path is exactly this text. The pointer leads into the list passed
// in, so it must not outlive that list or a change to it.
const FileAccessManager::AllowedFolder *folderAt(const QList<FileAccessManager::AllowedFolder> &folders,
    const QString &root)
{
    for (const FileAccessManager::AllowedFolder &folder : folders) {
        if (folder.path == root)
            return &folder;
    }
    return nullptr;
}

// Why the place cannot be granted as a folder; 0 when it can.
int folderError(const fileaccess::RealPathResolution &real)
{
    // Tested before stat, because stat would follow the remaining link and report on a place the
    // path rules never looked at.
    if (real.linkLeft)
        return ELOOP;
    struct stat status = {};
    if (::stat(QFile::encodeName(real.path).constData(), &status) != 0)
        return errno;
    return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
}

} // namespace

QString FileAccessManager::AllowedFolder::displayPath() const
{
    const QString home = QDir::homePath();
    // With a home of "/home/u", "/home/u/src" becomes "~/src" and the home itself becomes "~". A
    // home of "/" is left out, so the root is still shown as "/".
    if (home != u"/" && fileaccess::isAtOrUnder(path, home))
        return u'~' + path.sliced(home.size());
    return path;
}

FileAccessManager::Dependencies FileAccessManager::Dependencies::live(QStringList appFolders)
{
    const QString home = fileaccess::realHomeDirectory();
    return Dependencies{
        .realHome = home,
        .appFolders = std::move(appFolders),
        .commandFolders = fileaccess::commandSearchFolders(home),
        .printWarning = [](const QString &line) { QTextStream(stdout) << line << Qt::endl; },
    };
}

FileAccessManager::FileAccessManager(UserDefaults &defaults, Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_dependencies(std::move(dependencies))
{
    // Credential grants first: the allowed-folder load may move entries there.
    m_credentialFolders = loadCredentialFolders();
    loadAllowedFolders();
}

AllowedFolderAccess FileAccessManager::toolAccess() const
{
    // Credential grants are not passed on here, so they never widen what the tools may reach. The
    // path list is built anew on each call; a caller that keeps the result does not see later
    // grants.
    return AllowedFolderAccess{
        .folderPaths = allowedFolderPaths(),
        .homeDirectory = m_dependencies.realHome,
        .enforceAllowedFolders = true,
        .appFolders = m_dependencies.appFolders,
        .commandFolders = m_dependencies.commandFolders,
    };
}

std::optional<QString> FileAccessManager::addFolder(const QString &path)
{
    // From here on the real path is what gets checked, compared and stored, while the path as
    // given is used only for the credential test, which resolves it itself, and for the warning.
    const fileaccess::RealPathResolution real = fileaccess::resolveRealPath(path);
    // A folder that encloses a credential location (the home folder, "/")
    // would hand agents those places along with the rest.
    if (isCredentialURL(path) || fileaccess::containsCredentialLocation(real.path, m_dependencies.realHome))
        return std::nullopt;
    if (const int error = folderError(real); error != 0) {
        warn(QStringLiteral("⚠️ [FileAccessManager] Failed to create bookmark for %1: %2")
                 .arg(path, systemErrorText(error)));
        return std::nullopt;
    }
    // Granting the same folder again, also through a link to it, keeps the existing entry with its
    // id and neither notifies nor saves.
    if (folderAt(m_allowedFolders, real.path))
        return real.path;
    // The change is made on a copy, so that the notifier receives the old member and the new value
    // together. The save takes no argument, so the member has to be replaced first.
    QList<AllowedFolder> folders = m_allowedFolders;
    folders.append(AllowedFolder{QUuid::createUuid(), real.path, real.path.toUtf8()});
    setAllowedFolders(folders);
    saveAllowedFolders();
    return real.path;
}

std::optional<QString> FileAccessManager::addCredentialFolder(const QString &path)
{
    const fileaccess::RealPathResolution real = fileaccess::resolveRealPath(path);
    struct stat status = {};
    // Unlike addFolder, this accepts plain files and does not test for credential locations, since
    // those are what gets granted here. The place must exist, and no link may be left in its path.
    if (real.linkLeft || ::stat(QFile::encodeName(real.path).constData(), &status) != 0) {
        warn(QStringLiteral("⚠️ [FileAccessManager] Failed to create credential bookmark"));
        return std::nullopt;
    }
    // The list is rebuilt without an earlier grant of the same real path, so the new grant goes to
    // the end and carries a new id.
    QList<AllowedFolder> folders;
    for (const AllowedFolder &folder : std::as_const(m_credentialFolders)) {
        if (folder.path != real.path)
            folders.append(folder);
    }
    folders.append(AllowedFolder{QUuid::createUuid(), real.path, real.path.toUtf8()});
    setCredentialFolders(folders);
    saveCredentialFolders();
    return real.path;
}

void FileAccessManager::removeAllowedFolder(const QUuid &id)
{
    QList<AllowedFolder> folders = m_allowedFolders;
    // An unknown id removes nothing and returns before the notifier or the saved list is touched.
    if (folders.removeIf([&](const AllowedFolder &folder) { return folder.id == id; }) == 0)
        return;
    setAllowedFolders(folders);
    saveAllowedFolders();
}

void FileAccessManager::removeCredentialFolder(const QUuid &id)
{
    QList<AllowedFolder> folders = m_credentialFolders;
    if (folders.removeIf([&](const AllowedFolder &folder) { return folder.id == id; }) == 0)
        return;
    setCredentialFolders(folders);
    saveCredentialFolders();
}

std::optional<FileAccessManager::AllowedFolder> FileAccessManager::folderContaining(const QString &path) const
{
    // allowedRoot returns the matching folder exactly as the list spells it, which is why folderAt
    // can find the entry by text. Within one list the first match wins, not the deepest: with "/a"
    // before "/a/b", the path "/a/b/c" yields "/a".
    for (const QList<AllowedFolder> *folders : {&m_credentialFolders, &m_allowedFolders}) {
        if (const std::optional<QString> root = fileaccess::allowedRoot(path, pathsOf(*folders))) {
            if (const AllowedFolder *folder = folderAt(*folders, *root))
                return *folder;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

bool FileAccessManager::isPathAllowed(const QString &path) const
{
    return fileaccess::isPathInFolders(path, allowedFolderPaths());
}

bool FileAccessManager::isCredentialURL(const QString &path) const
{
    return fileaccess::isCredentialPath(fileaccess::resolvedRealPath(path), m_dependencies.realHome);
}

QUuid FileAccessManager::folderId(const QByteArray &bookmarkData, const QHash<QString, QString> &idMap)
{
    // A bookmark without an entry, or with text that is no UUID, parses to a null id, and that is
    // what triggers the fresh one.
    const QUuid kept = QUuid::fromString(idMap.value(sha256Hex(bookmarkData)));
    return kept.isNull() ? QUuid::createUuid() : kept;
}

QHash<QString, QString> FileAccessManager::folderIdMap(const QList<AllowedFolder> &folders)
{
    QHash<QString, QString> map;
    for (const AllowedFolder &folder : folders) {
        const QString key = sha256Hex(folder.bookmarkData);
        // The ids are written in upper case without braces, a form QUuid::fromString reads back in
        // folderId.
        if (!map.contains(key))
            map.insert(key, folder.id.toString(QUuid::WithoutBraces).toUpper());
    }
    return map;
}

void FileAccessManager::setAllowedFolders(const QList<AllowedFolder> &folders)
{
    m_notifier.assign(m_allowedFolders, folders, Field::allowedFolders);
}

void FileAccessManager::setCredentialFolders(const QList<AllowedFolder> &folders)
{
    m_notifier.assign(m_credentialFolders, folders, Field::credentialFolders);
}

QStringList FileAccessManager::allowedFolderPaths() const
{
    return pathsOf(m_allowedFolders);
}

void FileAccessManager::warn(const QString &line) const
{
    // Calling an empty std::function throws, so dependencies without a printer simply drop the
    // warnings.
    if (m_dependencies.printWarning)
        m_dependencies.printWarning(line);
}

} // namespace quorell
