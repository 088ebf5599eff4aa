#include "platform/files/AppFolders.h"

#include "platform/files/ProtectedFileError.h"
#include "platform/files/ProtectedFiles.h"

#include <QtCore/QStandardPaths>

namespace quorell {

AppFolders AppFolders::standard()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (data.isEmpty() || cache.isEmpty()) {
        throw ProtectedFileError(ProtectedFileError::Kind::folderUnavailable, QStringLiteral("Quorell"),
            QStringLiteral("the home folder is unknown"));
    }
    AppFolders folders{data, cache + QStringLiteral("/tmp")};
    ProtectedFiles::ensureFolder(folders.appData);
    ProtectedFiles::ensureFolder(cache);
    ProtectedFiles::ensureFolder(folders.temporary);
    return folders;
}

} // namespace quorell
