/*
 * Walks from the root to the target's parent one component at a time, opening each folder from the
 * descriptor of the one above, then judges the outcome by the path the kernel reports. The open
 * descriptor, the last component and that reported path leave together as a TargetFolder, through
 * which openInFolder later opens the target itself. A failure leaves as a FolderFailure holding a
 * refusal, or the errno of the step that failed.
 */
#include "localagent/tools/LocalAgentFileOpening.h"

#include "localagent/files/BeneathOpening.h"
#include "localagent/files/FileAccessPaths.h"
#include "localagent/files/FileAccessRules.h"

#include <QtCore/QByteArrayList>
#include <QtCore/QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

namespace quorell::LocalAgentFileTools::detail {

namespace {

// Where the kernel says the open folder is now.
std::optional<QString> folderPath(int folder)
{
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(folder);
    QByteArray path(4096, Qt::Uninitialized);
    const ssize_t length = ::readlink(link.constData(), path.data(), size_t(path.size()));
    // readlink does not report that it cut the text, so a result filling all 4096 bytes may be
    // incomplete. It counts as a failure, and errno is set because the callers copy errno into
    // their FolderFailure.
    if (length == path.size())
        errno = ENAMETOOLONG;
    if (length < 0 || length == path.size())
        return std::nullopt;
    path.truncate(length);
    return QFile::decodeName(path);
}

bool leavesTheFolder(int error)
{
    // openat2 gives EXDEV when the way would leave the starting folder, and ELOOP for a magic link
    // it may not follow or for too many links.
    return error == EXDEV || error == ELOOP;
}

// Why no folder named component (reached, by the names given) may be made in
// the open folder, if so.
std::optional<FolderFailure> creationRefusal(int folder, const QByteArray &component, const QString &reached,
    const AllowedFolderAccess &access)
{
    // The rules are asked about the kernel's path, since a link within the root can make it differ
    // from reached.
    const std::optional<QString> where = folderPath(folder);
    if (!where)
        return FolderFailure{Refusal::none, errno, reached};
    if (fileaccess::isGrantedEntryByEntry(*where, access))
        return FolderFailure{Refusal::entryByEntry, 0, *where};
    const QString made = fileaccess::appendingPathComponent(*where, QFile::decodeName(component));
    if (fileaccess::isReadOnlyForTools(made, access))
        return FolderFailure{Refusal::readOnly, 0, made};
    return std::nullopt;
}

} // namespace

QString TargetFolder::targetPath() const
{
    return name == "." ? path : fileaccess::appendingPathComponent(path, QFile::decodeName(name));
}

std::variant<TargetFolder, FolderFailure> openTargetFolder(const FileToolTarget &target,
    const AllowedFolderAccess &access, bool createMissing)
{
    // A root that does not exist yet (a new working folder) is made too,
    // from the nearest folder above it that exists.
    QString base = target.root;
    UniqueFileDescriptor folder(fileaccess::openRealPath(base, O_PATH | O_DIRECTORY));
    // With a root of /home/u/new/sub where only /home/u exists, base climbs to /home/u, and the
    // loop over the components then makes new and sub. An error other than ENOENT stops the climb.
    while (!folder.isOpen() && errno == ENOENT && createMissing && base != u"/") {
        base = fileaccess::parentFolder(base);
        folder.reset(fileaccess::openRealPath(base, O_PATH | O_DIRECTORY));
    }
    if (!folder.isOpen())
        return FolderFailure{leavesTheFolder(errno) ? Refusal::outsideOrWithheld : Refusal::none, errno, base};
    if (target.target == base) {
        const std::optional<QString> where = folderPath(folder.get());
        if (!where)
            return FolderFailure{Refusal::none, errno, base};
        return TargetFolder{std::move(folder), ".", *where};
    }

    // Drops the base and its slash: for base "/home/u" skip is 8, so "/home/u/a/b.txt" leaves
    // "a/b.txt". The base "/" is its own slash, hence 1.
    const qsizetype skip = base == u"/" ? 1 : base.size() + 1;
    QByteArrayList components = QFile::encodeName(target.target.sliced(skip)).split('/');
    // The last component is kept out of the loop, so it is never made as a folder.
    const QByteArray name = components.takeLast();
    QString reached = base;
    for (const QByteArray &component : std::as_const(components)) {
        reached = fileaccess::appendingPathComponent(reached, QFile::decodeName(component));
        int next = fileaccess::openBeneath(folder.get(), component, O_PATH | O_DIRECTORY);
        if (next < 0 && errno == ENOENT && createMissing) {
            if (std::optional<FolderFailure> refusal = creationRefusal(folder.get(), component, reached, access))
                return *std::move(refusal);
            // EEXIST means another process made the entry first; the open that follows decides
            // whether it is a usable folder.
            if (::mkdirat(folder.get(), component.constData(), 0777) != 0 && errno != EEXIST)
                return FolderFailure{Refusal::none, errno, reached};
            next = fileaccess::openBeneath(folder.get(), component, O_PATH | O_DIRECTORY);
        }
        if (next < 0)
            return FolderFailure{leavesTheFolder(errno) ? Refusal::outsideOrWithheld : Refusal::none, errno, reached};
        folder.reset(next);
    }

    // A folder swapped for a link that stays within the grant may still
    // lead to a withheld place there ("project/x" -> "../.ssh").
    const std::optional<QString> where = folderPath(folder.get());
    if (!where)
        return FolderFailure{Refusal::none, errno, reached};
    const QString targetPath = fileaccess::appendingPathComponent(*where, QFile::decodeName(name));
    if (fileaccess::isWithheldFromTools(targetPath, access))
        return FolderFailure{Refusal::outsideOrWithheld, 0, reached};
    // creationRefusal saw just the folders that had to be made. This check covers a write whose
    // folders all existed.
    if (createMissing && fileaccess::isReadOnlyForTools(targetPath, access))
        return FolderFailure{Refusal::readOnly, 0, targetPath};
    return TargetFolder{std::move(folder), name, *where};
}

int openInFolder(const TargetFolder &folder, int flags, mode_t mode)
{
    return fileaccess::openBeneath(folder.folder.get(), folder.name, flags | O_NOFOLLOW, mode);
}

} // namespace quorell::LocalAgentFileTools::detail
