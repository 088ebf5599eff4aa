#pragma once

#include <QtWidgets/QProxyStyle>

namespace quorell {

// The Fusion style with what the stone palette needs of it:
// - where the keyboard's focus is, Qt's own controls (buttons, fields,
//   pickers, check boxes, tabs, list rows) show it with the design's focus
//   ring instead of Fusion's pale outline of the selection colour, which a
//   person can hardly tell from no focus;
// - a check box's box is framed in a colour that stands out from the surface
//   and background around it in either scheme (Fusion shades the frame from
//   the window colour, which all but vanishes in the dark palette);
// - tabs pad their titles less, so that the settings window's tabs stand
//   whole in a window that fits a small screen;
// - a scroll bar's thumb stands out 3:1 or more from its groove in either
//   scheme (Fusion shades both from the button colour, about 1.15:1 apart).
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
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
        const QWidget *widget = nullptr) const override;
};

} // namespace quorell
