/*
 * Decides when a control shows keyboard focus and strokes the ring in a colour chosen against what
 * lies under it. The paintFocusRing overloads differ in where the scheme and the underlying colour
 * come from, then share ringColor and strokeRing.
 */
#include "ui/design/FocusRing.h"

#include "ui/design/ColorContrast.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"

#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace quorell {

bool showsKeyboardFocus(const QWidget &widget)
{
    // Qt sets the attribute on the window, not on the control, when focus moves by the keyboard.
    return widget.hasFocus() && widget.window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

namespace {

QColor ringColor(ColorScheme scheme, const QColor &drawnOn)
{
    for (const StoneColor candidate : {StoneColor::accent, StoneColor::buttonText, StoneColor::text}) {
        const QColor color = stoneColor(candidate, scheme);
        // The first candidate to reach 3:1 wins, so the order of the list is the order of
        // preference.
        if (contrastRatio(color, drawnOn) >= 3)
            return color;
    }
    // No candidate reached 3:1; the ring is still drawn, in the text colour.
    return stoneColor(StoneColor::text, scheme);
}

void strokeRing(QPainter &painter, const QRectF &bounds, qreal radius, const QColor &color)
{
    constexpr qreal width = 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The caller's painter may be dimmed; restore gives it its own opacity back.
    painter.setOpacity(1);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, width));
    // The pen is centred on the path, so the path sits 1 pixel in and the radius shrinks by 1: a
    // radius of 12 becomes 11, and one under 1 becomes 0.
    const QRectF inside = bounds.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    painter.drawPath(roundedShape(inside, std::max<qreal>(0, radius - width / 2)));
    painter.restore();
}

} // namespace

void paintFocusRing(QPainter &painter, const QRectF &bounds, qreal radius, const QWidget &widget)
{
    paintFocusRing(painter, bounds, radius, widget, stoneColor(StoneColor::background, widget));
}

void paintFocusRing(QPainter &painter, const QRectF &bounds, qreal radius, const QWidget &widget, const QColor &drawnOn)
{
    strokeRing(painter, bounds, radius, ringColor(colorSchemeOf(widget.palette()), drawnOn));
}

void paintFocusRing(QPainter &painter, const QRectF &bounds, qreal radius, const QPalette &palette)
{
    const ColorScheme scheme = colorSchemeOf(palette);
    strokeRing(painter, bounds, radius, ringColor(scheme, stoneColor(StoneColor::background, scheme)));
}

} // namespace quorell
