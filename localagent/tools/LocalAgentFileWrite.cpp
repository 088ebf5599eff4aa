#include "localagent/tools/LocalAgentFileTools.h"

#include "localagent/dispatch/ToolCallArguments.h"
#include "localagent/files/FileAccessPaths.h"
#include "localagent/files/UniqueFileDescriptor.h"
#include "localagent/tools/LocalAgentFileResults.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

// "shell.writeFile": the missing folders, then one non-atomic write into a
// regular file that is never reached through a link.
namespace quorell::LocalAgentFileTools {

namespace {

using detail::errorResult;

// Creates the folder and its missing parents with the default mode; an
// existing folder is fine. 0, or the error of the folder that failed.
int createFolders(const QString &folder, QString &failedFolder)
{
    QStringList missing;
    for (QString at = folder;; at = fileaccess::parentFolder(at)) {
        struct stat status{};
        if (::stat(QFile::encodeName(at).constData(), &status) == 0)
            break;
        missing.prepend(at);
        if (at == u"/")
            break;
    }
    for (const QString &at : std::as_const(missing)) {
        if (::mkdir(QFile::encodeName(at).constData(), 0777) != 0 && errno != EEXIST) {
            failedFolder = at;
            return errno;
        }
    }
    return 0;
}

int writeAll(int fd, const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        written += count;
    }
    return 0;
}

} // namespace

QJsonObject runWriteFile(const QJsonObject &arguments, const AllowedFolderAccess &access)
{
    const std::optional<QString> path = ToolCallArguments::stringArgument(arguments, QLatin1StringView("path"));
    if (!path || path->isEmpty())
        return errorResult(QStringLiteral("shell.writeFile requires path"));
    const std::optional<QString> content = ToolCallArguments::stringArgument(arguments, QLatin1StringView("content"));
    if (!content)
        return errorResult(QStringLiteral("shell.writeFile requires content (string)"));
    const std::variant<QString, QJsonObject> bounded = detail::boundedTarget(*path, arguments, access);
    if (const auto *refusal = std::get_if<QJsonObject>(&bounded))
        return *refusal;
    const QString &target = std::get<QString>(bounded);
    const QByteArray bytes = content->toUtf8();
    if (bytes.size() > writeLimit)
        return errorResult(QStringLiteral("Content too large"));

    QString failedFolder;
    if (const int error = createFolders(fileaccess::parentFolder(target), failedFolder); error != 0)
        return errorResult(detail::systemErrorDescription("mkdir", failedFolder, error), target);

    const QByteArray encoded = QFile::encodeName(target);
    struct stat status{};
    if (::lstat(encoded.constData(), &status) == 0 && !S_ISREG(status.st_mode))
        return errorResult(detail::notRegularFileText(target), target);
    // Not following a link planted since the check, and not blocking on a
    // FIFO put there: such a file is refused once opened.
    std::variant<UniqueFileDescriptor, QJsonObject> opened =
        detail::openRegularFile(target, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (const auto *failure = std::get_if<QJsonObject>(&opened))
        return *failure;
    const UniqueFileDescriptor file = std::get<UniqueFileDescriptor>(std::move(opened));
    ::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);
    if (const int error = writeAll(file.get(), bytes); error != 0)
        return errorResult(detail::systemErrorDescription("write", target, error), target);

    return QJsonObject{
        {QStringLiteral("status"), QStringLiteral("success")},
        {QStringLiteral("path"), target},
        {QStringLiteral("size"), qint64(bytes.size())},
    };
}

} // namespace quorell::LocalAgentFileTools
