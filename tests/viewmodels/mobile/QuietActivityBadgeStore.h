#pragma once

#include "services/account/CurrentAccount.h"
#include "services/activity/ActivityBadgeStore.h"

#include <memory>

namespace quorell::test {

// A badge store with nothing to report: an empty activity summary, a healthy
// feed and presence reports that end at once, for the account given.
inline std::unique_ptr<ActivityBadgeStore> quietActivityBadgeStore(const OptionalRef<PlaceStore> &place,
    const CurrentAccount &account, Clock &clock, UserDefaults &defaults)
{
    return std::make_unique<ActivityBadgeStore>(ActivityBadgeStore::Dependencies{
        .loadActivity = [](bool, CancellationToken) -> QCoro::Task<ActivityResponse> { co_return ActivityResponse{}; },
        .place = place,
        .account = account,
        .isAuthenticated = [] { return true; },
        .reportPresence = [](CancellationToken) -> QCoro::Task<void> { co_return; },
        .isFeedHealthy = [] { return true; },
        .clock = clock,
        .defaults = defaults,
    });
}

} // namespace quorell::test
