#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtCore/QSizeF>
#include <QtGui/QImage>

#include <optional>

namespace quorell {

// Where the photo lies under the crop circle: the crop area's size and the
// circle's diameter in logical pixels, the zoom over a fill of the area, and
// the shift of the photo's centre from the area's.
struct AvatarCropFrame
{
    QSizeF viewSize{};
    double cropDiameter = 0;
    double scale = 1;
    QPointF offset{};
};

// The side of a stored avatar picture, in pixels.
inline constexpr int kAvatarSide = 400;

// The circle of a crop area of that size: 122 pixels of bars are kept clear
// and the circle never takes more than four fifths of the shorter side.
double avatarCropDiameter(QSizeF viewSize);

// The square of pixels of an image of that size that lies under the circle,
// pulled back inside the image when the photo was dragged off it; nothing
// for an empty image or area.
std::optional<QRect> computeCrop(QSize imagePixels, const AvatarCropFrame &frame);

// The square under the circle, stretched to kAvatarSide on a white ground
// (a photo's transparency has no place in a JPEG), as JPEG at quality 85;
// nothing when there is no square or it cannot be encoded.
std::optional<QByteArray> croppedAvatarJPEG(const QImage &image, const AvatarCropFrame &frame);

// A picked photo decoded within bounds and turned upright for cropping;
// null when the bytes are no image.
QImage decodePhotoToCrop(const QByteArray &bytes);

} // namespace quorell
