/*
 * Stores each wyrle picture in a file whose name is made from the wyrle id and the avatar value,
 * so a new avatar value means a new file. Saving one clears the wyrle's files for other values.
 * Failures to read, write or remove are swallowed here, while fileURL itself can throw.
 */
#include "services/wyrles/WyrleAvatarFiles.h"

#include "platform/files/ProtectedFiles.h"

#include <QtCore/QDir>
#include <QtCore/QStringList>

namespace quorell::WyrleAvatarFiles {

namespace {

// A slash would split the name into folders, and the picture has to be a direct child of the
// avatar folder.
QString avatarNamePart(QString text)
{
    return text.replace(u'/', u'_');
}

QString avatarFilePrefix(const QString &wyrleId)
{
    return avatarNamePart(wyrleId) + u'-';
}

// Wyrle w1 with the value a/b gives w1-a_b.avatar.
QString avatarFileName(const QString &wyrleId, const QString &avatar)
{
    return avatarFilePrefix(wyrleId) + avatarNamePart(avatar) + QStringLiteral(".avatar");
}

} // namespace

// A plain file path, not a URL.
QString folderURL(const QString &appDataFolder)
{
    return appDataFolder + QStringLiteral("/Quorell/wyrle-avatars");
}

QString fileURL(const QString &appDataFolder, const QString &wyrleId, const QString &avatar)
{
    // Throws for a name that could leave the folder (a NUL, invalid UTF-16).
    return ProtectedFiles::childPath(folderURL(appDataFolder), avatarFileName(wyrleId, avatar));
}

std::optional<QByteArray> read(const QString &appDataFolder, const QString &wyrleId, const QString &avatar)
{
    // The path is built inside the try, so a name that childPath rejects reads as a missing
    // picture.
    try {
        return ProtectedFiles::read(fileURL(appDataFolder, wyrleId, avatar));
    } catch (...) {
        // Downloaded again.
        return std::nullopt;
    }
}

void save(const QByteArray &data, const QString &wyrleId, const QString &avatar, const QString &appDataFolder)
{
    try {
        const QString folder = folderURL(appDataFolder);
        // The folder may not exist before the first save, so it is ensured before the write.
        ProtectedFiles::ensureFolder(folder, appDataFolder);
        ProtectedFiles::write(fileURL(appDataFolder, wyrleId, avatar), data);
    } catch (...) {
        // Downloaded again next time.
    }
    // Runs after a failed write too, so the older pictures go either way.
    removeOtherVersions(wyrleId, avatar, appDataFolder);
}

void removeOtherVersions(const QString &wyrleId, const QString &avatar, const QString &appDataFolder)
{
    const QDir folder(folderURL(appDataFolder));
    if (!folder.exists())
        return;
    const QString prefix = avatarFilePrefix(wyrleId);
    const QString kept = avatarFileName(wyrleId, avatar);
    // The names are gathered before the loop, so removing files does not disturb the walk. After
    // saving value b for w1, w1-a.avatar goes, while w1-b.avatar and w2-a.avatar stay.
    const QStringList entries = folder.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (!entry.startsWith(prefix) || entry == kept)
            continue;
        // Caught for each entry, so one file that cannot be removed does not keep the others.
        try {
            ProtectedFiles::remove(ProtectedFiles::childPath(folder.path(), entry));
        } catch (...) {
            // Left for the next save or reset.
        }
    }
}

void removeAll(const QString &appDataFolder)
{
    try {
        ProtectedFiles::removeTree(folderURL(appDataFolder));
    } catch (...) {
        // Nothing there, or nothing more to do.
    }
}

} // namespace quorell::WyrleAvatarFiles
