#include "tests/e2e/PaintedContrast.h"

#include <QtCore/QHash>
#include <QtGui/QImage>

#include <algorithm>
#include <cmath>

namespace quorell::e2e {

namespace {

qreal luminance(QRgb rgb)
{
    const auto channel = [](int value) {
        const qreal c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

qreal ratioOf(qreal a, qreal b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// Opaque pixels, one row at a time.
template <typename Each>
void forEachPixel(const QImage &picture, Each each)
{
    const QImage opaque = picture.format() == QImage::Format_RGB32 ? picture
                                                                   : picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < opaque.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(opaque.constScanLine(y));
        for (int x = 0; x < opaque.width(); ++x)
            each(row[x] | 0xff000000u);
    }
}

} // namespace

qreal contrastBetween(QRgb a, QRgb b)
{
    return ratioOf(luminance(a), luminance(b));
}

QRgb groundIn(const QImage &picture)
{
    QHash<QRgb, int> counts;
    forEachPixel(picture, [&counts](QRgb rgb) { ++counts[rgb]; });
    if (counts.isEmpty())
        return 0;
    return std::max_element(counts.cbegin(), counts.cend(), [](int a, int b) { return a < b; }).key();
}

qreal inkContrastOn(const QImage &picture, QRgb ground)
{
    const qreal groundLight = luminance(ground);
    qreal furthest = 1.0;
    // Lightness of each colour once: a text holds few of them.
    QHash<QRgb, bool> seen;
    forEachPixel(picture, [&](QRgb rgb) {
        if (seen.contains(rgb))
            return;
        seen.insert(rgb, true);
        furthest = std::max(furthest, ratioOf(luminance(rgb), groundLight));
    });
    return furthest;
}

qreal inkContrastIn(const QImage &picture)
{
    if (picture.isNull() || picture.width() == 0 || picture.height() == 0)
        return 1.0;
    return inkContrastOn(picture, groundIn(picture));
}

} // namespace quorell::e2e
