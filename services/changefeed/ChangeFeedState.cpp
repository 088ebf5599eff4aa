/*
 * Resets the feed state for an account switch and judges whether the feed works; raising
 * accountSession is what makes running reads and refreshes drop their results.
 */
#include "services/changefeed/ChangeFeedState.h"

namespace quorell {

void ChangeFeedState::switchAccount(std::optional<QString> newAccount,
    std::optional<ChangeFeedStoredCursor> savedCursor)
{
    accountSession += 1;
    readToken.reset();
    account = std::move(newAccount);
    pending.clear();
    pendingSeq.clear();
    refreshFailures.clear();
    dirty.clear();
    inFlight.clear();
    lastBootstrapStart.reset();
    everRegisteredThreads.clear();
    missedWhileHidden.clear();
    activeRefreshes = 0;
    consecutiveFailures = 0;
    isResyncing = false;
    isDisabled = false;
    // Both start equal, so nothing is saved until the cursor moves; copied here before savedCursor
    // is moved from.
    cursor = savedCursor;
    persistedCursor = std::move(savedCursor);
}

bool ChangeFeedState::isHealthy(bool isWorkspaceReady) const
{
    return isEligible && !isDisabled && account.has_value() && cursor.has_value() && isWorkspaceReady && !isResyncing
        && consecutiveFailures < 3;
}

} // namespace quorell
