#pragma once

#include <QtGui/QFont>

namespace quorell {

// The typography tokens over the widget's font: body text, and the smaller
// footnote style, both regular weight.
QFont appBodyFont(const QFont &base);
QFont appFootnoteFont(const QFont &base);

} // namespace quorell
