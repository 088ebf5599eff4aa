#pragma once

#include <QtGui/QColor>

namespace quorell {

// The contrast ratio of two opaque colours as the web's accessibility
// guidelines measure it: from 1 (the same lightness) to 21 (black on white).
// Text reads at 4.5:1, large text and the edges of controls at 3:1.
qreal contrastRatio(const QColor &a, const QColor &b);

} // namespace quorell
