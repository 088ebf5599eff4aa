#pragma once

#include "ui/design/StonePalette.h"

#include <QtGui/QPalette>

class QWidget;

namespace quorell {

// Keeps one colour role of the widget's palette the stone colour of the
// appearance the widget is shown in (the app's, unless a widget it sits in
// had its window colour set by other means, as a test's palette does): set
// now, and again at every change of appearance, for as long as the widget
// lives. A later call for the same role changes its colour; roles never given
// stay the widget's own. Widgets inside one whose window colour is kept so
// still read their appearance from their palette, as stoneColor(color,
// widget) and followColorScheme do.
void setStoneRole(QWidget &widget, QPalette::ColorRole role, StoneColor color);

// The same for the widget's text: the role it draws its text in.
void inkWithStone(QWidget &widget, StoneColor color);

} // namespace quorell
