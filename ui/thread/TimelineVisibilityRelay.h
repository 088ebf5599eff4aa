#pragma once

#include <functional>
#include <optional>

namespace quorell {

// Hands the thread screen's timeline visibility to the chat view model
// (`noteTimelineVisibility`): at each report of the cover reader, and when a
// rendering finds it changed since the previous one, never at the first.
class TimelineVisibilityRelay
{
public:
    TimelineVisibilityRelay(std::function<bool()> isTimelineVisible, std::function<void(bool)> noteTimelineVisibility);

    // The cover reader's callback.
    void report() const;
    // Called at each rendering of the screen.
    void rendered();

private:
    std::function<bool()> m_isTimelineVisible;
    std::function<void(bool)> m_noteTimelineVisibility;
    std::optional<bool> m_lastRendered;
};

} // namespace quorell
