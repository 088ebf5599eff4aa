#pragma once

#include "services/imaging/AvatarCrop.h"

#include <QtCore/QPointF>
#include <QtCore/QSizeF>

namespace quorell {

// How the person has moved and scaled the photo under the crop circle. A
// drag or a pinch continues from where the last one ended; the zoom stays
// between 1 and 5, the shift is not limited. The circle follows the area's
// size, which keeps the gestures.
class PhotoCropGestures
{
public:
    static constexpr double minimumScale = 1;
    static constexpr double maximumScale = 5;
    // A press that moves less than this is no drag.
    static constexpr double dragThreshold = 10;
    // A pinch that changes the zoom less than this is no pinch.
    static constexpr double pinchThreshold = 0.01;

    void resize(QSizeF viewSize);
    // The translation since the press, in logical pixels.
    void dragChanged(QPointF translation);
    void dragEnded();
    // The magnification since the pinch began.
    void pinchChanged(double magnification);
    void pinchEnded();

    double scale() const { return m_scale; }
    QPointF offset() const { return m_offset; }
    AvatarCropFrame frame() const;

private:
    double m_scale = 1;
    double m_lastScale = 1;
    QPointF m_offset{};
    QPointF m_lastOffset{};
    bool m_dragging = false;
    bool m_pinching = false;
    double m_cropDiameter = 0;
    QSizeF m_viewSize{};
};

} // namespace quorell
