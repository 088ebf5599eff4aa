#pragma once

#include "ui/design/StonePalette.h"

#include <QtGui/QPalette>

class QWidget;

namespace quorell {

// Keeps one colour role of the widget's palette the stone colour of the
// appearance the widget is shown in (its parent's, or the app's for a
// window): set now, and again at every change of appearance, for as long as
// the widget lives. A later call for the same role changes its colour; roles
// never given stay the widget's own.
void setStoneRole(QWidget &widget, QPalette::ColorRole role, StoneColor color);

// The same for the widget's text: the role it draws its text in.
void inkWithStone(QWidget &widget, StoneColor color);

} // namespace quorell
