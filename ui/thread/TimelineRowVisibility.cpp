/*
 * Intersects the row's frame with the viewport placed at the origin, requiring a real area of
 * overlap.
 */
#include "ui/thread/TimelineRowVisibility.h"

namespace quorell {

bool isVisibleInTimeline(const QRect &frame, const std::optional<QSize> &viewport)
{
    if (!viewport)
        return false;
    const QRect overlap = frame.intersected(QRect(QPoint(0, 0), *viewport));
    return overlap.width() > 0 && overlap.height() > 0;
}

} // namespace quorell
