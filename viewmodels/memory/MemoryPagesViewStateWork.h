#pragma once

#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "viewmodels/memory/MemoryPagesDependencies.h"
#include "viewmodels/memory/MemoryPagesViewState.h"

namespace quorell {

// What the memory screen's state works with and the work it runs; shared by
// its files, hidden from the screen.
struct MemoryPagesViewState::Work
{
    explicit Work(const MemoryPagesDependencies &given)
        : dependencies(given)
    {
    }

    MemoryPagesDependencies dependencies;
    // Keyed by the wyrle: cancelled at each wyrle change and when the screen goes.
    TaskHandle pagesLoad{};
    TaskHandle knowsRead{};
    // The user's actions (saves, forgets, adds, removals), ended with the screen.
    TaskGroup actions{};
};

} // namespace quorell
