#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace quorell {

// The app's private per-user folders, all 0700, and the session's runtime
// folder. Services receive the value they need; tests build one over a
// temporary folder.
struct AppFolders
{
    QString appData;   // lasting data (the workspace snapshot, ...)
    QString cache{};   // caches that survive a relaunch but may be lost (thumbnails)
    QString temporary; // scratch files that may be cleared at any launch
    // The user's runtime folder (XDG_RUNTIME_DIR), where programs of the
    // session meet; empty when there is none.
    QString runtime{};
    // The folder of the user's settings file; empty when unknown.
    QString settings{};

    // The folders that are the app's alone, the runtime folder aside (the
    // session's programs share it): data, caches, scratch files, settings.
    QStringList own() const;

    // The user's folders: the application data location, the cache location,
    // and "tmp" inside it (on disk, unlike the size-limited runtime folder,
    // and never a shared name in /tmp). Creates them; throws
    // ProtectedFileError when they can't be made private.
    static AppFolders standard();
};

} // namespace quorell
