#include "services/assets/thumbnails/AssetThumbnailImages.h"

#include "services/imaging/BoundedImageDecoding.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorell {

namespace {

// The file's bytes when it is a regular file no larger than the decoder
// takes; a link is not followed. A FIFO planted at the path never blocks.
std::optional<QByteArray> boundedFileBytes(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxEncodedImageBytes)
        return std::nullopt;
    QByteArray bytes = file.read(kMaxEncodedImageBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > kMaxEncodedImageBytes)
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<QImage> decodedImageFile(const QString &path, int maxLongSide)
{
    const std::optional<QByteArray> bytes = boundedFileBytes(path);
    if (!bytes)
        return std::nullopt;
    QImage image = decodeBoundedImage(*bytes, maxLongSide).image;
    if (image.isNull())
        return std::nullopt;
    return image;
}

std::optional<QByteArray> pngData(const QImage &image)
{
    QByteArray data;
    QBuffer buffer(&data);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return std::nullopt;
    return data;
}

} // namespace quorell
