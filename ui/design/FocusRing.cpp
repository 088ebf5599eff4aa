#include "ui/design/FocusRing.h"

#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"

#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>

namespace quorell {

bool showsKeyboardFocus(const QWidget &widget)
{
    return widget.hasFocus() && widget.window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

namespace {

qreal luminance(const QColor &color)
{
    const auto channel = [](qreal c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

qreal contrast(const QColor &a, const QColor &b)
{
    const qreal la = luminance(a);
    const qreal lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ringColor(ColorScheme scheme, const QColor &drawnOn)
{
    for (const StoneColor candidate : {StoneColor::accent, StoneColor::buttonText, StoneColor::text}) {
        const QColor color = stoneColor(candidate, scheme);
        if (contrast(color, drawnOn) >= 3)
            return color;
    }
    return stoneColor(StoneColor::text, scheme);
}

void strokeRing(QPainter &painter, const QRectF &bounds, qreal radius, const QColor &color)
{
    constexpr qreal width = 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(1);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, width));
    const QRectF inside = bounds.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    painter.drawPath(roundedShape(inside, std::max<qreal>(0, radius - width / 2)));
    painter.restore();
}

} // namespace

void paintFocusRing(QPainter &painter, const QRectF &bounds, qreal radius, const QWidget &widget)
{
    paintFocusRing(painter, bounds, radius, widget, stoneColor(StoneColor::background, widget));
}

void paintFocusRing(QPainter &painter, const QRectF &bounds, qreal radius, const QWidget &widget,
    const QColor &drawnOn)
{
    strokeRing(painter, bounds, radius, ringColor(colorSchemeOf(widget.palette()), drawnOn));
}

void paintFocusRing(QPainter &painter, const QRectF &bounds, qreal radius, const QPalette &palette)
{
    const ColorScheme scheme = colorSchemeOf(palette);
    strokeRing(painter, bounds, radius, ringColor(scheme, stoneColor(StoneColor::background, scheme)));
}

} // namespace quorell
