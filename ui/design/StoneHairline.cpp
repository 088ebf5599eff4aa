/*
 * Fills a one-pixel strip with one of two stone colours, chosen at paint time from the stored
 * contrast and the widget's palette.
 */
#include "ui/design/StoneHairline.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/StonePalette.h"

#include <QtGui/QPainter>

namespace quorell {

StoneHairline::StoneHairline(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("StoneHairline"));
    setFixedHeight(1);
    // Takes the width a layout offers, while the height stays at one pixel.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    // A decorative rule: screen readers skip it.
    hideFromAccessibility(*this);
    // Clicks on the rule go to what lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StoneHairline::setContrast(ColorContrast contrast)
{
    if (contrast == m_contrast)
        return;
    m_contrast = contrast;
    update();
}

void StoneHairline::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const StoneColor color = m_contrast == ColorContrast::increased ? StoneColor::border : StoneColor::hairline;
    painter.fillRect(rect(), stoneColor(color, *this));
}

} // namespace quorell
