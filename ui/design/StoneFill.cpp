#include "ui/design/StoneFill.h"

#include <QtGui/QPainter>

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

} // namespace quorell
