/*
 * Paints its own ground and border, and reports a hide from whatever cause as dismissed().
 */
#include "ui/design/StonePopup.h"

#include "ui/design/StonePalette.h"

#include <QtGui/QPainter>

namespace quorell {

StonePopup::StonePopup(QWidget *parent)
    : QFrame(parent, Qt::Popup)
{
    // A popup is a window, which otherwise inherits neither palette nor font from its parent.
    setAttribute(Qt::WA_WindowPropagation);
}

void StonePopup::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), stoneColor(StoneColor::surface, *this));
    painter.setPen(stoneColor(StoneColor::border, *this));
    // A one-pixel outline reaches one pixel past the rectangle's size.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void StonePopup::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    Q_EMIT dismissed();
}

} // namespace quorell
