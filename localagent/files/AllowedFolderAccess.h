#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace quorell {

// What the local tools know of the user's grants for one call, taken on the
// main thread and passed by value, so a tool can run on any thread.
struct AllowedFolderAccess
{
    // The granted folders' paths, in grant order, as stored (real paths).
    QStringList folderPaths{};
    // The user's real home, that the credential rules measure from.
    QString homeDirectory{};
    // Paths and working directories must lie in a granted folder.
    bool enforceAllowedFolders{true};
    // The app's own folders (its data, caches and settings): never the
    // tools', even inside a granted folder.
    QStringList appFolders{};
    // The folders commands are looked up in (fileaccess::commandSearchFolders):
    // in a granted home, those inside it are read-only.
    QStringList commandFolders{};

    bool operator==(const AllowedFolderAccess &) const = default;
};

} // namespace quorell
