#pragma once

#include <QtCore/QString>

namespace quorell {

// The app's private per-user folders, both 0700. Services receive the value
// they need; tests build one over a temporary folder.
struct AppFolders
{
    QString appData;   // lasting data (the workspace snapshot, ...)
    QString temporary; // scratch files that may be cleared at any launch

    // The user's folders: the application data location, and "tmp" inside
    // the cache location (on disk, unlike the size-limited runtime folder,
    // and never a shared name in /tmp). Creates them; throws
    // ProtectedFileError when they can't be made private.
    static AppFolders standard();
};

} // namespace quorell
