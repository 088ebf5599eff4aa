#include "platform/files/ProtectedFiles.h"

#include "platform/files/ProtectedFileError.h"
#include "platform/logging/PlatformLogging.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QList>
#include <QtCore/QSaveFile>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace quorell::ProtectedFiles {

namespace {

using Kind = ProtectedFileError::Kind;

QString nameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

QString reasonFor(int error)
{
    if (error == ELOOP)
        return QStringLiteral("it\u2019s a symbolic link");
    return qt_error_string(error);
}

[[noreturn]] void fail(Kind kind, const QString &path, int error)
{
    throw ProtectedFileError(kind, nameOf(path), reasonFor(error));
}

// Closes a file descriptor when it goes out of scope.
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    Descriptor(Descriptor &&other) noexcept
        : m_fd(other.release())
    {
    }
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        Descriptor old(std::exchange(m_fd, other.release()));
        return *this;
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// The path as the system spells it. Text that isn't valid UTF-16 is refused:
// every lone surrogate would be written as the same replacement character,
// so different names would share one file.
QByteArray nativePath(const QString &path)
{
    if (!QStringView(path).isValidUtf16())
        throw ProtectedFileError(Kind::invalidName, nameOf(path));
    return QFile::encodeName(path);
}

// A folder inside parent, opened without following a link; created as 0700
// when missing. A link is followed only when the system owns it and we are
// not the system (/home pointing elsewhere, say), and never as the last
// component.
Descriptor openFolder(int parent, const QByteArray &name, bool last)
{
    for (;;) {
        Descriptor folder(::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (folder.get() >= 0)
            return folder;
        const int error = errno;
        if (error == ENOENT) {
            if (::mkdirat(parent, name.constData(), 0700) != 0 && errno != EEXIST)
                fail(Kind::folderUnavailable, QFile::decodeName(name), errno);
            continue;
        }
        struct stat info
        {};
        const bool isLink =
            ::fstatat(parent, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
        if (!isLink)
            fail(Kind::folderUnavailable, QFile::decodeName(name), error);
        if (last || info.st_uid != 0 || info.st_uid == ::geteuid())
            fail(Kind::folderUnavailable, QFile::decodeName(name), ELOOP);
        Descriptor target(::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (target.get() < 0)
            fail(Kind::folderUnavailable, QFile::decodeName(name), errno);
        return target;
    }
}

void syncFolder(const QString &folder)
{
    const Descriptor fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0)
        ::fsync(fd.get()); // best effort: some file systems refuse it for folders
}

QList<QByteArray> entriesOf(int folderFd, const QString &path)
{
    Descriptor listFd(::dup(folderFd));
    if (listFd.get() < 0)
        fail(Kind::removeFailed, path, errno);
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(::fdopendir(listFd.get()), ::closedir);
    if (!dir)
        fail(Kind::removeFailed, path, errno);
    listFd.release(); // the DIR owns it now
    QList<QByteArray> names;
    while (const dirent *entry = ::readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names << name;
    }
    return names;
}

struct FolderId
{
    dev_t device;
    ino_t inode;
    friend bool operator==(const FolderId &, const FolderId &) = default;
};

FolderId idOf(int folderFd, const QString &name)
{
    struct stat info
    {};
    if (::fstat(folderFd, &info) != 0)
        fail(Kind::removeFailed, name, errno);
    return {info.st_dev, info.st_ino};
}

// Removes every entry of the folder but subfolders, and names the first of
// those, if any.
std::optional<QByteArray> removeFilesUntilFolder(int folderFd, const QString &folderName)
{
    std::optional<QByteArray> subfolder;
    for (const QByteArray &name : entriesOf(folderFd, folderName)) {
        if (::unlinkat(folderFd, name.constData(), 0) == 0 || errno == ENOENT)
            continue;
        if (errno != EISDIR)
            fail(Kind::removeFailed, QFile::decodeName(name), errno);
        if (!subfolder)
            subfolder = name;
    }
    return subfolder;
}

// Empties an open folder depth first, holding one folder open at a time so
// that any depth fits in few descriptors. Entries are addressed relative to
// the open folder and opened with O_NOFOLLOW, so a folder swapped for a link
// is never entered; climbing back through ".." checks that it leads to the
// folder we came from.
void clearFolder(Descriptor folder, const QString &path)
{
    struct Level
    {
        QByteArray name;
        FolderId parent;
    };
    std::vector<Level> trail;
    for (;;) {
        const QString folderName = trail.empty() ? nameOf(path) : QFile::decodeName(trail.back().name);
        if (const std::optional<QByteArray> sub = removeFilesUntilFolder(folder.get(), folderName)) {
            Descriptor child(::openat(folder.get(), sub->constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (child.get() < 0)
                fail(Kind::removeFailed, QFile::decodeName(*sub), errno);
            trail.push_back({*sub, idOf(folder.get(), folderName)});
            folder = std::move(child);
            continue;
        }
        if (trail.empty())
            return;
        const Level done = trail.back();
        trail.pop_back();
        Descriptor parent(::openat(folder.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (parent.get() < 0)
            fail(Kind::removeFailed, folderName, errno);
        if (idOf(parent.get(), folderName) != done.parent)
            throw ProtectedFileError(Kind::removeFailed, folderName, QStringLiteral("it was moved meanwhile"));
        folder = std::move(parent);
        if (::unlinkat(folder.get(), done.name.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT)
            fail(Kind::removeFailed, folderName, errno);
    }
}

// A regular file opened to be read, and what the system says of it.
struct OpenedFile
{
    Descriptor fd;
    struct stat info;
};

// Opens path to read without following a link; nothing when no file is
// there. Anything but a regular file is refused.
std::optional<OpenedFile> openRegularFile(const QString &path)
{
    // O_NONBLOCK: a FIFO planted at the path must not block the open.
    Descriptor fd(::open(nativePath(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        fail(Kind::readFailed, path, errno);
    }
    struct stat info
    {};
    if (::fstat(fd.get(), &info) != 0)
        fail(Kind::readFailed, path, errno);
    if (!S_ISREG(info.st_mode))
        throw ProtectedFileError(Kind::readFailed, nameOf(path), QStringLiteral("it isn\u2019t a regular file"));
    return OpenedFile{std::move(fd), info};
}

} // namespace

QString childPath(const QString &folder, const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/'))
        || name.contains(QChar(0)) || !QStringView(name).isValidUtf16()) {
        throw ProtectedFileError(Kind::invalidName, name);
    }
    return folder + QLatin1Char('/') + name;
}

void ensureFolder(const QString &path, const QString &within)
{
    const QString clean = QDir::cleanPath(path);
    const QString base = QDir::cleanPath(within);
    const QString below = base == QLatin1String("/") ? clean.mid(1) : clean.mid(base.size() + 1);
    if (clean == base || !clean.startsWith(base == QLatin1String("/") ? base : base + QLatin1Char('/')))
        throw ProtectedFileError(Kind::invalidName, nameOf(clean));
    const QList<QByteArray> parts = nativePath(below).split('/');
    QDir().mkpath(base);
    Descriptor folder(::open(nativePath(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        fail(Kind::folderUnavailable, base, errno);
    qsizetype left =
        std::count_if(parts.cbegin(), parts.cend(), [](const QByteArray &part) { return !part.isEmpty(); });
    for (const QByteArray &part : parts) {
        if (!part.isEmpty())
            folder = openFolder(folder.get(), part, --left == 0);
    }

    struct stat info
    {};
    if (::fstat(folder.get(), &info) != 0)
        fail(Kind::folderUnavailable, clean, errno);
    if (info.st_uid != ::geteuid())
        throw ProtectedFileError(Kind::folderUnavailable, nameOf(clean), QStringLiteral("it belongs to another user"));
    if ((info.st_mode & 07777) != 0700 && ::fchmod(folder.get(), 0700) != 0)
        fail(Kind::folderUnavailable, clean, errno);
}

void write(const QString &path, const QByteArray &data)
{
    const QByteArray native = nativePath(path);
    struct stat info
    {};
    const bool exists = ::lstat(native.constData(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode))
        throw ProtectedFileError(Kind::writeFailed, nameOf(path), QStringLiteral("it\u2019s a folder"));
    if (exists && S_ISLNK(info.st_mode)) {
        // QSaveFile would write to the link's target; replace the link instead.
        if (::unlink(native.constData()) != 0 && errno != ENOENT)
            fail(Kind::writeFailed, path, errno);
        qCWarning(lcFiles).noquote() << "Replaced a symbolic link at" << nameOf(path);
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(Kind::writeFailed, path, errno);
    // Before any byte is written: QSaveFile starts from 0666 & ~umask.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        fail(Kind::writeFailed, path, errno);
    if (file.write(data) != data.size())
        fail(Kind::writeFailed, path, errno);
    if (!file.commit()) // flushes the file to disk, then renames it into place
        fail(Kind::writeFailed, path, errno);
    syncFolder(QFileInfo(path).absolutePath());
}

std::optional<QByteArray> read(const QString &path)
{
    std::optional<OpenedFile> opened = openRegularFile(path);
    if (!opened)
        return std::nullopt;
    Descriptor &fd = opened->fd;

    QFile file;
    if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        fail(Kind::readFailed, path, errno);
    fd.release();
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw ProtectedFileError(Kind::readFailed, nameOf(path), file.errorString());
    return content;
}

std::optional<QByteArray> readSecret(const QString &path, qint64 maxBytes)
{
    std::optional<OpenedFile> opened = openRegularFile(path);
    if (!opened)
        return std::nullopt;
    Descriptor &fd = opened->fd;
    const struct stat &info = opened->info;
    if (info.st_uid != ::geteuid())
        throw ProtectedFileError(Kind::readFailed, nameOf(path), QStringLiteral("another user owns it"));
    if (info.st_size > maxBytes)
        throw ProtectedFileError(Kind::readFailed, nameOf(path), QStringLiteral("it is larger than expected"));
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        if (::fchmod(fd.get(), S_IRUSR | S_IWUSR) != 0)
            fail(Kind::readFailed, path, errno);
        qCWarning(lcFiles).noquote() << "Made" << nameOf(path) << "private: others could read it";
    }

    // At most a byte past the limit, so that a file grown since shows.
    QByteArray content(qsizetype(maxBytes) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < content.size()) {
        const ssize_t count = ::read(fd.get(), content.data() + filled, size_t(content.size() - filled));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            fail(Kind::readFailed, path, errno);
        if (count == 0)
            break;
        filled += count;
    }
    if (filled > maxBytes)
        throw ProtectedFileError(Kind::readFailed, nameOf(path), QStringLiteral("it is larger than expected"));
    content.truncate(filled);
    return content;
}

void remove(const QString &path)
{
    if (::unlink(nativePath(path).constData()) != 0 && errno != ENOENT)
        fail(Kind::removeFailed, path, errno);
}

void removeTree(const QString &path)
{
    const QByteArray native = nativePath(path);
    if (::unlink(native.constData()) == 0 || errno == ENOENT)
        return;
    if (errno != EISDIR)
        fail(Kind::removeFailed, path, errno);
    Descriptor folder(::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.get() < 0)
        fail(Kind::removeFailed, path, errno);
    clearFolder(std::move(folder), path);
    if (::rmdir(native.constData()) != 0 && errno != ENOENT)
        fail(Kind::removeFailed, path, errno);
}

} // namespace quorell::ProtectedFiles
