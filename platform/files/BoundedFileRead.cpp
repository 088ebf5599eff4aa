/*
 * Opens the path once and makes its checks on that descriptor, so the file checked is the file
 * read, even if the path is replaced meanwhile. The stated size only allows an early refusal;
 * counting the bytes as they arrive enforces the bound.
 */
#include "platform/files/BoundedFileRead.h"

#include "base/text/ByteCountFormatter.h"
#include "platform/files/ProtectedFileError.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorell {

namespace {

[[noreturn]] void refuseBoundedRead(const QString &path, const QString &reason)
{
    throw ProtectedFileError(ProtectedFileError::Kind::readFailed, QFileInfo(path).fileName(), reason);
}

QString boundedReadTooLarge(qint64 maxBytes)
{
    return QStringLiteral("it is larger than %1").arg(text::ByteCountFormatter().text(maxBytes));
}

constexpr qint64 boundedReadPiece = 1 << 20;

} // namespace

QByteArray readBoundedFile(const QString &path, qint64 maxBytes, FinalLink link)
{
    // Non-blocking, so that a FIFO planted at the path never holds the read.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (link == FinalLink::refused ? O_NOFOLLOW : 0);
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0)
        refuseBoundedRead(path, QString::fromLocal8Bit(std::strerror(errno)));
    QFile file;
    // From here the QFile owns the descriptor and closes it on every later throw; only a failed
    // open leaves it to be closed by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        refuseBoundedRead(path, file.errorString());
    }
    struct stat info
    {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        refuseBoundedRead(path, QStringLiteral("it is no regular file"));
    if (info.st_size > maxBytes)
        refuseBoundedRead(path, boundedReadTooLarge(maxBytes));
    // In pieces up to one byte past the bound: the size said is not trusted
    // (the file may grow, or say 0 and hold more).
    QByteArray bytes;
    bytes.reserve(qsizetype(info.st_size));
    for (;;) {
        // With a bound of 10, the first piece asks for 11 bytes. If 10 arrive, the next asks for
        // 1: getting none means the end, getting one means too large.
        const qint64 piece = std::min<qint64>(boundedReadPiece, maxBytes + 1 - bytes.size());
        const QByteArray read = file.read(piece);
        // Tested before emptiness, because a failed read also returns an empty array and would
        // pass for the end of the file.
        if (file.error() != QFileDevice::NoError)
            refuseBoundedRead(path, file.errorString());
        if (read.isEmpty())
            return bytes;
        bytes += read;
        if (bytes.size() > maxBytes)
            refuseBoundedRead(path, boundedReadTooLarge(maxBytes));
    }
}

} // namespace quorell
