/*
 * Feeds content frames to ScrollState::update and checks both its return value, which says whether
 * to scroll, and the followsBottom flag it leaves behind. The state keeps the previous frame
 * between calls, so a decision compares the new frame with the last one recorded. The viewport
 * height has to be set first; until then, and on the first frame, update records the frame and
 * asks for no scroll.
 */
#include "services/timeline/ScrollState.h"

#include <gtest/gtest.h>

using quorell::WorkspaceTimelineRendering::ScrollState;

namespace {

constexpr double scrollAllowance = 48;

// A content frame measured from the top of a 500-point viewport.
QRectF scrollContentFrame(double minY, double height)
{
    return QRectF(0, minY, 320, height);
}

// The update here has no old frame to compare with, so its result is dropped; it is called to make
// the given frame the one the next update is measured against.
ScrollState measuredScrollState(QRectF first)
{
    ScrollState state;
    state.viewportHeight = 500;
    state.update(first, scrollAllowance);
    return state;
}

} // namespace

TEST(ScrollState, NoScrollWithoutAMeasuredViewportOrAnOldFrame)
{
    ScrollState state;
    EXPECT_TRUE(state.followsBottom);
    EXPECT_FALSE(state.update(scrollContentFrame(0, 2000), scrollAllowance)) << "viewport not measured";
    EXPECT_EQ(state.previousContentFrame, scrollContentFrame(0, 2000)) << "the frame is recorded anyway";

    ScrollState measured;
    measured.viewportHeight = 500;
    EXPECT_FALSE(measured.update(scrollContentFrame(0, 2000), scrollAllowance)) << "the first frame";
    EXPECT_TRUE(measured.followsBottom);
}

TEST(ScrollState, FollowsAndScrollsAsContentChanges)
{
    // The limit is 48 + 500 + 1 = 549.
    struct Case
    {
        const char *name;
        bool followsBefore;
        QRectF old;
        QRectF next;
        bool followsAfter;
        bool scrolls;
    };
    const Case cases[] = {
        {"grows by 100 within the limit", true, scrollContentFrame(0, 300), scrollContentFrame(0, 400), true, false},
        {"bottom exactly at the limit follows again", false, scrollContentFrame(-900, 1400),
            scrollContentFrame(-900, 1449), true, false},
        {"grows in place past the limit", true, scrollContentFrame(0, 500), scrollContentFrame(0, 700), true, true},
        {"grows in place while not following", false, scrollContentFrame(-100, 800), scrollContentFrame(-100, 900),
            false, false},
        {"grows and moves down by more than a point", true, scrollContentFrame(-300, 900),
            scrollContentFrame(-298, 1000), false, false},
        {"grows and moves down by exactly a point", true, scrollContentFrame(-300, 900), scrollContentFrame(-299, 1000),
            true, true},
        {"shrinks past the limit keeps following", true, scrollContentFrame(-100, 1000), scrollContentFrame(-100, 900),
            true, false},
        {"same height past the limit stops following", true, scrollContentFrame(0, 700), scrollContentFrame(-50, 700),
            false, false},
    };
    for (const Case &c : cases) {
        ScrollState state = measuredScrollState(c.old);
        // Set after the seeding update so that the case's own value stands. In the third row the
        // bottom goes from 500 to 0 + 700 = 700, past 549; the height grew, the top stayed and the
        // view was following, so update returns true.
        state.followsBottom = c.followsBefore;
        EXPECT_EQ(state.update(c.next, scrollAllowance), c.scrolls) << c.name;
        EXPECT_EQ(state.followsBottom, c.followsAfter) << c.name;
        EXPECT_EQ(state.previousContentFrame, c.next) << c.name;
    }
}
