/*
 * Paints a rounded card behind a padded vertical layout, which callers fill through contentLayout.
 */
#include "ui/signin/SurfaceCard.h"

#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"

#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>

namespace quorell {

SurfaceCard::SurfaceCard(int padding, qreal cornerRadius, QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
    , m_cornerRadius(cornerRadius)
{
    m_layout->setContentsMargins(padding, padding, padding, padding);
    m_layout->setSpacing(0);
}

void SurfaceCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The colour is asked for at each paint and not kept, so there is no stored colour to refresh.
    painter.fillPath(roundedShape(QRectF(rect()), m_cornerRadius), stoneColor(StoneColor::surface, *this));
}

} // namespace quorell
