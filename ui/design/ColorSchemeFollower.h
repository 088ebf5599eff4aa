#pragma once

#include "ui/design/StonePalette.h"

#include <functional>

class QWidget;

namespace quorell {

// For what bakes stone colours in (a style sheet, a pixmap): calls apply with
// the scheme the widget's palette shows now, and again each time it changes,
// for as long as the widget lives.
void followColorScheme(QWidget &widget, std::function<void(ColorScheme)> apply);

} // namespace quorell
