/*
 * Binds the change feed client's dependency record to the application's stores, API and
 * notifications, and carries out the refresh of a scope. `live` copies the collaborators into one
 * shared record held by its lambdas; a refresh goes from there through `liveRefresh` to the branch
 * for its kind and comes back as applied, deferred or failed. An await may span a sign-out or a
 * new bootstrap. The thread, wyrle and provider account refreshes therefore note the account and
 * bootstrap generation first and compare them afterwards.
 */
#include "services/changefeed/ChangeFeedLive.h"

#include "api/changefeed/ChangesAPI.h"
#include "api/client/APIClient.h"
#include "api/client/AppEnvironment.h"
#include "api/threads/ThreadsAPI.h"
#include "api/wyrles/AIConnectionUseChanged.h"
#include "base/async/CancellationError.h"
#include "base/async/Cancelled.h"
#include "base/json/Document.h"
#include "base/notify/NotificationBus.h"
#include "base/time/Clock.h"
#include "models/chat/TurnReplies.h"
#include "models/workspace/Wyrle.h"
#include "platform/defaults/UserDefaults.h"
#include "services/auth/SignedInAccount.h"
#include "services/place/PlaceStore.h"
#include "services/threads/ThreadNotifications.h"
#include "services/workspace/WorkspaceAccountMutationContext.h"
#include "services/workspace/WorkspaceStore.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>

#include <algorithm>
#include <exception>
#include <memory>

