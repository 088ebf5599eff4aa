/*
 * A paint of the whole bar records the geometry and state the style gives, and later slider
 * changes reach the base class only when a fresh reading differs from that record.
 */
#include "ui/design/SteadyScrollBar.h"

#include <QtGui/QPaintEvent>
#include <QtWidgets/QStyleOptionSlider>

namespace quorell {

SteadyScrollBar::SteadyScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{
}

SteadyScrollBar::Parts SteadyScrollBar::parts() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const auto rect = [this, &option](QStyle::SubControl part) {
        return style()->subControlRect(QStyle::CC_ScrollBar, &option, part, this);
    };
    return {
        .state = option.state,
        .slider = rect(QStyle::SC_ScrollBarSlider),
        .groove = rect(QStyle::SC_ScrollBarGroove),
        .addPage = rect(QStyle::SC_ScrollBarAddPage),
        .subPage = rect(QStyle::SC_ScrollBarSubPage),
        .addLine = rect(QStyle::SC_ScrollBarAddLine),
        .subLine = rect(QStyle::SC_ScrollBarSubLine),
        .atMinimum = option.sliderValue == option.minimum,
        .atMaximum = option.sliderValue == option.maximum,
    };
}

void SteadyScrollBar::sliderChange(SliderChange change)
{
    // The new value is already stored by now, so returning early skips only the repaint. With no
    // record there is nothing to compare, and the change goes through.
    if (change != SliderOrientationChange && m_painted && *m_painted == parts())
        return;
    QScrollBar::sliderChange(change);
}

void SteadyScrollBar::paintEvent(QPaintEvent *event)
{
    QScrollBar::paintEvent(event);
    // After a partial paint the rest of the bar may show older parts, so the record is dropped.
    if (event->rect().contains(rect()))
        m_painted = parts();
    else
        m_painted.reset();
}

} // namespace quorell
