#include "ui/design/StoneStyle.h"

#include "ui/design/FocusRing.h"

#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QStyleFactory>
#include <QtWidgets/QStyleOption>

namespace quorell {

namespace {

bool hasKeyboardFocus(const QStyleOption &option)
{
    return (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange);
}

// Fusion's own radius for buttons, fields and pickers.
constexpr qreal controlRadius = 3;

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
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void StoneStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
    const QWidget *widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    // Drawn over the whole button, flat or framed: a flat one has no panel to
    // carry the ring. A list or a table shows it on its frame.
    const bool itemView = element == CE_ShapedFrame && qobject_cast<const QAbstractItemView *>(widget);
    if ((element == CE_PushButton || itemView) && hasKeyboardFocus(*option))
        paintFocusRing(*painter, QRectF(option->rect), controlRadius, option->palette);
}

void StoneStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
    const QWidget *widget) const
{
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    if ((control == CC_ComboBox || control == CC_SpinBox || control == CC_ToolButton) && hasKeyboardFocus(*option))
        paintFocusRing(*painter, QRectF(option->rect), controlRadius, option->palette);
}

} // namespace quorell
