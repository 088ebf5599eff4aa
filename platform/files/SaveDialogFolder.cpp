/*
 * Picks the folder a save dialog starts in, asking the file system at each call so that a removed
 * Downloads folder is noticed.
 */
#include "platform/files/SaveDialogFolder.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

namespace quorell {

QString saveDialogFolder()
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!downloads.isEmpty() && QFileInfo(downloads).isDir())
        return downloads;
    return QDir::homePath();
}

} // namespace quorell
