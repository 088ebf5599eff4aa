#include "localagent/discovery/LocalGatewayFiles.h"

#include "localagent/files/FileAccessManager.h"
#include "localagent/files/FileAccessPaths.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace quorell {

LocalGatewayFiles LocalGatewayFiles::live(const FileAccessManager &files)
{
    return {
        .folderContaining = [&files](const QString &path) -> std::optional<QString> {
            if (const std::optional<FileAccessManager::AllowedFolder> folder = files.folderContaining(path))
                return folder->path;
            return std::nullopt;
        },
        .environmentValue = [](const char *name) -> std::optional<QString> {
            if (!qEnvironmentVariableIsSet(name))
                return std::nullopt;
            return qEnvironmentVariable(name);
        },
        .realHome = fileaccess::realHomeDirectory(),
    };
}

QString LocalGatewayFiles::homePath(const char *environmentKey, const QString &defaultSuffix) const
{
    if (const std::optional<QString> home = environmentValue(environmentKey))
        return *home;
    return realHome + defaultSuffix;
}

std::optional<QByteArray> LocalGatewayFiles::readGrantedFile(const QString &path) const
{
    if (!folderContaining(path))
        return std::nullopt;
    // Only a regular file: reading a pipe or a device would hold the main thread.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maximumFileBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.read(maximumFileBytes + 1);
    if (bytes.size() > maximumFileBytes)
        return std::nullopt;
    return bytes;
}

} // namespace quorell
