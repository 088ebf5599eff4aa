#pragma once

#include "models/providers/OverviewProviderAsk.h"

#include <optional>

namespace quorell {

class MobileChatsRootModel;
struct Wyrle;

// What the cards above the chats tab's overview ask for: the threads
// waiting on an asleep local agent on this computer, and the AI connection
// the wyrle needs.
struct MobileChatsOverviewLead
{
    int asleepThreadCount = 0;
    std::optional<OverviewProviderAsk> providerAsk{};

    friend bool operator==(const MobileChatsOverviewLead &, const MobileChatsOverviewLead &) = default;
};

// None when no thread waits on an asleep agent and no connection is asked for.
std::optional<MobileChatsOverviewLead> mobileOverviewLead(const MobileChatsRootModel &root, const Wyrle &wyrle);

} // namespace quorell
