#include "ui/design/FocusRing.h"

#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"

#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace quorell {

bool showsKeyboardFocus(const QWidget &widget)
{
    return widget.hasFocus() && widget.window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

namespace {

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
    strokeRing(painter, bounds, radius, stoneColor(StoneColor::accent, widget));
}

void paintFocusRing(QPainter &painter, const QRectF &bounds, qreal radius, const QPalette &palette)
{
    strokeRing(painter, bounds, radius, stoneColor(StoneColor::accent, colorSchemeOf(palette)));
}

} // namespace quorell
