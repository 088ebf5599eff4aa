#include "ui/design/StoneStyle.h"

#include "ui/design/FocusRing.h"
#include "ui/design/StonePalette.h"

#include <QtGui/QPainter>
#include <QtGui/QPen>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QStyleFactory>
#include <QtWidgets/QStyleOption>

#include <algorithm>

namespace quorell {

namespace {

bool hasKeyboardFocus(const QStyleOption &option)
{
    return (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange);
}

// Fusion's own radius for buttons, fields and pickers.
constexpr qreal controlRadius = 3;

constexpr int tabTitlePadding = 16;

// The box's frame: the secondary text colour, 3:1 or more against the
// surface and the background in both schemes; the accent while the keyboard
// is on it; the border colour, as faint as the rest, while it is disabled.
QColor checkBoxFrame(const QStyleOption &option)
{
    const ColorScheme scheme = colorSchemeOf(option.palette);
    if (!(option.state & QStyle::State_Enabled))
        return stoneColor(StoneColor::border, scheme);
    if (hasKeyboardFocus(option))
        return stoneColor(StoneColor::accent, scheme);
    return stoneColor(StoneColor::textSecondary, scheme);
}

// The thumb lies inside the groove by this much on its long sides, rounded.
constexpr qreal scrollThumbInset = 3;

// The groove is the selection colour, the ground of the sidebar and the
// columns; the thumb the tertiary text colour, 5:1 or more against it and
// every other ground in both schemes, and the text colour under the
// pointer or while dragged.
void paintScrollBar(const QStyleOptionSlider &bar, QPainter &painter, const QStyle &style, const QWidget *widget)
{
    const ColorScheme scheme = colorSchemeOf(bar.palette);
    painter.fillRect(bar.rect, stoneColor(StoneColor::selection, scheme));
    const QRect slider = style.subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarSlider, widget);
    if (!(bar.subControls & QStyle::SC_ScrollBarSlider) || slider.isEmpty() || bar.maximum == bar.minimum)
        return;
    const bool active = (bar.activeSubControls & QStyle::SC_ScrollBarSlider)
        && (bar.state & (QStyle::State_MouseOver | QStyle::State_Sunken));
    const StoneColor ink = !(bar.state & QStyle::State_Enabled) ? StoneColor::border
        : active                                                ? StoneColor::text
                                                                : StoneColor::textTertiary;
    const QRectF thumb = bar.orientation == Qt::Horizontal
        ? QRectF(slider).adjusted(1, scrollThumbInset, -1, -scrollThumbInset)
        : QRectF(slider).adjusted(scrollThumbInset, 1, -scrollThumbInset, -1);
    const qreal radius = std::min(thumb.width(), thumb.height()) / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(stoneColor(ink, scheme));
    painter.drawRoundedRect(thumb, radius, radius);
    painter.restore();
}

} // namespace

StoneStyle::StoneStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

void StoneStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
    const QWidget *widget) const
{
    switch (element) {
    case PE_FrameFocusRect:
        // Fusion draws it only for a focus that came by the keyboard; so do we.
        if (option->state & State_KeyboardFocusChange)
            paintFocusRing(*painter, QRectF(option->rect), controlRadius, option->palette);
        return;
    case PE_FrameLineEdit:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (hasKeyboardFocus(*option))
            paintFocusRing(*painter, QRectF(option->rect), controlRadius, option->palette);
        return;
    case PE_IndicatorCheckBox:
        // Fusion's fill and mark stay; its frame is drawn over, on the same
        // pixels (the outermost ring of the box).
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(checkBoxFrame(*option), 1));
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void StoneStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
    const QWidget *widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    // Drawn over the whole button, flat or framed: a flat one has no panel to
    // carry the ring. A list or a table shows it on its frame, a tab bar on
    // its current tab (Fusion's own dotted rectangle there is too faint).
    const bool itemView = element == CE_ShapedFrame && qobject_cast<const QAbstractItemView *>(widget);
    if ((element == CE_PushButton || element == CE_TabBarTab || itemView) && hasKeyboardFocus(*option))
        paintFocusRing(*painter, QRectF(option->rect), controlRadius, option->palette);
}

void StoneStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
    const QWidget *widget) const
{
    if (const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option); bar && control == CC_ScrollBar) {
        paintScrollBar(*bar, *painter, *this, widget);
        // Fusion's arrows over the groove: it draws no groove for them.
        QStyleOptionSlider arrows = *bar;
        arrows.subControls &= SC_ScrollBarAddLine | SC_ScrollBarSubLine;
        QProxyStyle::drawComplexControl(control, &arrows, painter, widget);
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    if ((control == CC_ComboBox || control == CC_SpinBox || control == CC_ToolButton) && hasKeyboardFocus(*option))
        paintFocusRing(*painter, QRectF(option->rect), controlRadius, option->palette);
}

int StoneStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    if (metric == PM_TabBarTabHSpace)
        return tabTitlePadding;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

} // namespace quorell
