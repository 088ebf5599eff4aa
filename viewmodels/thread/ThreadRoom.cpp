/*
 * Divides the height under a thread's timeline between sheet and card by pure arithmetic.
 */
#include "viewmodels/thread/ThreadRoom.h"

#include <algorithm>

namespace quorell {

ThreadRoom shareThreadRoom(const ThreadRoomNeeds &needs)
{
    // Rounds the third up: 100 gives 34.
    const int timeline = (needs.windowHeight + 2) / 3;
    const int spare = needs.shared - timeline - needs.bottomBar;
    if (needs.sheet + needs.card <= spare)
        return {};
    ThreadRoom room{.collapsesCard = needs.card > needs.collapsedCard, .sheetBound = std::nullopt};
    const int card = room.collapsesCard ? needs.collapsedCard : needs.card;
    // With spare 200, sheet 300, least 120 and collapsed card 50, the bound is 150.
    if (needs.sheet > 0 && needs.sheet + card > spare)
        room.sheetBound = std::max(std::min(needs.sheet, needs.leastSheet), spare - card);
    return room;
}

} // namespace quorell
