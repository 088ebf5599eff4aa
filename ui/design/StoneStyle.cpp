#include "ui/design/StoneStyle.h"

#include "ui/design/StonePalette.h"

#include <QtGui/QPainter>
#include <QtGui/QPen>
#include <QtWidgets/QStyleFactory>
#include <QtWidgets/QStyleOption>

namespace quorell {

namespace {

constexpr int tabTitlePadding = 16;

// The box's frame: the secondary text colour, 3:1 or more against the
// surface and the background in both schemes; the accent while the keyboard
// is on it; the border colour, as faint as the rest, while it is disabled.
QColor checkBoxFrame(const QStyleOption &option)
{
    const ColorScheme scheme = colorSchemeOf(option.palette);
    if (!(option.state & QStyle::State_Enabled))
        return stoneColor(StoneColor::border, scheme);
    if ((option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange))
        return stoneColor(StoneColor::accent, scheme);
    return stoneColor(StoneColor::textSecondary, scheme);
}

} // namespace

StoneStyle::StoneStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

void StoneStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
    const QWidget *widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element != PE_IndicatorCheckBox || !option)
        return;
    // Fusion's fill and mark stay; its frame is drawn over, on the same
    // pixels (the outermost ring of the box).
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(checkBoxFrame(*option), 1));
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

int StoneStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    if (metric == PM_TabBarTabHSpace)
        return tabTitlePadding;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

} // namespace quorell
