#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QSize>
#include <QtGui/QImage>

#include <optional>

namespace quorell {

// A picture from outside bytes, decoded under Qt's allocation limit and
// scaled while decoding so that it fits `maxSize` (never enlarged). Absent
// for bytes that are no picture, one too large to decode, or none at all.
std::optional<QImage> decodePreviewImage(const QByteArray &bytes, QSize maxSize);

} // namespace quorell
