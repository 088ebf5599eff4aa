#pragma once

#include <QtCore/QRectF>

namespace quorell {

// The largest rectangle of the image's proportions inside rect, centred on
// rect's centre; rect itself when either side of the image is 0 or less.
// Both deck writers place pictures by it.
QRectF aspectFitRect(int imageWidth, int imageHeight, const QRectF &rect);

} // namespace quorell
