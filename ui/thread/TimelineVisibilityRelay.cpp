/*
 * Passes the current visibility on, at once in report and on a change between renderings in
 * rendered.
 */
#include "ui/thread/TimelineVisibilityRelay.h"

#include <utility>

namespace quorell {

TimelineVisibilityRelay::TimelineVisibilityRelay(std::function<bool()> isTimelineVisible,
    std::function<void(bool)> noteTimelineVisibility)
    : m_isTimelineVisible(std::move(isTimelineVisible))
    , m_noteTimelineVisibility(std::move(noteTimelineVisibility))
{
}

void TimelineVisibilityRelay::report() const
{
    m_noteTimelineVisibility(m_isTimelineVisible());
}

void TimelineVisibilityRelay::rendered()
{
    const bool visible = m_isTimelineVisible();
    // report leaves m_lastRendered alone, so a change it has already passed on is passed on again
    // at the next rendering.
    const std::optional<bool> previous = std::exchange(m_lastRendered, visible);
    if (previous && *previous != visible)
        m_noteTimelineVisibility(visible);
}

} // namespace quorell
