#pragma once

#include <QtGui/QColor>

class QImage;

namespace quorell::e2e {

// The contrast ratio of two colours, as the web's accessibility guidelines
// measure it: from 1 (the same lightness) to 21 (black on white).
qreal contrastBetween(QRgb a, QRgb b);
// The colour most of the picture shows: the ground its ink is drawn on.
QRgb groundIn(const QImage &picture);
// How well the ink of a picture stands out from its ground: the colour
// furthest in lightness from what most of it shows, against that. 1 for an
// empty picture.
qreal inkContrastIn(const QImage &picture);
// The same against a ground given.
qreal inkContrastOn(const QImage &picture, QRgb ground);

} // namespace quorell::e2e
