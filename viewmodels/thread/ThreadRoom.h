#pragma once

#include <optional>

namespace quorell {

// What needs room beneath a thread's timeline, in logical pixels.
struct ThreadRoomNeeds
{
    // The timeline keeps a third of the window's height.
    int windowHeight = 0;
    // What the timeline, the approvals card's room and the bottom bar share.
    int shared = 0;
    // The bottom bar without its steering sheet.
    int bottomBar = 0;
    // The sheet's own height and the least it can be given; 0 without one.
    int sheet = 0;
    int leastSheet = 0;
    // The room the approvals card takes beneath the timeline, whole and
    // collapsed; 0 where it takes none.
    int card = 0;
    int collapsedCard = 0;
};

// How that room is shared when it runs short.
struct ThreadRoom
{
    bool collapsesCard = false;
    // The most the sheet may take; none: all it needs.
    std::optional<int> sheetBound;

    friend bool operator==(const ThreadRoom &, const ThreadRoom &) = default;
};

// The timeline keeps at least a third of the window's height. Of the rest,
// the sheet (what the turn waits on) comes first: the card collapses once
// both no longer fit whole, and when even the collapsed card leaves the
// sheet too little, the sheet scrolls within what is left, never below its
// least. Only a window too small for that takes the timeline below its third.
ThreadRoom shareThreadRoom(const ThreadRoomNeeds &needs);

} // namespace quorell
