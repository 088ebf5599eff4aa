#pragma once

#include <QtCore/QByteArray>
#include <QtGui/QImage>

#include <optional>

namespace quorell {

// Images from outside are decoded within bounds: bytes above a size cap are
// not read at all, a picture larger than a pixel cap is refused before any
// pixel is decoded, Qt's allocation limit stays on, and the picture is
// decoded straight at the size it is shown (never larger than stored), with
// its stored orientation applied. Safe on any thread.
struct BoundedImage
{
    // Null when no image could be made.
    QImage image{};
    // The reader's format in lower case ("png", "jpeg"); empty when the bytes
    // are no image a reader knows.
    QByteArray format{};
};

// Encoded bytes above this are skipped.
inline constexpr qsizetype kMaxEncodedImageBytes = 40 * 1024 * 1024;
// Stored pictures above this many pixels are skipped (about 7K by 4.6K): as
// 32-bit pixels they stay within the allocation limit of 128 MiB.
inline constexpr qint64 kMaxStoredImagePixels = 32'000'000;

// At most maxLongSide pixels on the long side; smaller pictures keep their size.
BoundedImage decodeBoundedImage(const QByteArray &bytes, int maxLongSide);

// The picture as PNG bytes; nothing when it cannot be encoded.
std::optional<QByteArray> pngData(const QImage &image);

// The picture in bytes decoded within the bounds above, whole and upright,
// and encoded as PNG; nothing when it cannot be decoded or encoded.
std::optional<QByteArray> pngFromImageData(const QByteArray &bytes);

// The file name extension that belongs to a reader's format: "jpeg" for
// "jpg", the format itself otherwise, "image" when there is none.
QString imageFileExtension(const QByteArray &format);

} // namespace quorell
