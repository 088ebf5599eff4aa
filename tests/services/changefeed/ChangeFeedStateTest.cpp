/*
 * Checks two rules of the feed's state: when it counts as healthy, and what an account switch
 * clears or carries over. Both tests start from the same healthy state and alter it. The switch
 * test then compares the result with a state built from defaults, so what must survive is spelled
 * out there.
 */
#include "services/changefeed/ChangeFeedState.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quorell;
using namespace std::chrono_literals;

namespace {

// Sets just what health needs beyond the defaults: eligibility, an account and a cursor. A test
// can then break one condition and know that it alone is to blame.
ChangeFeedState healthyFeedState()
{
    ChangeFeedState state;
    state.isEligible = true;
    state.account = QStringLiteral("user-a");
    state.cursor = ChangeFeedStoredCursor{.cursor = 5, .epoch = QStringLiteral("e")};
    return state;
}

} // namespace

TEST(ChangeFeedState, IsHealthyOnlyWhenEveryConditionHolds)
{
    EXPECT_TRUE(healthyFeedState().isHealthy(true));
    EXPECT_FALSE(healthyFeedState().isHealthy(false)) << "workspace not ready";

    const std::pair<const char *, std::function<void(ChangeFeedState &)>> spoilers[] = {
        {"not eligible", [](ChangeFeedState &s) { s.isEligible = false; }},
        {"disabled", [](ChangeFeedState &s) { s.isDisabled = true; }},
        {"no account", [](ChangeFeedState &s) { s.account.reset(); }},
        {"no cursor", [](ChangeFeedState &s) { s.cursor.reset(); }},
        {"resync pending", [](ChangeFeedState &s) { s.isResyncing = true; }},
        {"three failed reads", [](ChangeFeedState &s) { s.consecutiveFailures = 3; }},
    };
    for (const auto &[name, spoil] : spoilers) {
        // A fresh state for each round keeps one spoiled condition from hiding the next.
        ChangeFeedState state = healthyFeedState();
        spoil(state);
        EXPECT_FALSE(state.isHealthy(true)) << name;
    }
    // The limit lies between two and three failed reads: two are still healthy.
    ChangeFeedState twoFailures = healthyFeedState();
    twoFailures.consecutiveFailures = 2;
    EXPECT_TRUE(twoFailures.isHealthy(true));
}

TEST(ChangeFeedState, SwitchingAccountClearsTheAccountsWorkAndKeepsTheRest)
{
    const Clock::Instant t{std::chrono::hours(1)};
    const SyncScope scope = SyncScope::wyrleThreads(QStringLiteral("w"));
    ChangeFeedState state = healthyFeedState();
    // The values from here on differ from what a cleared state holds, so that keeping and clearing
    // can be told apart.
    state.accountSession = 4;
    state.persistedCursor = state.cursor;
    state.isDisabled = true;
    state.consecutiveFailures = 2;
    state.isResyncing = true;
    state.pending.insert(scope, t);
    state.pendingSeq.insert(scope, 8);
    state.refreshFailures.insert(scope, {.count = 1, .retryAt = t});
    state.inFlight.insert(scope);
    state.dirty.insert(scope);
    state.activeRefreshes = 1;
    state.readToken = QUuid::createUuid();
    state.lastPlaceStart = t;
    state.lastBootstrapStart = t;
    state.everRegisteredThreads.insert(QStringLiteral("t"));
    state.missedWhileHidden.insert(QStringLiteral("t"));
    state.backoffResets = 3;
    state.loopGeneration = 6;
    state.networkWasSatisfied = false;

    const ChangeFeedStoredCursor saved{.cursor = 40, .epoch = QStringLiteral("b")};
    state.switchAccount(QStringLiteral("user-b"), saved);

    // Fields not assigned below must be back at their defaults, among them isDisabled, the pending
    // work and lastBootstrapStart. The session number goes from 4 to 5, and the saved cursor
    // counts as already persisted.
    ChangeFeedState expected;
    expected.account = QStringLiteral("user-b");
    expected.accountSession = 5;
    expected.cursor = saved;
    expected.persistedCursor = saved;
    expected.isEligible = true;
    expected.lastPlaceStart = t;
    expected.backoffResets = 3;
    expected.loopGeneration = 6;
    expected.networkWasSatisfied = false;
    EXPECT_EQ(state, expected);

    // Signing out is a switch too: the session number rises again, from 5 to 6, though there is no
    // account.
    state.switchAccount(std::nullopt, std::nullopt);
    EXPECT_EQ(state.account, std::nullopt);
    EXPECT_EQ(state.cursor, std::nullopt);
    EXPECT_EQ(state.persistedCursor, std::nullopt);
    EXPECT_EQ(state.accountSession, 6);
}
