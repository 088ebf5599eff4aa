/*
 * Paints a rounded, bordered ground behind one content widget, which the layout keeps clear of the
 * border at the sides.
 */
#include "ui/agents/AgentFieldBox.h"

#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"

#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

AgentFieldBox::AgentFieldBox(QWidget *content, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->addWidget(content);
    setMinimumHeight(36);
}

void AgentFieldBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A one-pixel stroke reaches half a pixel to either side of its path, so this inset keeps it
    // whole and inside the widget.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = roundedShape(bounds, 8);
    painter.fillPath(shape, stoneColor(StoneColor::background, *this));
    painter.setPen(QPen(stoneColor(StoneColor::border, *this), 1));
    painter.drawPath(shape);
}

} // namespace quorell
