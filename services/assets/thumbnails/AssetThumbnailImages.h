#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <optional>

namespace quorell {

// Reading and writing thumbnail pictures. Both are plain functions that
// touch nothing shared, so the store runs them off the main thread.

// The picture in the file, at most maxLongSide pixels on its long side,
// decoded in this process within the bounds of decodeBoundedImage: nothing
// for a link, a file that is no regular file or is larger than those bounds
// allow, bytes that are no picture a reader knows, or a picture too large.
std::optional<QImage> decodedImageFile(const QString &path, int maxLongSide);

// The picture as PNG bytes; nothing when it cannot be encoded.
std::optional<QByteArray> pngData(const QImage &image);

} // namespace quorell
