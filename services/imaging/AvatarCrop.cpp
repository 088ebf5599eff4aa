/*
 * Cuts the square under the crop circle out of a photo and encodes it as a small JPEG. The
 * geometry is worked out first, by undoing the zoom and shift to get from view coordinates to
 * image pixels, and the painter then scales that rectangle. The frame's offset and diameter must
 * be in the same units as its view size.
 */
#include "services/imaging/AvatarCrop.h"

#include "services/imaging/BoundedImageDecoding.h"

#include <QtCore/QBuffer>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace quorell {

namespace {

// Enough pixels for the cut to keep kAvatarSide at the largest zoom.
constexpr int kAvatarCropDecodeLongSide = 4096;

// A position that is not a number counts as 0 where it is clamped.
double avatarCropFinite(double value)
{
    return std::isnan(value) ? 0.0 : value;
}

} // namespace

double avatarCropDiameter(QSizeF viewSize)
{
    // A 400 by 800 area gives 320, from the four fifths; a 400 by 400 area gives 278, from the
    // height. Heights of 122 or less give no positive diameter, which computeCrop turns down.
    return std::min(viewSize.height() - 122.0, 0.8 * std::min(viewSize.width(), viewSize.height()));
}

std::optional<QRect> computeCrop(QSize imagePixels, const AvatarCropFrame &frame)
{
    const double iw = imagePixels.width();
    const double ih = imagePixels.height();
    const QSizeF view = frame.viewSize;
    if (iw <= 0 || ih <= 0 || view.width() <= 0 || view.height() <= 0 || frame.cropDiameter <= 0)
        return std::nullopt;
    const double aspect = iw / ih;
    // The fill covers the area and overflows on one axis: a 4000 by 3000 image in a 400 by 400
    // area is laid out at about 533 by 400.
    const QSizeF fill = aspect > view.width() / view.height() ? QSizeF(aspect * view.height(), view.height())
                                                              : QSizeF(view.width(), view.width() / aspect);
    const QSizeF shown = fill * frame.scale;
    const double px = iw / shown.width();
    const double py = ih / shown.height();
    const double side = frame.cropDiameter * px;
    // Dragging the photo right moves the cut left in the image, hence the minus. In the same
    // example with diameter 278, scale 1 and no offset, px is 7.5, side 2085, ox 957.5 and oy
    // 457.5.
    const double ox = (0.5 * shown.width() - frame.offset.x()) * px - 0.5 * side;
    const double oy = (0.5 * shown.height() - frame.offset.y()) * py - 0.5 * side;
    // When the side exceeds the image, iw - side is negative and the outer max brings the position
    // back to 0.
    const double x = std::max(0.0, avatarCropFinite(std::min(iw - side, ox)));
    const double y = std::max(0.0, avatarCropFinite(std::min(ih - side, oy)));
    // Rounding outward to whole pixels can step past the border, so the result is intersected with
    // the image.
    const QRect cut = QRectF(x, y, std::min(iw, side), std::min(ih, side))
                          .toAlignedRect()
                          .intersected(QRect(QPoint(0, 0), imagePixels));
    if (cut.isEmpty())
        return std::nullopt;
    return cut;
}

std::optional<QByteArray> croppedAvatarJPEG(const QImage &image, const AvatarCropFrame &frame)
{
    if (image.isNull())
        return std::nullopt;
    const std::optional<QRect> cut = computeCrop(image.size(), frame);
    if (!cut)
        return std::nullopt;
    QImage square(kAvatarSide, kAvatarSide, QImage::Format_RGB32);
    square.fill(Qt::white);
    {
        // The inner block ends the painter before the square is saved.
        QPainter painter(&square);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, kAvatarSide, kAvatarSide), image, *cut);
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    if (!buffer.open(QIODevice::WriteOnly) || !square.save(&buffer, "jpeg", 85) || jpeg.isEmpty())
        return std::nullopt;
    return jpeg;
}

QImage decodePhotoToCrop(const QByteArray &bytes)
{
    return decodeBoundedImage(bytes, kAvatarCropDecodeLongSide).image;
}

} // namespace quorell