namespace quorell {

namespace {

using LiveFeedCollaborators = ChangeFeedClient::LiveCollaborators;

// How an awaited load ended: done, cancelled, or failed otherwise.
enum class LiveLoadEnd { done, cancelled, failed };

// Never yields `done`: that is the value callers start with and keep when nothing is thrown.
LiveLoadEnd liveLoadEnd(const std::exception_ptr &error)
{
    return isCancellationError(error) ? LiveLoadEnd::cancelled : LiveLoadEnd::failed;
}

// The refresh of one scope, holding the collaborators for as long as it runs.
QCoro::Task<RefreshOutcome> liveRefreshHolding(std::shared_ptr<const LiveFeedCollaborators> collaborators,
    SyncScope scope, CancellationToken token)
{
    // The shared pointer is a by-value parameter and so lives in the coroutine frame.
    // `liveRefresh` takes a plain reference, which would dangle if the last lambda holding the
    // record went away during the refresh.
    co_return co_await ChangeFeedClient::liveRefresh(std::move(scope), *collaborators, std::move(token));
}

QCoro::Task<QList<Thread>> liveListWyrleThreads(const LiveFeedCollaborators &c, QString wyrleId, QString firebaseUserId,
    CancellationToken token)
{
    // A supplied lister takes precedence over the direct API request. Either way the user id goes
    // along, so the listing belongs to the account the caller noted.
    if (c.listWyrleThreads)
        co_return co_await c.listWyrleThreads(std::move(wyrleId), std::move(firebaseUserId), std::move(token));
    QCoro::Task<QList<Thread>> listing =
        ThreadsAPI::listThreads(std::move(wyrleId), false, firebaseUserId, c.api, token);
    co_return co_await std::move(listing);
}

QCoro::Task<RefreshOutcome> refreshLiveWyrleThreads(const LiveFeedCollaborators &c, QString wyrleId,
    CancellationToken token)
{
    // Gone with its session when the account signs out during the load.
    const QPointer<WorkspaceStore> store = c.workspace.pointer();
    // With no store, or a wyrle the store does not hold, there is nothing to bring up to date, so
    // the scope counts as done and not as failed.
    if (!store || !ChangeFeedClient::workspaceHasWyrle(wyrleId, *store))
        co_return RefreshOutcome::applied;
    const std::optional<QString> signedIn = c.signedIn.currentFirebaseUserID();
    if (!signedIn)
        co_return RefreshOutcome::failed;
    const QString uid = *signedIn;
    c.invalidateThreadLists(uid, wyrleId);
    // Both numbers are taken before the await and handed back with the list, which lets the store
    // turn down a result that a newer bootstrap or a newer load has overtaken.
    const qint64 bootstrapGeneration = store->bootstrapGeneration();
    const qint64 generation = store->beginThreadLoad(wyrleId);

    std::optional<QList<Thread>> loaded;
    LiveLoadEnd end = LiveLoadEnd::done;
    try {
        QCoro::Task<QList<Thread>> listing = liveListWyrleThreads(c, wyrleId, uid, token);
        loaded = co_await std::move(listing);
    } catch (...) {
        end = liveLoadEnd(std::current_exception());
    }
    // A cancelled load passes this test with `loaded` still empty. It then ends as deferred, or as
    // applied when a later load has already stored its list.
    if (end == LiveLoadEnd::failed)
        co_return RefreshOutcome::failed;
    // The pointer turns null when the store is destroyed during the load, so this check has to
    // come before the store is used again.
    if (!store)
        co_return RefreshOutcome::deferred;
    const auto announce = [&] { c.notifications.post(ThreadListShouldRefresh{.wyrleId = wyrleId, .committed = true}); };
    if (loaded && store->applyLoadedThreads(*loaded, wyrleId, uid, bootstrapGeneration, generation)) {
        announce();
        co_return RefreshOutcome::applied;
    }
    // Reached when there was no list or the store refused it. A deleted wyrle, another account or
    // a new bootstrap each means the request no longer fits the current state, so a newer load is
    // not even considered.
    if (store->wyrleCreationOverlay().deletedWyrleIds.contains(wyrleId) || c.signedIn.currentFirebaseUserID() != uid
        || store->bootstrapGeneration() != bootstrapGeneration)
        co_return RefreshOutcome::deferred;
    // A later load of the same wyrle already stored its list.
    const auto &held = store->threadCacheGenerationFence().loadGenerationByWyrleId;
    // If this load took generation 4 and the store holds 5, the later list is in place and the
    // scope is applied. A held 4, or no entry, falls through to deferred.
    if (const auto newer = held.constFind(wyrleId); newer != held.cend() && *newer > generation) {
        announce();
        co_return RefreshOutcome::applied;
    }
    co_return RefreshOutcome::deferred;
}

QCoro::Task<RefreshOutcome> refreshLiveRoles(const LiveFeedCollaborators &c, QString wyrleId, CancellationToken token)
{
    if (!c.workspace || !ChangeFeedClient::workspaceHasWyrle(wyrleId, *c.workspace))
        co_return RefreshOutcome::applied;
    c.invalidateRoles(wyrleId);
    // The outcome depends on how the loader ends and nothing else: unlike the thread refresh, this
    // one does not look at the account or the store again after the await.
    LiveLoadEnd end = LiveLoadEnd::done;
    try {
        QCoro::Task<void> loading = c.loadRoles(wyrleId, token);
        co_await std::move(loading);
    } catch (...) {
        end = liveLoadEnd(std::current_exception());
    }
    // A cancelled load is deferred and an error is failed; in both cases the agents notification
    // is withheld, since nothing new was loaded.
    if (end != LiveLoadEnd::done)
        co_return end == LiveLoadEnd::cancelled ? RefreshOutcome::deferred : RefreshOutcome::failed;
    c.notifications.post(WyrleAgentsDidChange{});
    co_return RefreshOutcome::applied;
}

QCoro::Task<RefreshOutcome> refreshLiveActivity(const LiveFeedCollaborators &c, CancellationToken token)
{
    // Without an account there is no user whose activity could be dropped. The badge refresh is
    // still asked, and its outcome is passed on unchanged.
    if (c.signedIn.currentFirebaseUserID())
        c.invalidateActivity();
    QCoro::Task<RefreshOutcome> refreshing = c.refreshBadges(token);
    const RefreshOutcome outcome = co_await std::move(refreshing);
    // A deferred or failed refresh brought no new feed, so the revision stays where it is.
    if (outcome == RefreshOutcome::applied)
        c.raiseBadgeFeedRevision();
    co_return outcome;
}

QCoro::Task<RefreshOutcome> refreshLivePlace(const LiveFeedCollaborators &c, CancellationToken token)
{
    // A refresh already running may have read the place before the change, so it is waited for and
    // not counted as the answer. Eligibility and the place itself are read after this wait because
    // both can change during it.
    if (const std::optional<TaskHandle> running = c.place ? c.place->refreshTask() : std::nullopt)
        co_await running->finished(token);
    // The badge store reads the place only while it polls itself.
    if (!c.badgesEligible())
        co_return RefreshOutcome::deferred;
    // Signed out (now, after the wait) there is no place to read.
    const OptionalRef<PlaceStore> place = c.place;
    if (!place)
        co_return RefreshOutcome::failed;
    // The token reaches only the wait above; this refresh is started without one.
    QCoro::Task<bool> refreshing = place->refresh();
    if (!co_await std::move(refreshing))
        co_return RefreshOutcome::failed;
    c.reapplyBadgeFeedAfterPlaceRefresh();
    co_return RefreshOutcome::applied;
}

QCoro::Task<RefreshOutcome> refreshLiveBootstrap(const LiveFeedCollaborators &c, CancellationToken token)
{
    // A bootstrap that began before the change may not carry it: wait for it,
    // then ask afresh.
    const QPointer<WorkspaceStore> store = c.workspace.pointer();
    // The result of the running bootstrap is ignored: even if it fails, the fresh request below
    // decides the outcome.
    if (store && store->isRefreshing()) {
        QCoro::Task<bool> running = store->refreshBootstrap(token);
        co_await std::move(running);
    }
    // Covers both a missing workspace at the start and a store destroyed during the wait.
    if (!store)
        co_return RefreshOutcome::failed;
    QCoro::Task<bool> fresh = store->refreshBootstrap(token);
    co_return co_await std::move(fresh) ? RefreshOutcome::applied : RefreshOutcome::failed;
}

// Refreshes the bootstrap and returns its change feed only if the refresh brought a new one. Empty
// stands for signed out, a failed refresh, a bootstrap without a feed, or an unchanged serial.
QCoro::Task<std::optional<WorkspaceChangeFeed>> liveBootstrap(std::shared_ptr<const LiveFeedCollaborators> c,
    CancellationToken token)
{
    const QPointer<WorkspaceStore> store = c->workspace.pointer();
    if (!store)
        co_return std::nullopt;
    const std::optional<WorkspaceChangeFeed> before = store->latestChangeFeed();
    QCoro::Task<bool> refreshing = store->refreshBootstrap(token);
    // The await is evaluated first, so the store is tested as it stands after the refresh.
    if (!co_await std::move(refreshing) || !store)
        co_return std::nullopt;
    // With serial 7 before, another 7 gives nothing and 8 gives the feed. With no feed before,
    // whatever serial arrives counts as new.
    const std::optional<WorkspaceChangeFeed> &after = store->latestChangeFeed();
    // The same serial: no new bootstrap was applied.
    if (!after || (before && before->serial == after->serial))
        co_return std::nullopt;
    co_return std::optional<WorkspaceChangeFeed>(after);
}

// Returns normally both when the time has passed and when the wait was cancelled, so a caller that
// needs to tell them apart must look at its token. Exceptions other than `Cancelled` pass through.
QCoro::Task<void> liveSleep(Clock &clock, std::chrono::milliseconds duration, CancellationToken token)
{
    try {
        co_await clock.sleep(duration, token);
    } catch (const Cancelled &) {
        // A cancelled wait simply ends early.
    }
}

// Whether a live session of the thread exists; sessions are keyed by the
// lower-cased thread id.
const WaitingWork::Session *liveSession(const QList<WaitingWork::Session> &sessions, const QString &threadId)
{
    const QString key = threadId.toLower();
    const auto found = std::find_if(sessions.cbegin(), sessions.cend(),
        [&key](const WaitingWork::Session &session) { return session.threadId == key; });
    // The pointer leads into the list passed in and is valid only as long as that list is alive
    // and unchanged.
    return found == sessions.cend() ? nullptr : &*found;
}

QSet<SyncScope> liveRetainedScopes(const OptionalRef<WorkspaceStore> &workspace)
{
    // These five do not depend on a particular wyrle and are retained even while signed out.
    QSet<SyncScope> scopes{SyncScope::activity(), SyncScope::place(), SyncScope::wyrles(),
        SyncScope::providerAccounts(), SyncScope::waitingWork()};
    if (!workspace)
        return scopes;
    const WorkspaceStore &store = *workspace;
    // The per-wyrle scopes follow what the store holds. With threads cached for A, roles for A and
    // B, and wyrles A, B and C, this adds one thread scope, two role scopes and three binding
    // scopes to the five above, eleven in all.
    for (const QString &wyrleId : store.contents().threadsByWyrleId().keys())
        scopes.insert(SyncScope::wyrleThreads(wyrleId));
    for (const QString &wyrleId : store.contents().rolesByWyrleId().keys())
        scopes.insert(SyncScope::roles(wyrleId));
    for (const Wyrle &wyrle : store.wyrles())
        scopes.insert(SyncScope::bindings(wyrle.id));
    return scopes;
}

} // namespace

QString ChangeFeedClient::cursorDefaultsKey(const QString &accountId, const InfoDictionary &info)
{
    // The key includes both the base URL and the account, so a cursor saved against one backend or
    // user is not picked up for another. Changing its form would leave stored cursors unread.
    return QStringLiteral("quorell.changeFeed.cursor.") + apiBaseURL(currentAppEnvironment(info), info) + u'.'
        + accountId;
}

bool ChangeFeedClient::workspaceHasWyrle(const QString &wyrleId, const WorkspaceStore &store)
{
    const QList<Wyrle> &wyrles = store.wyrles();
    // Ids are compared exactly, case included, unlike the lower-cased session lookup.
    return std::any_of(wyrles.cbegin(), wyrles.cend(), [&wyrleId](const Wyrle &wyrle) { return wyrle.id == wyrleId; });
}

ChangeFeedClient::Dependencies ChangeFeedClient::live(const LiveCollaborators &collaborators)
{
    // The callables are copied here, so replacing them in `collaborators` later has no effect. The
    // reference members still lead to the originals, which is how the lambdas see the workspace,
    // waiting work and place of whoever is signed in at the time of the call.
    const auto c = std::make_shared<const LiveCollaborators>(collaborators);
    Dependencies d;
    d.fetchChanges = [c](qint64 after, QString epoch, qint64 limit, QString account, CancellationToken token) {
        return ChangesAPI::fetchChanges(after, std::move(epoch), limit, std::move(account), c->api, std::move(token));
    };
    d.bootstrap = [c](CancellationToken token) { return liveBootstrap(c, std::move(token)); };
    d.latestBootstrapFeed = [c] {
        return c->workspace ? c->workspace->latestChangeFeed() : std::optional<WorkspaceChangeFeed>();
    };
    d.refresh = [c](SyncScope scope, CancellationToken token) {
        return liveRefreshHolding(c, std::move(scope), std::move(token));
    };
    d.currentAccount = [c] { return c->signedIn.currentFirebaseUserID(); };
    d.loadCursor = [c](const QString &account) -> std::optional<StoredCursor> {
        const std::optional<QByteArray> stored = c->defaults.data(cursorDefaultsKey(account, c->info));
        if (!stored)
            return std::nullopt;
        // Stored data that does not decode counts as no cursor at all, and the exception does not
        // reach the client.
        try {
            return json::decode<StoredCursor>(*stored);
        } catch (...) {
            return std::nullopt;
        }
    };
    d.saveCursor = [c](const QString &account, const StoredCursor &cursor) {
        c->defaults.setData(cursorDefaultsKey(account, c->info), json::encode(cursor));
    };
    // Monotonic time, so intervals stay right when the system clock is changed.
    d.now = [c] { return c->clock.monotonicNow(); };
    d.sleep = [c](std::chrono::milliseconds duration, CancellationToken token) {
        return liveSleep(c->clock, duration, std::move(token));
    };
    d.isAttached = [c](const QString &turnId, const QString &threadId) {
        // Kept in a local because `liveSession` returns a pointer into this list.
        const QList<WaitingWork::Session> sessions = c->streaming.sessions();
        const WaitingWork::Session *session = liveSession(sessions, threadId);
        // Having a session is not enough: it must be sending this very turn and not have reached a
        // terminal state. A session without a turn id is never attached.
        return session && session->turnId && session->turnId->toLower() == turnId.toLower() && session->isSending
            && !session->hasTerminalState;
    };
    // The temporary list lasts until the end of the expression, long enough for the null
    // comparison.
    d.hasSession = [c](const QString &threadId) { return liveSession(c->streaming.sessions(), threadId) != nullptr; };
    // While a listing is in flight every turn may be waiting.
    // Signed out nothing waits.
    d.isWaiting = [c](const QString &turnId) {
        const OptionalRef<WaitingWork> waiting = c->waitingWork;
        return waiting
            && (waiting->isRefreshing()
                || std::any_of(waiting->items().cbegin(), waiting->items().cend(),
                    [&turnId](const TurnsAPI::WaitingTurn &item) { return item.turnId == turnId; }));
    };
    // Follows the rule of `isWaiting` but matches by thread: true during a listing even if the
    // current items do not mention the thread.
    d.hasWaitingTurn = [c](const QString &threadId) {
        const OptionalRef<WaitingWork> waiting = c->waitingWork;
        return waiting
            && (waiting->isRefreshing()
                || std::any_of(waiting->items().cbegin(), waiting->items().cend(),
                    [&threadId](const TurnsAPI::WaitingTurn &item) { return item.threadId == threadId; }));
    };
    d.defaultWyrleId = [c]() -> std::optional<QString> {
        if (!c->workspace)
            return std::nullopt;
        const std::optional<Wyrle> wyrle = c->workspace->contents().defaultWyrle();
        return wyrle ? std::optional<QString>(wyrle->id) : std::nullopt;
    };
    d.isWorkspaceReady = [c] { return c->workspace && c->workspace->isWorkspaceReady(); };
    d.retainedScopes = [c] { return liveRetainedScopes(c->workspace); };
    // The value passed on here matters to place refreshes too, which ask `badgesEligible` before
    // they read the place.
    d.eligibilityChanged = [c](bool eligible) { c->setBadgesEligible(eligible); };
    return d;
}

QCoro::Task<RefreshOutcome> ChangeFeedClient::liveRefresh(SyncScope scope, const LiveCollaborators &c,
    CancellationToken token)
{
    // A scope without an id gives an empty string. The bindings case passes the optional itself,
    // so there a missing id stays missing.
    const QString id = scope.id().value_or(QString());
    switch (scope.kind()) {
    case SyncScope::Kind::wyrleThreads:
        co_return co_await refreshLiveWyrleThreads(c, id, token);
    case SyncScope::Kind::openThread:
        // Open thread screens are reloaded by the scheduler itself.
        co_return RefreshOutcome::applied;
    // Reconciling reports no result, so finishing without an exception counts as applied; an
    // exception is not caught here and reaches the caller.
    case SyncScope::Kind::session: {
        QCoro::Task<void> reconciling = c.streaming.reconcileThread(id, token);
        co_await std::move(reconciling);
        co_return RefreshOutcome::applied;
    }
    case SyncScope::Kind::roles:
        co_return co_await refreshLiveRoles(c, id, token);
    // Nothing is loaded here: applied means the notification was posted, not that its receivers
    // have reloaded.
    case SyncScope::Kind::bindings:
        c.notifications.post(AIConnectionUseChanged{.wyrleId = scope.id()});
        co_return RefreshOutcome::applied;
    case SyncScope::Kind::archivedThreads:
        c.notifications.post(ArchivedThreadsShouldRefresh{.wyrleId = id});
        co_return RefreshOutcome::applied;
    case SyncScope::Kind::activity:
        co_return co_await refreshLiveActivity(c, token);
    // `refreshWyrleList` returns false for a cancellation as well, so that ends as failed and not
    // as deferred.
    case SyncScope::Kind::wyrles: {
        QCoro::Task<bool> refreshing = refreshWyrleList(c, token);
        co_return co_await std::move(refreshing) ? RefreshOutcome::applied : RefreshOutcome::failed;
    }
    case SyncScope::Kind::providerAccounts: {
        QCoro::Task<bool> refreshing = refreshProviderAccounts(c, token);
        co_return co_await std::move(refreshing) ? RefreshOutcome::applied : RefreshOutcome::failed;
    }
    case SyncScope::Kind::place:
        co_return co_await refreshLivePlace(c, token);
    case SyncScope::Kind::bootstrap:
        co_return co_await refreshLiveBootstrap(c, token);
    case SyncScope::Kind::waitingWork: {
        // Signed out there is no list to read.
        if (!c.waitingWork)
            co_return RefreshOutcome::failed;
        QCoro::Task<bool> refreshing = c.waitingWork->refresh(token);
        co_return co_await std::move(refreshing) ? RefreshOutcome::applied : RefreshOutcome::failed;
    }
    }
    // Every case above returns, so only a value without a case gets here.
    co_return RefreshOutcome::applied;
}

QCoro::Task<bool> ChangeFeedClient::refreshWyrleList(const LiveCollaborators &c, CancellationToken token)
{
    const std::optional<QString> signedIn = c.signedIn.currentFirebaseUserID();
    if (!signedIn)
        co_return false;
    const QString uid = *signedIn;
    const QPointer<WorkspaceStore> store = c.workspace.pointer();
    if (!store)
        co_return false;
    const qint64 bootstrapGeneration = store->bootstrapGeneration();
    // Starts with all ids held before the refresh and later loses those the backend returned; what
    // is left has disappeared. Holding A, B and C and receiving B, C and D leaves A. It must be
    // filled before the await, since the refresh may change the store's own list.
    QSet<QString> removed;
    for (const Wyrle &wyrle : store->wyrles())
        removed.insert(wyrle.id);
    c.invalidateWyrles();

    QList<Wyrle> refreshed;
    bool loaded = false;
    try {
        QCoro::Task<QList<Wyrle>> refreshing = store->refreshWyrles(true, {}, token);
        refreshed = co_await std::move(refreshing);
        loaded = true;
    } catch (...) {
        // Any failure, a cancellation too, leaves the list as it was.
    }
    // The flag separates a failed load from a successful empty list, which would mark every held
    // wyrle as removed. A changed account or bootstrap stops here too, before anything is
    // announced or removed.
    if (!loaded || !store || c.signedIn.currentFirebaseUserID() != uid
        || store->bootstrapGeneration() != bootstrapGeneration)
        co_return false;
    c.notifications.post(DidUpdateWyrle{.wyrleListLoaded = true});

    for (const Wyrle &wyrle : std::as_const(refreshed))
        removed.remove(wyrle.id);
    for (const QString &wyrleId : std::as_const(removed)) {
        // The account is read anew for each wyrle, and the removal is skipped unless the store's
        // cached contents belong to that same user.
        const std::optional<QString> current = c.signedIn.currentFirebaseUserID();
        if (!store->contents().cachedFirebaseUserId() || !current
            || *store->contents().cachedFirebaseUserId() != *current)
            continue;
        // Ties the removal to the current account and mutation generation. The deletion is
        // announced only if the store accepts it.
        WorkspaceAccountMutationContext context;
        context.firebaseUserID = *current;
        context.sessionGeneration = store->accountMutationGeneration();
        if (store->removeWyrle(wyrleId, context))
            c.notifications.post(DidDeleteWyrle{.firebaseUserId = *current, .wyrleId = wyrleId});
    }
    // The list itself was refreshed, so the result is true even if some removals were skipped or
    // refused.
    co_return true;
}

QCoro::Task<bool> ChangeFeedClient::refreshProviderAccounts(const LiveCollaborators &c, CancellationToken token)
{
    const std::optional<QString> signedIn = c.signedIn.currentFirebaseUserID();
    if (!signedIn)
        co_return false;
    const QString uid = *signedIn;
    const QPointer<WorkspaceStore> store = c.workspace.pointer();
    if (!store)
        co_return false;
    const qint64 bootstrapGeneration = store->bootstrapGeneration();
    c.invalidateProviderAccounts();
    // Taken before the request, so a slow answer is not dated later than a change that happened
    // while it was under way: asked at 10:00:00 and answered at 10:00:04, it carries 10:00:00.
    const QDateTime requestedAt = c.clock.now();

    QList<ProviderAccount> accounts;
    bool listed = false;
    try {
        QCoro::Task<QList<ProviderAccount>> listing = c.listProviderAccounts(token);
        accounts = co_await std::move(listing);
        listed = true;
    } catch (...) {
        // A failed listing announces nothing.
    }
    // An empty list that was really received passes and is announced; `listed` is what tells it
    // from a failure. Accounts fetched for a user who has since changed are dropped.
    if (!listed || !store || c.signedIn.currentFirebaseUserID() != uid
        || store->bootstrapGeneration() != bootstrapGeneration)
        co_return false;
    c.postAccountsDidChange(accounts, requestedAt);
    co_return true;
}

} // namespace quorell
