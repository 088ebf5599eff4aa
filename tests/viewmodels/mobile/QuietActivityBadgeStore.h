#pragma once

#include "services/account/AccountSession.h"
#include "services/activity/ActivityBadgeStore.h"

#include <memory>

namespace quorell::test {

// A badge store with nothing to report: an empty activity summary, a healthy
// feed and presence reports that end at once, for the session given.
inline std::unique_ptr<ActivityBadgeStore> quietActivityBadgeStore(const OptionalRef<PlaceStore> &place,
    const AccountSession &session, Clock &clock, UserDefaults &defaults)
{
    return std::make_unique<ActivityBadgeStore>(ActivityBadgeStore::Dependencies{
        .loadActivity = [](bool, CancellationToken) -> QCoro::Task<ActivityResponse> { co_return ActivityResponse{}; },
        .place = place,
        .session = session,
        .reportPresence = [](CancellationToken) -> QCoro::Task<void> { co_return; },
        .isFeedHealthy = [] { return true; },
        .clock = clock,
        .defaults = defaults,
    });
}

} // namespace quorell::test
