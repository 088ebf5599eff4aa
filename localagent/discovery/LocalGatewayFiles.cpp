#include "localagent/discovery/LocalGatewayFiles.h"

#include "localagent/files/FileAccessManager.h"
#include "localagent/files/FileAccessPaths.h"
#include "localagent/files/GrantedFileReading.h"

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
    return fileaccess::readGrantedBytes(
        [this](const QString &realPath) { return folderContaining(realPath).has_value(); }, path, maximumFileBytes);
}

} // namespace quorell
