/*
 * Reads an image file up to a size limit and decodes it, with an empty result when either step
 * fails.
 */
#include "services/assets/thumbnails/AssetThumbnailImages.h"

#include "platform/files/BoundedFileRead.h"
#include "platform/files/ProtectedFileError.h"
#include "services/imaging/BoundedImageDecoding.h"

namespace quorell {

std::optional<QImage> decodedImageFile(const QString &path, int maxLongSide)
{
    QByteArray bytes;
    try {
        bytes = readBoundedFile(path, kMaxEncodedImageBytes, FinalLink::refused);
    } catch (const ProtectedFileError &) {
        // Only this error type means "no picture"; other exceptions pass to the caller.
        return std::nullopt;
    }
    QImage image = decodeBoundedImage(bytes, maxLongSide).image;
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace quorell
