#include "platform/files/ProtectedFiles.h"

#include "platform/files/ProtectedFileError.h"
#include "platform/logging/PlatformLogging.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QStringList>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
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

// Empties an open folder. Entries are addressed relative to the folder's
// descriptor and opened with O_NOFOLLOW, so a folder swapped for a link
// while we work is never entered.
void clearFolder(int folderFd, const QString &path)
{
    for (const QByteArray &name : entriesOf(folderFd, path)) {
        const QString childName = path + QLatin1Char('/') + QFile::decodeName(name);
        if (::unlinkat(folderFd, name.constData(), 0) == 0 || errno == ENOENT)
            continue;
        if (errno != EISDIR)
            fail(Kind::removeFailed, childName, errno);
        const Descriptor child(::openat(folderFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (child.get() < 0)
            fail(Kind::removeFailed, childName, errno);
        clearFolder(child.get(), childName);
        if (::unlinkat(folderFd, name.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT)
            fail(Kind::removeFailed, childName, errno);
    }
}

} // namespace

QString childPath(const QString &folder, const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')) || name.contains(QChar(0))) {
        throw ProtectedFileError(Kind::invalidName, name);
    }
    return folder + QLatin1Char('/') + name;
}

void ensureFolder(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString prefix = clean.startsWith(QLatin1Char('/')) ? QString() : QStringLiteral(".");
    for (const QString &part : parts) {
        prefix += QLatin1Char('/') + part;
        const QByteArray native = QFile::encodeName(prefix);
        struct stat info {};
        if (::stat(native.constData(), &info) == 0)
            continue;
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            fail(Kind::folderUnavailable, prefix, errno);
    }

    const QByteArray native = QFile::encodeName(clean);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0)
        fail(Kind::folderUnavailable, clean, errno);
    if (S_ISLNK(info.st_mode))
        fail(Kind::folderUnavailable, clean, ELOOP);
    if (!S_ISDIR(info.st_mode))
        fail(Kind::folderUnavailable, clean, ENOTDIR);
    if (info.st_uid != ::geteuid())
        throw ProtectedFileError(Kind::folderUnavailable, nameOf(clean), QStringLiteral("it belongs to another user"));
    if ((info.st_mode & 07777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        fail(Kind::folderUnavailable, clean, errno);
}

void write(const QString &path, const QByteArray &data)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) == 0 && S_ISLNK(info.st_mode)) {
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
    // O_NONBLOCK: a FIFO planted at the path must not block the open.
    Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        fail(Kind::readFailed, path, errno);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        fail(Kind::readFailed, path, errno);
    if (!S_ISREG(info.st_mode))
        throw ProtectedFileError(Kind::readFailed, nameOf(path), QStringLiteral("it isn\u2019t a regular file"));

    QFile file;
    if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        fail(Kind::readFailed, path, errno);
    fd.release();
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw ProtectedFileError(Kind::readFailed, nameOf(path), file.errorString());
    return content;
}

void remove(const QString &path)
{
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        fail(Kind::removeFailed, path, errno);
}

void removeTree(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::unlink(native.constData()) == 0 || errno == ENOENT)
        return;
    if (errno != EISDIR)
        fail(Kind::removeFailed, path, errno);
    const Descriptor folder(::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.get() < 0)
        fail(Kind::removeFailed, path, errno);
    clearFolder(folder.get(), path);
    if (::rmdir(native.constData()) != 0 && errno != ENOENT)
        fail(Kind::removeFailed, path, errno);
}

} // namespace quorell::ProtectedFiles
