#pragma once

#include "base/time/Clock.h"
#include "services/changefeed/ChangeFeedStoredCursor.h"
#include "services/changefeed/SyncScope.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

namespace quorell {

// The change feed client's plain state: the account it works for, its feed
// position, its read and loop bookkeeping, and the refresh scheduler's
// per-scope marks. Ages, spacing and back-off are on the continuous clock.
// Stale asynchronous work tells itself apart by accountSession (the account
// changed), loopGeneration (a newer loop runs) and readToken (another read
// owns the feed).
struct ChangeFeedState
{
    // Consecutive failed refreshes of a scope, and when it may start again.
    struct RefreshFailure
    {
        qint64 count = 0;
        Clock::Instant retryAt{};

        friend bool operator==(const RefreshFailure &, const RefreshFailure &) = default;
    };

    // The identity-service user the client works for.
    std::optional<QString> account{};
    // Raised at every account switch.
    qint64 accountSession = 0;
    // The position after the last applied page.
    std::optional<ChangeFeedStoredCursor> cursor{};
    // The position last loaded from, or handed to, storage.
    std::optional<ChangeFeedStoredCursor> persistedCursor{};
    // The server turned the feed off for this account.
    bool isDisabled = false;
    // Failed reads in a row; from 3 on the loop slows down.
    qint64 consecutiveFailures = 0;
    // The server asked for a resync that has not completed.
    bool isResyncing = false;
    // Scopes waiting for a refresh, each since its first mark after its last
    // applied refresh.
    QHash<SyncScope, Clock::Instant> pending{};
    // The highest change sequence that marked each pending scope, if any did.
    QHash<SyncScope, qint64> pendingSeq{};
    QHash<SyncScope, RefreshFailure> refreshFailures{};
    // Raised whenever back-off is cleared; a refresh that fails across a
    // reset runs again at once.
    qint64 backoffResets = 0;
    // Scopes holding a refresh slot.
    QSet<SyncScope> inFlight{};
    // In-flight scopes marked again after their refresh call began.
    QSet<SyncScope> dirty{};
    // Refresh slots held across all drains.
    qint64 activeRefreshes = 0;
    // The one read in progress.
    std::optional<QUuid> readToken{};
    // When the last place refresh was let through its spacing; kept across
    // account switches.
    std::optional<Clock::Instant> lastPlaceStart{};
    std::optional<Clock::Instant> lastBootstrapStart{};
    // Threads a screen has registered for since the account was set.
    QSet<QString> everRegisteredThreads{};
    // Of those, threads refreshed while no screen for them was open.
    QSet<QString> missedWhileHidden{};
    // The last eligibility report.
    bool isEligible = false;
    // Raised at every loop start and stop; a loop runs only while its own is current.
    qint64 loopGeneration = 0;
    // The last network report had a usable path.
    bool networkWasSatisfied = true;

    // Moves to another account (or none): a new session, no read, no marks,
    // no failures, no resync or disabled feed, and the account's saved
    // position as both the cursor and the persisted one. The place spacing,
    // back-off resets, eligibility, loop generation and network state stay.
    void switchAccount(std::optional<QString> newAccount, std::optional<ChangeFeedStoredCursor> savedCursor);

    // The feed works: eligible, enabled, an account and a position, the
    // workspace ready, no resync pending and fewer than 3 failed reads.
    bool isHealthy(bool isWorkspaceReady) const;

    friend bool operator==(const ChangeFeedState &, const ChangeFeedState &) = default;
};

} // namespace quorell
