#include "services/timeline/ScrollState.h"

#include <utility>

namespace quorell::WorkspaceTimelineRendering {

bool ScrollState::update(const QRectF &contentFrame, double allowance)
{
    const std::optional<QRectF> old = std::exchange(previousContentFrame, contentFrame);
    if (viewportHeight <= 0 || !old)
        return false;
    const double bottom = contentFrame.bottom();
    const double limit = allowance + viewportHeight + 1.0;
    const bool grew = contentFrame.height() > old->height();
    if (bottom <= limit) {
        followsBottom = true;
    } else if (contentFrame.height() != old->height()) {
        // Content that grew while its top moved down means the user scrolled
        // away; growth in place keeps following.
        if (grew && contentFrame.top() > old->top() + 1.0)
            followsBottom = false;
    } else {
        followsBottom = false;
    }
    return followsBottom && grew && bottom > limit;
}

} // namespace quorell::WorkspaceTimelineRendering
