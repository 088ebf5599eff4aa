#pragma once

#include <QtCore/QLatin1StringView>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// The asset files downloaded for one launch, kept in the user's private
// temporary folder (AppFolders::temporary, 0700, never a shared /tmp name):
// "QuorellAssetFiles" holds one private folder per download, named by a new
// upper-case UUID; "QuorellAssetPreviews" is only ever cleared. Nothing here
// follows a symbolic link: a link where a folder should be is refused when
// made and removed itself when purged.
namespace TemporaryAssetFiles {

inline constexpr QLatin1StringView assetFilesFolderName{"QuorellAssetFiles"};
inline constexpr QLatin1StringView previewsFolderName{"QuorellAssetPreviews"};

// temporaryFolder + "/QuorellAssetFiles".
QString assetFilesFolder(const QString &temporaryFolder);

// Removes both folders with everything in them; a failure (a missing folder
// included) is ignored, so what cannot go now goes at the next purge. An
// empty temporaryFolder names none.
void purgeTemporaryFolders(const QString &temporaryFolder);

// A new, empty folder of its own for one download, inside the asset-files
// folder, which is made first when missing. Both are 0700; an existing
// asset-files folder must be a real folder of this user (a link, or one
// owned by another user, is a folderUnavailable). Throws ProtectedFileError.
QString makeDownloadDirectory(const QString &temporaryFolder);

// An empty 0600 file at path, replacing a file or link there; a writeFailed
// ProtectedFileError, naming only the file, when the disk refuses.
void createProtectedFile(const QString &path);

// Whether bytes fit the space left on the volume of temporaryFolder: fewer
// bytes than are available, or true when the volume does not say.
bool hasTemporarySpace(qint64 bytes, const QString &temporaryFolder);
// The same rule over a reading: nothing means the space is unknown.
bool fitsInAvailableSpace(qint64 bytes, std::optional<qint64> availableBytes);

// Removes a download: the file's whole folder when that folder lies directly
// inside rootFolder (the asset-files folder), compared as cleaned absolute
// paths; otherwise the file alone. A failure is ignored.
void removeDownloadedFile(const QString &file, const QString &rootFolder);

} // namespace TemporaryAssetFiles

} // namespace quorell
