#pragma once

#include <QtGui/QColor>

class QPalette;

namespace quorell {

// The design system's stone colours, each with a light and a dark value.
enum class StoneColor { background, surface, border, text, textTertiary };

// The value for the appearance the palette shows: dark when its window
// colour is dark.
QColor stoneColor(StoneColor color, const QPalette &palette);

} // namespace quorell
