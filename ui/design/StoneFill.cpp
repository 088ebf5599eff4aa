/*
 * Gives a stone background either by painting a rectangle or through a widget's palette.
 */
#include "ui/design/StoneFill.h"

#include "ui/design/StoneRoles.h"

#include <QtGui/QPainter>
#include <QtGui/QPalette>

namespace quorell {

StoneFill::StoneFill(StoneColor color, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
{
}

void StoneFill::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), stoneColor(m_color, *this));
}

void fillWithStone(QWidget &widget, StoneColor color)
{
    // A child widget does not paint its Window colour without this.
    widget.setAutoFillBackground(true);
    setStoneRole(widget, QPalette::Window, color);
}

} // namespace quorell
