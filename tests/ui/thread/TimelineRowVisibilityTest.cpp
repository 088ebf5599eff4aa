/*
 * Checks from a table that a row counts as visible when its frame shares at least one pixel with
 * the viewport, whose top left corner is the origin.
 */
#include "ui/thread/TimelineRowVisibility.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(TimelineRowVisibility, ARowCountsOnlyWhenItOverlapsTheViewport)
{
    const QSize viewport(600, 400);
    const struct
    {
        const char *name;
        QRect frame;
        std::optional<QSize> viewport;
        bool visible;
    } cases[] = {
        {"inside", QRect(0, 100, 600, 80), viewport, true},
        {"not laid out in the timeline", QRect(0, 100, 600, 80), std::nullopt, false},
        {"one pixel in at the top", QRect(0, -79, 600, 80), viewport, true},
        {"one pixel in at the bottom", QRect(0, 399, 600, 80), viewport, true},
        {"touches the top edge", QRect(0, -80, 600, 80), viewport, false},
        {"touches the bottom edge", QRect(0, 400, 600, 80), viewport, false},
        {"scrolled far above", QRect(0, -900, 600, 80), viewport, false},
        {"zero height inside", QRect(0, 100, 600, 0), viewport, false},
        {"zero width inside", QRect(10, 100, 0, 80), viewport, false},
        {"larger than the viewport", QRect(0, -100, 600, 900), viewport, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isVisibleInTimeline(c.frame, c.viewport), c.visible) << c.name;
}

} // namespace
} // namespace quorell
