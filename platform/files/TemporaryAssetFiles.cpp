/*
 * Makes, measures and clears the temporary folders of downloaded assets, leaving the file work to
 * ProtectedFiles. Making a folder or file lets errors through to the caller, while purging and
 * removing swallow them, so cleaning up never interrupts its caller.
 */
#include "platform/files/TemporaryAssetFiles.h"

#include "base/text/UUID.h"
#include "platform/files/ProtectedFiles.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStorageInfo>

namespace quorell::TemporaryAssetFiles {

namespace {

template <typename Removal>
void ignoringTemporaryFileFailure(Removal removal)
{
    try {
        removal();
    } catch (...) {
        // Left for the next purge; nothing waits on it.
    }
}

QString cleanTemporaryFilePath(const QString &path)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

} // namespace

QString assetFilesFolder(const QString &temporaryFolder)
{
    return ProtectedFiles::childPath(temporaryFolder, assetFilesFolderName);
}

void purgeTemporaryFolders(const QString &temporaryFolder)
{
    // Joined to an empty folder, the names would give paths at the root, such as
    // /QuorellAssetFiles.
    if (temporaryFolder.isEmpty())
        return;
    // Each folder has its own guard, so a failure in the first doesn't keep the second from being
    // removed.
    for (const QLatin1StringView name : {assetFilesFolderName, previewsFolderName})
        ignoringTemporaryFileFailure(
            [&] { ProtectedFiles::removeTree(ProtectedFiles::childPath(temporaryFolder, name)); });
}

QString makeDownloadDirectory(const QString &temporaryFolder)
{
    const QString parent = assetFilesFolder(temporaryFolder);
    ProtectedFiles::ensureFolder(parent, temporaryFolder);
    const QString folder = ProtectedFiles::childPath(parent, text::newUuid(text::LetterCase::upper));
    // The parent must exist by now, because ensureFolder opens its second argument before creating
    // anything below it.
    ProtectedFiles::ensureFolder(folder, parent);
    return folder;
}

void createProtectedFile(const QString &path)
{
    ProtectedFiles::write(path, {});
}

bool hasTemporarySpace(qint64 bytes, const QString &temporaryFolder)
{
    const QStorageInfo volume(temporaryFolder);
    std::optional<qint64> available;
    if (volume.isValid() && volume.isReady() && volume.bytesAvailable() >= 0)
        available = volume.bytesAvailable();
    return fitsInAvailableSpace(bytes, available);
}

bool fitsInAvailableSpace(qint64 bytes, std::optional<qint64> availableBytes)
{
    // The comparison is strict: with 100 bytes available, 99 fit and 100 don't.
    return !availableBytes || bytes < *availableBytes;
}

void removeDownloadedFile(const QString &file, const QString &rootFolder)
{
    const QString path = cleanTemporaryFilePath(file);
    const QString folder = QFileInfo(path).path();
    ignoringTemporaryFileFailure([&] {
        // With root /t/A, the file /t/A/id/x.png takes the whole folder /t/A/id with it. For
        // /t/A/x.png the folder is the root itself, whose parent is /t, so only the file goes and
        // other downloads stay.
        if (QFileInfo(folder).path() == cleanTemporaryFilePath(rootFolder))
            ProtectedFiles::removeTree(folder);
        else
            ProtectedFiles::remove(path);
    });
}

} // namespace quorell::TemporaryAssetFiles
