#pragma once

#include <QtCore/QRectF>

class QColor;
class QPainter;
class QPalette;
class QWidget;

namespace quorell {

// The widget shows where the keyboard's focus is: it has the focus, and the
// focus came by the keyboard (a click moves it without a ring).
bool showsKeyboardFocus(const QWidget &widget);

// The ring that shows it, drawn by every control that paints itself: two
// pixels along the inside of bounds, rounded as the control is, at full
// strength in the accent colour, so that it stands out at 3:1 from what the
// control shows without it in either appearance.
void paintFocusRing(QPainter &painter, const QRectF &bounds, qreal radius, const QWidget &widget);
// The same over a fill the control drew (a filled button, a selected row):
// where the accent would not stand out from it, the ring takes the colour
// of text on a filled button, or of text.
void paintFocusRing(QPainter &painter, const QRectF &bounds, qreal radius, const QWidget &widget,
    const QColor &drawnOn);
// The same in the appearance the palette shows, for what the style draws.
void paintFocusRing(QPainter &painter, const QRectF &bounds, qreal radius, const QPalette &palette);

} // namespace quorell
