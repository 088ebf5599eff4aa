#pragma once

#include "services/activity/ActivityBadgeStore.h"

#include <functional>
#include <memory>
#include <optional>

namespace quorell::test {

// A badge store with nothing to report: an empty activity summary, a healthy
// feed and presence reports that end at once, for the account given.
inline std::unique_ptr<ActivityBadgeStore> quietActivityBadgeStore(PlaceStore &place,
    std::function<std::optional<QString>()> currentAccountId, Clock &clock, UserDefaults &defaults)
{
    return std::make_unique<ActivityBadgeStore>(ActivityBadgeStore::Dependencies{
        .loadActivity = [](bool, CancellationToken) -> QCoro::Task<ActivityResponse> { co_return ActivityResponse{}; },
        .place = place,
        .currentAccountId = std::move(currentAccountId),
        .isAuthenticated = [] { return true; },
        .reportPresence = [](CancellationToken) -> QCoro::Task<void> { co_return; },
        .isFeedHealthy = [] { return true; },
        .clock = clock,
        .defaults = defaults,
    });
}

} // namespace quorell::test
