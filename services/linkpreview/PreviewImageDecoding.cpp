#include "services/linkpreview/PreviewImageDecoding.h"

#include <QtCore/QBuffer>
#include <QtGui/QImageReader>

namespace quorell {

namespace {
// Megabytes Qt may allocate for one decoded picture.
constexpr int kPreviewImageAllocationLimitMB = 64;
// Larger pictures are refused before decoding: a picture bomb declares a size
// it would take gigabytes to hold.
constexpr qint64 kPreviewImageMaxPixels = 40'000'000;
} // namespace

std::optional<QImage> decodePreviewImage(const QByteArray &bytes, QSize maxSize)
{
    if (bytes.isEmpty())
        return std::nullopt;
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kPreviewImageAllocationLimitMB);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > kPreviewImageMaxPixels)
        return std::nullopt;
    if (size.width() > maxSize.width() || size.height() > maxSize.height())
        reader.setScaledSize(size.scaled(maxSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace quorell
