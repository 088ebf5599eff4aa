#pragma once

#include <QtWidgets/QProxyStyle>

namespace quorell {

// The Fusion style with what the stone palette needs of it: a check box's
// box framed in a colour that stands out from the surface and background
// around it in either scheme (Fusion shades the frame from the window
// colour, which all but vanishes in the dark palette), and tabs that pad
// their titles less, so that the settings window's tabs stand whole in a
// window that fits a small screen.
class StoneStyle final : public QProxyStyle
{
    Q_OBJECT

public:
    StoneStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
        const QWidget *widget = nullptr) const override;
};

} // namespace quorell
