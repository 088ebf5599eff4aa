#pragma once

#include <QtCore/QRect>
#include <QtCore/QSize>

#include <optional>

namespace quorell {

// Whether a row is at least partly on screen: its frame, in the timeline's
// viewport coordinates, overlaps the viewport by a positive width and
// height. A row not laid out in the timeline (no viewport) is not visible;
// one that only touches an edge is not either.
bool isVisibleInTimeline(const QRect &frame, const std::optional<QSize> &viewport);

} // namespace quorell
