/*
 * Holds the two gates the read and write tools pass through, the error objects they answer with,
 * and the step that takes a tool off the main thread. boundedTarget is the gate before anything is
 * opened and works on paths; openRegularFile is the gate afterwards and works on the descriptor.
 * In between, folderFailureResult turns what openTargetFolder reports into a result.
 */
#include "localagent/tools/LocalAgentFileTools.h"

#include "base/async/BackgroundWork.h"
#include "localagent/dispatch/ToolCallArguments.h"
#include "localagent/files/SystemErrorText.h"
#include "localagent/tools/LocalAgentFilePaths.h"
#include "localagent/tools/LocalAgentFileResults.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace quorell::LocalAgentFileTools {

namespace detail {

QJsonObject errorResult(const QString &message, const std::optional<QString> &path)
{
    QJsonObject result = ToolCallArguments::errorResult(message);
    if (path)
        result.insert(QStringLiteral("path"), *path);
    return result;
}

QJsonObject refusalResult()
{
    return errorResult(refusalText());
}

QJsonObject refusalResult(Refusal refusal, const QString &target)
{
    // There is no default case, so a compiler can warn when a new Refusal has no text. The kinds
    // that break out get the plain refusal, which leaves the target out.
    switch (refusal) {
    case Refusal::readOnly:
        return errorResult(QStringLiteral("Path is read-only to agents: in a granted home folder, its hidden files and "
                                          "folders and the folders commands are run from change only when granted by "
                                          "name in Settings \u203A This Computer: ")
                + target,
            target);
    case Refusal::entryByEntry:
        return errorResult(QStringLiteral("Folder takes no new entries and is not listed: it holds places kept from "
                                          "agents, so only what is inside it is granted. Use a folder inside it: ")
                + target,
            target);
    case Refusal::none:
    case Refusal::outsideOrWithheld:
        break;
    }
    return refusalResult();
}

QJsonObject otherNamesResult(const QString &target)
{
    return errorResult(QStringLiteral("Path is a file with other names (hard links), which may lie outside the "
                                      "allowed folders: ")
            + target,
        target);
}

QString notRegularFileText(const QString &target)
{
    return QStringLiteral("Path is not a regular file: ") + target;
}

QString systemErrorDescription(const char *operation, const QString &path, int error)
{
    return QStringLiteral("%1 failed for \"%2\": %3 (errno %4)")
        .arg(QLatin1String(operation), path, systemErrorText(error))
        .arg(error);
}

std::variant<FileToolTarget, QJsonObject> boundedTarget(const QString &path, const QJsonObject &arguments,
    const AllowedFolderAccess &access)
{
    const std::optional<FileToolTarget> resolved = resolveFileToolPath(path,
        ToolCallArguments::stringArgument(arguments, QLatin1StringView("working_dir")), access);
    if (!resolved)
        return refusalResult();
    // Catches a relative path such as "../x", whose target lies beside its root. openTargetFolder
    // depends on this, because it cuts the root's length off the front of the target.
    if (!isPathWithin(resolved->target, resolved->root))
        return errorResult(QStringLiteral("Path escapes working directory: ") + path);
    return *resolved;
}

QJsonObject folderFailureResult(const FolderFailure &failure, const QString &target, const QString &missingText)
{
    // Tested before the error, since a refusal may carry an errno such as EXDEV or just 0, and
    // neither would explain it. The folder passed on is the place refused, not the target.
    if (failure.refused != Refusal::none)
        return refusalResult(failure.refused, failure.folder);
    // ENOTDIR counts as missing too: if "a" is a file, "a/b.txt" cannot exist.
    if (failure.error == ENOENT || failure.error == ENOTDIR)
        return errorResult(missingText, target);
    return errorResult(systemErrorDescription("open", failure.folder, failure.error), target);
}

std::variant<UniqueFileDescriptor, QJsonObject> openRegularFile(const TargetFolder &folder, const QString &target,
    int flags, mode_t mode)
{
    // Opened first and judged afterwards: the descriptor stays with one file, whatever is done to
    // the name meanwhile. The read and write tools pass O_NONBLOCK, so a FIFO put there does not
    // hold the open up.
    UniqueFileDescriptor file(openInFolder(folder, flags, mode));
    if (!file.isOpen())
        return errorResult(systemErrorDescription("open", target, errno), target);
    struct stat status = {};
    if (::fstat(file.get(), &status) != 0)
        return errorResult(systemErrorDescription("fstat", target, errno), target);
    if (!S_ISREG(status.st_mode))
        return errorResult(notRegularFileText(target), target);
    if (hasOtherNames(status))
        return otherNamesResult(target);
    return file;
}

bool hasOtherNames(const struct stat &status)
{
    // The type is tested because folders commonly have a link count above 1. A regular file with a
    // count of 2 has a second name somewhere.
    return S_ISREG(status.st_mode) && status.st_nlink > 1;
}

} // namespace detail

QCoro::Task<QJsonObject> runOffMainThread(FileTool tool, QJsonObject arguments, AllowedFolderAccess access)
{
    // The lambda owns the arguments and the grants, so the worker thread shares neither with the
    // caller, and the tool runs with the grants passed at the call.
    auto work = [tool, arguments = std::move(arguments), access = std::move(access)] {
        return tool(arguments, access);
    };
    co_return co_await runInBackground(std::move(work));
}

} // namespace quorell::LocalAgentFileTools
