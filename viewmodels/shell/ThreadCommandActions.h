#pragma once

#include "services/analytics/AnalyticsVocabulary.h"

#include <functional>

namespace quorell {

// What the thread on screen offers the Thread menu.
struct ThreadCommandActions
{
    using Action = std::function<void(AnalyticsEntryPoint)>;

    bool isArchived{false};
    bool showsDetails{false};
    Action rename{};
    Action toggleArchive{};
    Action deleteThread{};
    std::function<void()> toggleDetails{};
    // Empty where the thread cannot be shared as a proposal.
    Action shareAsProposal{};
};

} // namespace quorell
