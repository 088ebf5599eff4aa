#pragma once

#include <QtCore/QString>
#include <QtGui/QImage>

#include <optional>

namespace quorell {

// Reading a thumbnail picture: a plain function that touches nothing shared,
// so the store runs it off the main thread.

// The picture in the file, at most maxLongSide pixels on its long side,
// decoded in this process within the bounds of decodeBoundedImage: nothing
// for a link, a file that is no regular file or is larger than those bounds
// allow, bytes that are no picture a reader knows, or a picture too large.
std::optional<QImage> decodedImageFile(const QString &path, int maxLongSide);

} // namespace quorell
