/*
 * Checks how shareThreadRoom divides the height beneath the ask line among timeline, bottom bar,
 * question sheet and card. Each case changes the default window through with() or window(), or
 * states its own needs, and compares the two results: whether the card collapses and how high the
 * sheet may be.
 */
#include "viewmodels/thread/ThreadRoom.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quorell {
namespace {

// The thread screen at the default window size: 543 shared beneath the ask
// line, a 104 high composer, a question sheet of 248 (least 128), a card of
// 125 that collapses to 68.
ThreadRoomNeeds defaultWindow()
{
    return ThreadRoomNeeds{.windowHeight = 620,
        .shared = 543,
        .bottomBar = 104,
        .sheet = 248,
        .leastSheet = 128,
        .card = 125,
        .collapsedCard = 68};
}

ThreadRoomNeeds with(ThreadRoomNeeds needs, int sheet, int card)
{
    // The least height can't exceed the sheet itself: a sheet of 100 lowers it from 128 to 100.
    // Without a card the collapsed height is 0 too.
    needs.sheet = sheet;
    needs.leastSheet = std::min(sheet, needs.leastSheet);
    needs.card = card;
    needs.collapsedCard = card > 0 ? needs.collapsedCard : 0;
    return needs;
}

ThreadRoomNeeds window(ThreadRoomNeeds needs, int height)
{
    // The shared height changes by as much as the window, so it must be worked out before
    // windowHeight is overwritten. At 400 it is 543 - 220 = 323.
    needs.shared += height - needs.windowHeight;
    needs.windowHeight = height;
    return needs;
}

TEST(ThreadRoom, TheTimelineKeepsAThirdOfTheWindowTheSheetComesBeforeTheCard)
{
    const ThreadRoomNeeds base = defaultWindow();
    struct Case
    {
        const char *name;
        ThreadRoomNeeds needs;
        ThreadRoom room;
    };
    // At 620 the timeline keeps 207, which leaves 543 - 104 - 207 = 232. A sheet of 160 with the
    // card of 125 needs 285 and collapses it, as 160 + 68 = 228 fits. At 300 only 223 - 104 - 100
    // = 19 is left, so the sheet falls back to its least, 128.
    const Case cases[] = {
        {"nothing beneath the timeline", with(base, 0, 0), {}},
        {"the card alone fits", with(base, 0, 125), {}},
        {"a short sheet beside the card fits", with(base, 100, 125), {}},
        {"the card collapses, the sheet stays whole", with(base, 160, 125), {.collapsesCard = true}},
        {"even beside the collapsed card the sheet scrolls", base, {.collapsesCard = true, .sheetBound = 232 - 68}},
        {"a sheet alone too tall scrolls", with(base, 248, 0), {.sheetBound = 232}},
        {"in a short window the card alone collapses", window(with(base, 0, 125), 400), {.collapsesCard = true}},
        {"a tiny window leaves the sheet its least", window(base, 300), {.collapsesCard = true, .sheetBound = 128}},
        {"a third of 620 is 207, which leaves the card its room",
            ThreadRoomNeeds{.windowHeight = 620, .shared = 436, .bottomBar = 104, .card = 125, .collapsedCard = 68},
            {}},
        {"a third of 622 is 208 rounded up: a pixel short",
            ThreadRoomNeeds{.windowHeight = 622, .shared = 436, .bottomBar = 104, .card = 125, .collapsedCard = 68},
            {.collapsesCard = true}},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const ThreadRoom room = shareThreadRoom(testCase.needs);
        EXPECT_EQ(room.collapsesCard, testCase.room.collapsesCard);
        EXPECT_EQ(room.sheetBound, testCase.room.sheetBound);
    }
}

} // namespace
} // namespace quorell
