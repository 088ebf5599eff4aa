#include "localagent/files/BeneathOpening.h"

#include "localagent/files/UniqueFileDescriptor.h"

#include <QtCore/QByteArrayList>
#include <QtCore/QFile>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace quorell::fileaccess {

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

} // namespace

int openRealPath(const QString &path, int flags)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (kernelHasOpenat2())
        return callOpenat2(AT_FDCWD, encoded.constData(), flags, 0, RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS);
    const UniqueFileDescriptor top(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!top.isOpen())
        return -1;
    return openBeneathStepwise(top.get(), encoded.sliced(1), flags);
}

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

} // namespace quorell::fileaccess
