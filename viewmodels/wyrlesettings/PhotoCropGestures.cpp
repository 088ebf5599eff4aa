/*
 * Turns drag and pinch readings, each measured from its gesture's start, into one offset and one
 * scale. Readings are applied to the values stored when the last gesture ended, so they replace
 * each other instead of adding up; ending a gesture stores its result as the next base.
 */
#include "viewmodels/wyrlesettings/PhotoCropGestures.h"

#include <QtCore/QLineF>

#include <algorithm>
#include <cmath>

namespace quorell {

void PhotoCropGestures::resize(QSizeF viewSize)
{
    m_viewSize = viewSize;
    m_cropDiameter = avatarCropDiameter(viewSize);
}

void PhotoCropGestures::dragChanged(QPointF translation)
{
    // Only the start is held back: after readings of 6 and 12, the 12 applies in full, and a later
    // 3 still counts.
    if (!m_dragging && QLineF(QPointF(), translation).length() < dragThreshold)
        return;
    m_dragging = true;
    m_offset = m_lastOffset + translation;
}

void PhotoCropGestures::dragEnded()
{
    m_dragging = false;
    m_lastOffset = m_offset;
}

void PhotoCropGestures::pinchChanged(double magnification)
{
    if (!m_pinching && std::abs(magnification - 1) < pinchThreshold)
        return;
    m_pinching = true;
    // From a base of 4, a magnification of 1.5 gives 6, held to 5.
    m_scale = std::min(maximumScale, std::max(minimumScale, m_lastScale * magnification));
}

void PhotoCropGestures::pinchEnded()
{
    m_pinching = false;
    m_scale = std::max(minimumScale, m_scale);
    m_lastScale = m_scale;
}

AvatarCropFrame PhotoCropGestures::frame() const
{
    return {.viewSize = m_viewSize, .cropDiameter = m_cropDiameter, .scale = m_scale, .offset = m_offset};
}

} // namespace quorell
