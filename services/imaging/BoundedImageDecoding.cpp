#include "services/imaging/BoundedImageDecoding.h"

#include <QtCore/QBuffer>
#include <QtGui/QImageReader>

#include <algorithm>
#include <limits>
#include <mutex>

namespace quorell {

namespace {

// Qt's own ceiling for one decoded image, in MiB: a reader refuses to
// allocate more. Set once, explicitly (it is process-wide), at Qt's
// default.
constexpr int kBoundedImageAllocationLimitMiB = 128;

void ensureBoundedImageAllocationLimit()
{
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(kBoundedImageAllocationLimitMiB); });
}

} // namespace

BoundedImage decodeBoundedImage(const QByteArray &bytes, int maxLongSide)
{
    ensureBoundedImageAllocationLimit();
    if (bytes.isEmpty() || bytes.size() > kMaxEncodedImageBytes || maxLongSide <= 0)
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return {};
    BoundedImage result{.image = {}, .format = reader.format().toLower()};
    const QSize stored = reader.size();
    if (!stored.isValid() || qint64(stored.width()) * stored.height() > kMaxStoredImagePixels)
        return result;
    // The size applies to the picture as stored; the orientation turns it
    // afterwards, which keeps the long side.
    const int longSide = std::max(stored.width(), stored.height());
    if (longSide > maxLongSide) {
        const double scale = double(maxLongSide) / longSide;
        reader.setScaledSize(
            QSize(std::max(1, int(stored.width() * scale + 0.5)), std::max(1, int(stored.height() * scale + 0.5))));
    }
    reader.setAutoTransform(true);
    result.image = reader.read();
    return result;
}

std::optional<QByteArray> pngData(const QImage &image)
{
    QByteArray data;
    QBuffer buffer(&data);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return std::nullopt;
    return data;
}

std::optional<QByteArray> pngFromImageData(const QByteArray &bytes)
{
    // No cap below the picture's own size: it is decoded whole.
    return pngData(decodeBoundedImage(bytes, std::numeric_limits<int>::max()).image);
}

QString imageFileExtension(const QByteArray &format)
{
    if (format.isEmpty())
        return QStringLiteral("image");
    if (format == "jpg")
        return QStringLiteral("jpeg");
    return QString::fromLatin1(format);
}

} // namespace quorell
