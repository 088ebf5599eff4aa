/*
 * Replaces a file's content, leaving the old content alone until the opened file has passed its
 * checks. Arguments, bounds, the read-only rule and the size come first, then missing folders are
 * made, then the entry is examined and opened, and only then is the file emptied and filled.
 * Folders made on the way stay when a later step fails.
 */
#include "localagent/tools/LocalAgentFileTools.h"

#include "localagent/dispatch/ToolCallArguments.h"
#include "localagent/files/FileAccessRules.h"
#include "localagent/files/UniqueFileDescriptor.h"
#include "localagent/tools/LocalAgentFileResults.h"

#include <QtCore/QByteArray>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

// "shell.writeFile": the missing folders, each made in the one above it,
// then one non-atomic write into a regular file never reached through a link.
namespace quorell::LocalAgentFileTools {

namespace {

using detail::errorResult;

int writeAll(int fd, const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        // write may take fewer bytes than offered. If it takes 4 of 10, the next round starts at
        // offset 4 with 6 left. Empty content skips the loop and counts as success.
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
    // Only absent content is refused; an empty string is valid and leaves an empty file.
    if (!content)
        return errorResult(QStringLiteral("shell.writeFile requires content (string)"));
    const std::variant<FileToolTarget, QJsonObject> bounded = detail::boundedTarget(*path, arguments, access);
    if (const auto *refusal = std::get_if<QJsonObject>(&bounded))
        return *refusal;
    const QString &target = std::get<FileToolTarget>(bounded).target;
    // Asked before openTargetFolder so that no folder is made for a target already known to be
    // read-only. openTargetFolder asks again about the path the kernel reports.
    if (fileaccess::isReadOnlyForTools(target, access))
        return detail::refusalResult(detail::Refusal::readOnly, target);
    const QByteArray bytes = content->toUtf8();
    // The limit applies to UTF-8 bytes, not characters: "é" counts as 2.
    if (bytes.size() > writeLimit)
        return errorResult(QStringLiteral("Content too large"));

    std::variant<detail::TargetFolder, detail::FolderFailure> folder =
        detail::openTargetFolder(std::get<FileToolTarget>(bounded), access, true);
    if (const auto *failure = std::get_if<detail::FolderFailure>(&folder)) {
        if (failure->refused != detail::Refusal::none)
            return detail::refusalResult(failure->refused, failure->folder);
        return errorResult(detail::systemErrorDescription("mkdir", failure->folder, failure->error), target);
    }
    const detail::TargetFolder &parent = std::get<detail::TargetFolder>(folder);
    struct stat status = {};
    // The entry itself is examined, so a link shows up as a link and is refused as not regular.
    // The same happens to a target that is the root, whose name "." is a folder.
    const bool exists = ::fstatat(parent.folder.get(), parent.name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && !S_ISREG(status.st_mode))
        return errorResult(detail::notRegularFileText(target), target);
    // A folder granted entry by entry still lets an existing file be rewritten; only a new name is
    // refused.
    if (!exists && fileaccess::isGrantedEntryByEntry(parent.path, access))
        return detail::refusalResult(detail::Refusal::entryByEntry, parent.path);
    // Not following a link planted since the check, and not blocking on a
    // FIFO put there: such a file is refused once opened. It is emptied only
    // then, so a file refused for its other names keeps what it held.
    std::variant<UniqueFileDescriptor, QJsonObject> opened =
        detail::openRegularFile(parent, target, O_WRONLY | O_CREAT | O_NONBLOCK, 0666);
    if (const auto *failure = std::get_if<QJsonObject>(&opened))
        return *failure;
    // The file is now known to be regular, so O_NONBLOCK has served its purpose and is cleared
    // before writing; writeAll would report EAGAIN as a failure.
    const UniqueFileDescriptor file = std::get<UniqueFileDescriptor>(std::move(opened));
    ::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);
    if (::ftruncate(file.get(), 0) != 0)
        return errorResult(detail::systemErrorDescription("truncate", target, errno), target);
    if (const int error = writeAll(file.get(), bytes); error != 0)
        return errorResult(detail::systemErrorDescription("write", target, error), target);

    return QJsonObject{
        {QStringLiteral("status"), QStringLiteral("success")},
        {QStringLiteral("path"), target},
        {QStringLiteral("size"), qint64(bytes.size())},
    };
}

} // namespace quorell::LocalAgentFileTools
