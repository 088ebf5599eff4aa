#pragma once

#include <QtWidgets/QProxyStyle>

namespace quorell {

// Fusion, as every window draws with it, but for where the keyboard's focus
// is: Qt's own controls (buttons, fields, pickers, check boxes, tabs, list
// rows) show it with the design's focus ring instead of Fusion's pale outline
// of the selection colour, which a person can hardly tell from no focus.
class StoneStyle final : public QProxyStyle
{
    Q_OBJECT

public:
    StoneStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;
};

} // namespace quorell
