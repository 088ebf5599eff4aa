#pragma once

#include <QtCore/QRectF>

#include <optional>

namespace quorell::WorkspaceTimelineRendering {

// Whether a thread timeline keeps its bottom in view as its content changes.
// One per open thread, owned by its timeline view, which also sets the
// viewport height when it changes. Main thread only.
struct ScrollState
{
    bool followsBottom = true;
    // In points; 0 until measured.
    double viewportHeight = 0;
    // Measured from the top of the visible area.
    std::optional<QRectF> previousContentFrame;

    // Records the content's new frame and says whether the timeline should now
    // scroll to its bottom: only while following, when the content grew past
    // the viewport height plus allowance.
    bool update(const QRectF &contentFrame, double allowance);
};

} // namespace quorell::WorkspaceTimelineRendering
