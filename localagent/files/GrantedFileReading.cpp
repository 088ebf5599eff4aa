/*
 * Resolves a path, has the grant checked, then opens, measures and reads the file, ending with
 * nothing at the first step that fails. The text form only supplies the grant check and decodes
 * the bytes, so both forms share one path. The check is made on the resolved path and that same
 * path is opened, so these steps must keep their order.
 */
#include "localagent/files/GrantedFileReading.h"

#include "base/text/UTF8.h"
#include "localagent/files/BeneathOpening.h"
#include "localagent/files/FileAccessManager.h"
#include "localagent/files/FileAccessPaths.h"
#include "localagent/files/UniqueFileDescriptor.h"

#include <QtCore/QByteArray>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quorell::fileaccess {

std::optional<QString> readGrantedText(const FileAccessManager &files, const QString &path, qint64 maximumBytes)
{
    const std::optional<QByteArray> bytes = readGrantedBytes(
        [&files](const QString &realPath) { return files.folderContaining(realPath).has_value(); }, path, maximumBytes);
    if (!bytes)
        return std::nullopt;
    return text::strictUtf8(*bytes, text::InitialBom::dropped);
}

std::optional<QByteArray> readGrantedBytes(const std::function<bool(const QString &realPath)> &isGranted,
    const QString &path, qint64 maximumBytes)
{
    const RealPathResolution real = resolveRealPath(path);
    if (real.linkLeft || !isUsablePath(real.path) || !isGranted(real.path))
        return std::nullopt;
    const UniqueFileDescriptor file(openRealPath(real.path, O_RDONLY | O_NONBLOCK));
    // Asked of the open descriptor, not of the path, so type and size belong to the very file that
    // is read below.
    struct stat status = {};
    if (!file.isOpen() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)
        || status.st_size > maximumBytes)
        return std::nullopt;

    // At most one byte past the limit, in case the file grew since fstat.
    QByteArray bytes(qsizetype(maximumBytes) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    // A read may give fewer bytes than asked, so only 0 means the end. With a limit of 10 the
    // buffer has 11 bytes, and a filled 11 means too large.
    while (filled < bytes.size()) {
        const ssize_t count = ::read(file.get(), bytes.data() + filled, size_t(bytes.size() - filled));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        filled += count;
    }
    if (filled > maximumBytes)
        return std::nullopt;
    bytes.truncate(filled);
    return bytes;
}

} // namespace quorell::fileaccess
