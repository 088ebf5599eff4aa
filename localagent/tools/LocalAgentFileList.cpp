#include "localagent/tools/LocalAgentFileTools.h"

#include "localagent/dispatch/ToolCallArguments.h"
#include "localagent/files/FileAccessPaths.h"
#include "localagent/files/FileAccessRules.h"
#include "localagent/files/UniqueFileDescriptor.h"
#include "localagent/tools/LocalAgentFilePaths.h"
#include "localagent/tools/LocalAgentFileResults.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonValue>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

// "shell.listFiles": one level of a folder opened beneath its root, every
// entry looked at through the open folder itself.
namespace quorell::LocalAgentFileTools {

namespace {

using detail::errorResult;

struct DirectoryCloser
{
    void operator()(DIR *directory) const { ::closedir(directory); }
};

QJsonObject entryOf(int folder, const char *rawName, const QString &target, const QString &root, bool absolute)
{
    const QString name = QFile::decodeName(rawName);
    const QString full = fileaccess::appendingPathComponent(target, name);
    struct stat followed = {};
    const bool isDirectory = ::fstatat(folder, rawName, &followed, 0) == 0 && S_ISDIR(followed.st_mode);
    QJsonValue size(QJsonValue::Null);
    struct stat own = {};
    if (!isDirectory && ::fstatat(folder, rawName, &own, AT_SYMLINK_NOFOLLOW) == 0)
        size = qint64(own.st_size);
    return QJsonObject{
        {QStringLiteral("name"), name},
        {QStringLiteral("path"), absolute ? full : relativeDisplayPath(root, full)},
        {QStringLiteral("type"), isDirectory ? QStringLiteral("directory") : QStringLiteral("file")},
        {QStringLiteral("size"), size},
    };
}

} // namespace

QJsonObject runListFiles(const QJsonObject &arguments, const AllowedFolderAccess &access)
{
    const QString path =
        ToolCallArguments::stringArgument(arguments, QLatin1StringView("path")).value_or(QStringLiteral("."));
    const std::optional<FileToolTarget> resolved = resolveFileToolPath(path,
        ToolCallArguments::stringArgument(arguments, QLatin1StringView("working_dir")), access);
    if (!resolved)
        return detail::refusalResult();
    const QString &target = resolved->target;
    const QString notADirectory = QStringLiteral("Not a directory: ") + target;
    // The kind of what is there is told before the escape.
    struct stat status = {};
    if (::stat(QFile::encodeName(target).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return errorResult(notADirectory, target);
    if (!isPathWithin(target, resolved->root))
        return errorResult(QStringLiteral("Path escapes working directory: ") + path);

    std::variant<detail::TargetFolder, detail::FolderFailure> folder =
        detail::openTargetFolder(*resolved, access, false);
    if (const auto *failure = std::get_if<detail::FolderFailure>(&folder))
        return detail::folderFailureResult(*failure, target, notADirectory);
    // The shell cannot list such a folder either.
    if (fileaccess::isGrantedEntryByEntry(std::get<detail::TargetFolder>(folder).targetPath(), access))
        return detail::refusalResult(detail::Refusal::entryByEntry, target);
    const int fd = detail::openInFolder(std::get<detail::TargetFolder>(folder), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return errorResult(detail::systemErrorDescription("open", target, errno), target);
    const std::unique_ptr<DIR, DirectoryCloser> directory(::fdopendir(fd));
    if (!directory) {
        const int error = errno;
        const UniqueFileDescriptor closing(fd);
        return errorResult(detail::systemErrorDescription("opendir", target, error), target);
    }

    const bool absolute = path.startsWith(u'/') || path.startsWith(u'~');
    QJsonArray files;
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(directory.get());
        if (!entry) {
            if (errno != 0)
                return errorResult(detail::systemErrorDescription("readdir", target, errno), target);
            break;
        }
        const QByteArrayView rawName(entry->d_name);
        if (rawName == "." || rawName == "..")
            continue;
        files.append(entryOf(::dirfd(directory.get()), entry->d_name, target, resolved->root, absolute));
    }
    return QJsonObject{
        {QStringLiteral("status"), QStringLiteral("success")},
        {QStringLiteral("path"), target},
        {QStringLiteral("files"), files},
    };
}

} // namespace quorell::LocalAgentFileTools
