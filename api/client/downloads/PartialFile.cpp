/*
 * Wraps one POSIX file descriptor that the object owns from construction until close() or the
 * destructor. Writes go on from the current position, which seek() moves, and failures outside the
 * destructor turn errno into an exception through fail().
 */
#include "api/client/downloads/PartialFile.h"

#include "platform/files/ProtectedFileError.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quorell {

PartialFile::PartialFile(const QString &path)
    : m_name(QFileInfo(path).fileName())
{
    // Without O_CREAT the file must exist already, and without O_TRUNC its content is kept.
    m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (m_fd < 0)
        fail(errno);
}

PartialFile::~PartialFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void PartialFile::seek(qint64 offset)
{
    if (::lseek(m_fd, off_t(offset), SEEK_SET) < 0)
        fail(errno);
}

void PartialFile::write(QByteArrayView bytes)
{
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    // write() may take only part of the bytes, so the loop sends the rest.
    while (left > 0) {
        const ssize_t done = ::write(m_fd, data, size_t(left));
        if (done < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        data += done;
        left -= done;
    }
}

void PartialFile::truncate(qint64 length)
{
    if (::ftruncate(m_fd, off_t(length)) != 0)
        fail(errno);
}

void PartialFile::close()
{
    if (m_fd < 0)
        return;
    const int fd = m_fd;
    // Cleared first, so that after a close that throws the destructor does not close the same
    // number again.
    m_fd = -1;
    if (::close(fd) != 0)
        fail(errno);
}

void PartialFile::fail(int error) const
{
    throw ProtectedFileError(ProtectedFileError::Kind::writeFailed, m_name,
        QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace quorell
