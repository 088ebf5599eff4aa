#include "localagent/tools/LocalAgentFileOpening.h"

#include "localagent/files/FileAccessPaths.h"
#include "localagent/files/FileAccessRules.h"

#include <QtCore/QByteArrayList>
#include <QtCore/QFile>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

namespace quorell::LocalAgentFileTools::detail {

namespace {

// RESOLVE_BENEATH answers EAGAIN when a rename raced the lookup.
constexpr int lookupRetries = 64;

int callOpenat2(int folder, const char *path, int flags, mode_t mode, quint64 resolve)
{
    open_how how{};
    how.flags = quint64(flags | O_CLOEXEC);
    // The kernel refuses a mode without O_CREAT.
    how.mode = (flags & O_CREAT) ? mode : 0;
    how.resolve = resolve;
    for (int attempt = 0;; ++attempt) {
        const long fd = ::syscall(SYS_openat2, folder, path, &how, sizeof how);
        if (fd >= 0 || errno != EAGAIN || attempt == lookupRetries)
            return int(fd);
    }
}

bool kernelHasOpenat2()
{
    static const bool has = [] {
        const int fd = callOpenat2(AT_FDCWD, "/", O_PATH, 0, 0);
        if (fd >= 0)
            ::close(fd);
        return fd >= 0 || errno != ENOSYS;
    }();
    return has;
}

// The root of a grant is a real path: it is opened without following any
// link, so a folder above it swapped for one refuses it (ELOOP).
int openRoot(const QString &root)
{
    const QByteArray path = QFile::encodeName(root);
    if (kernelHasOpenat2())
        return callOpenat2(AT_FDCWD, path.constData(), O_PATH | O_DIRECTORY, 0,
                           RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS);
    const UniqueFileDescriptor top(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!top.isOpen())
        return -1;
    return openBeneathStepwise(top.get(), path.sliced(1), O_PATH | O_DIRECTORY);
}

// Where the kernel says the open folder is now.
std::optional<QString> folderPath(int folder)
{
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(folder);
    QByteArray path(4096, Qt::Uninitialized);
    const ssize_t length = ::readlink(link.constData(), path.data(), size_t(path.size()));
    if (length == path.size())
        errno = ENAMETOOLONG;
    if (length < 0 || length == path.size())
        return std::nullopt;
    path.truncate(length);
    return QFile::decodeName(path);
}

bool leavesTheFolder(int error)
{
    return error == EXDEV || error == ELOOP;
}

} // namespace

int openBeneath(int folder, const QByteArray &relative, int flags, mode_t mode)
{
    if (!kernelHasOpenat2())
        return openBeneathStepwise(folder, relative, flags, mode);
    return callOpenat2(folder, relative.constData(), flags, mode, RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS);
}

int openBeneathStepwise(int folder, const QByteArray &relative, int flags, mode_t mode)
{
    if (relative.startsWith('/')) {
        errno = EXDEV;
        return -1;
    }
    QByteArrayList components = relative.split('/');
    components.removeAll(QByteArray());
    if (components.isEmpty())
        components.append(".");
    UniqueFileDescriptor held;
    int at = folder;
    for (qsizetype index = 0; index < components.size(); ++index) {
        const QByteArray &component = components.at(index);
        if (component == "..") {
            errno = EXDEV;
            return -1;
        }
        const bool last = index + 1 == components.size();
        const int next = last ? ::openat(at, component.constData(), flags | O_NOFOLLOW | O_CLOEXEC, mode)
                              : ::openat(at, component.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 || last)
            return next;
        held.reset(next);
        at = next;
    }
    return -1;
}

std::variant<TargetFolder, FolderFailure> openTargetFolder(const FileToolTarget &target, const QString &home,
                                                           bool createMissing)
{
    // A root that does not exist yet (a new working folder) is made too,
    // from the nearest folder above it that exists.
    QString base = target.root;
    UniqueFileDescriptor folder(openRoot(base));
    while (!folder.isOpen() && errno == ENOENT && createMissing && base != u"/") {
        base = fileaccess::parentFolder(base);
        folder.reset(openRoot(base));
    }
    if (!folder.isOpen())
        return FolderFailure{leavesTheFolder(errno), errno, base};
    if (target.target == base)
        return TargetFolder{std::move(folder), "."};

    const qsizetype skip = base == u"/" ? 1 : base.size() + 1;
    QByteArrayList components = QFile::encodeName(target.target.sliced(skip)).split('/');
    const QByteArray name = components.takeLast();
    QString reached = base;
    for (const QByteArray &component : std::as_const(components)) {
        reached = fileaccess::appendingPathComponent(reached, QFile::decodeName(component));
        int next = openBeneath(folder.get(), component, O_PATH | O_DIRECTORY);
        if (next < 0 && errno == ENOENT && createMissing) {
            if (::mkdirat(folder.get(), component.constData(), 0777) != 0 && errno != EEXIST)
                return FolderFailure{false, errno, reached};
            next = openBeneath(folder.get(), component, O_PATH | O_DIRECTORY);
        }
        if (next < 0)
            return FolderFailure{leavesTheFolder(errno), errno, reached};
        folder.reset(next);
    }

    // A folder swapped for a link that stays within the grant may still
    // lead to a credential place there ("project/x" -> "../.ssh").
    const std::optional<QString> where = folderPath(folder.get());
    if (!where)
        return FolderFailure{false, errno, reached};
    if (fileaccess::isCredentialPath(fileaccess::appendingPathComponent(*where, QFile::decodeName(name)), home))
        return FolderFailure{true, 0, reached};
    return TargetFolder{std::move(folder), name};
}

int openInFolder(const TargetFolder &folder, int flags, mode_t mode)
{
    return openBeneath(folder.folder.get(), folder.name, flags | O_NOFOLLOW, mode);
}

} // namespace quorell::LocalAgentFileTools::detail
