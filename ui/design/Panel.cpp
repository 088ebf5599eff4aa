/*
 * A layout with equal margins holds the content, and paintEvent draws the rounded surface behind
 * it. Colours are looked up at each paint from the panel's own appearance, so none is stored.
 */
#include "ui/design/Panel.h"

#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"

#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

Panel::Panel(QWidget *content, int padding, qreal cornerRadius, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_cornerRadius(cornerRadius)
{
    setObjectName(QStringLiteral("Panel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    // The layout already belongs to the panel, so adding the content makes it the panel's child.
    layout->addWidget(content);
}

void Panel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(roundedShape(QRectF(rect()), m_cornerRadius), stoneColor(StoneColor::surface, *this));
    // Drawn after the fill, which would otherwise cover it.
    strokeInsideEdge(painter, QRectF(rect()), m_cornerRadius, stoneColor(StoneColor::border, *this));
}

} // namespace quorell
