/*
 * Measures how far a picture's colours stand out from its commonest one, by visiting its pixels
 * twice: first to count colours and pick the ground, then to compare each distinct colour with
 * that ground.
 */
#include "tests/e2e/PaintedContrast.h"

#include "ui/design/ColorContrast.h"

#include <QtCore/QHash>
#include <QtGui/QImage>

#include <algorithm>

namespace quorell::e2e {

namespace {

// Opaque pixels, one row at a time.
template <typename Each>
void forEachPixel(const QImage &picture, Each each)
{
    const QImage opaque =
        picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < opaque.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(opaque.constScanLine(y));
        // The top byte is set to ff so that equal colours make equal hash keys.
        for (int x = 0; x < opaque.width(); ++x)
            each(row[x] | 0xff000000u);
    }
}

} // namespace

qreal contrastBetween(QRgb a, QRgb b)
{
    return contrastRatio(QColor::fromRgb(a), QColor::fromRgb(b));
}

QRgb groundIn(const QImage &picture)
{
    QHash<QRgb, int> counts;
    forEachPixel(picture, [&counts](QRgb rgb) { ++counts[rgb]; });
    // With no pixels, max_element returns the end iterator, which has no key to read.
    if (counts.isEmpty())
        return 0;
    // With 90 white pixels and 10 black, white wins; on a tie, hash order decides.
    return std::max_element(counts.cbegin(), counts.cend(), [](int a, int b) { return a < b; }).key();
}

qreal inkContrastOn(const QImage &picture, QRgb ground)
{
    // A picture of the ground colour alone stays at 1.
    qreal furthest = 1.0;
    // Each colour once: a text holds few of them.
    QHash<QRgb, bool> seen;
    forEachPixel(picture, [&](QRgb rgb) {
        if (seen.contains(rgb))
            return;
        seen.insert(rgb, true);
        furthest = std::max(furthest, contrastBetween(rgb, ground));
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
