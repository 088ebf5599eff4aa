#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

class FileAccessManager;

// How the credential sources of local runtimes find and read their files:
// the runtime's home, and a file read only when a folder the user granted
// holds it.
struct LocalGatewayFiles
{
    // A larger file is no configuration of a runtime and is not read.
    static constexpr qint64 maximumFileBytes = 1'048'576;

    // The path of the granted folder that holds the path, if any.
    std::function<std::optional<QString>(const QString &path)> folderContaining;
    // A variable of the process environment, when it is set.
    std::function<std::optional<QString>(const char *name)> environmentValue;
    // The user's real home folder.
    QString realHome{};

    // The user's grants (the manager must outlive the files), the process
    // environment and the password database's home.
    static LocalGatewayFiles live(const FileAccessManager &files);

    // The variable's value when it is set, else the real home + suffix.
    QString homePath(const char *environmentKey, const QString &defaultSuffix) const;
    // The bytes of a regular file of at most maximumFileBytes that a granted
    // folder holds, read as fileaccess::readGrantedBytes reads; nothing
    // otherwise.
    std::optional<QByteArray> readGrantedFile(const QString &path) const;
};

} // namespace quorell
