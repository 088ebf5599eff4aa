#pragma once

#include "ui/design/ColorContrast.h"

#include <QtCore/QHash>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <algorithm>

namespace quorell::test {

// How well the ink of a picture stands out from its ground, as a person
// reads it: the colour most of the picture shows is the ground, and the
// pixel furthest from it in contrast the ink. 1 for a picture of one colour.
inline qreal inkContrastIn(const QImage &picture)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ++counts[picture.pixel(x, y) | 0xff000000u];
    if (counts.isEmpty())
        return 1;
    QRgb ground = counts.constBegin().key();
    for (auto at = counts.constBegin(); at != counts.constEnd(); ++at)
        if (at.value() > counts.value(ground))
            ground = at.key();
    qreal best = 1;
    for (auto at = counts.constBegin(); at != counts.constEnd(); ++at)
        best = std::max(best, contrastRatio(QColor(at.key()), QColor(ground)));
    return best;
}

} // namespace quorell::test
