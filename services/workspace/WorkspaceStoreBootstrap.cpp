/*
 * Fetches the workspace bootstrap for the signed-in account and replaces the store's state with
 * it. Callers of refreshBootstrap that overlap share one task running performBootstrapRefresh,
 * which notes several generations before its waits and hands the decoded reply to applyBootstrap
 * if they still match. applyBootstrap merges the reply with local changes, prunes what belongs to
 * unknown wyrles and passes the result through applySnapshot, which also writes it to disk. A
 * failed request, decoding or apply comes back as false, not as an exception. restoreAndRefresh
 * tries the disk first and falls back to refreshWyrles.
 */
#include "services/workspace/WorkspaceStore.h"

#include "api/bootstrap/WorkspaceBootstrapAPI.h"
#include "api/client/ReplyDecoding.h"
#include "base/async/BackgroundWork.h"
#include "base/async/CancellationError.h"
#include "base/async/Cancellation.h"
#include "base/async/GuardedAwait.h"
#include "base/json/KeptParser.h"
#include "base/time/Clock.h"
#include "services/auth/SignedInAccount.h"
#include "services/workspace/WorkspaceAppState.h"
#include "services/workspace/WorkspaceBootstrapStoreError.h"
#include "services/workspace/WorkspaceDiskSnapshot.h"
#include "services/workspace/WorkspacePruning.h"
#include "services/workspace/WorkspaceSnapshotWriter.h"
#include "services/workspace/WorkspaceThreadMerging.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>

#include <algorithm>
#include <tuple>
#include <utility>

namespace quorell {

namespace {

// Threads follow the map's ascending key order and keep their own message order: {"a": [m1, m2],
// "b": [m3]} gives m1, m2, m3.
QList<ChatMessage> allMessages(const QMap<QString, QList<ChatMessage>> &byThreadId)
{
    QList<ChatMessage> messages;
    for (const QList<ChatMessage> &thread : byThreadId)
        messages.append(thread);
    return messages;
}

} // namespace

// The caller's token governs just the two waits at the end. The shared work runs under the token
// that startLater supplies, so one caller giving up does not cancel the refresh others are waiting
// for.
QCoro::Task<bool> WorkspaceStore::refreshBootstrap(CancellationToken token)
{
    if (!m_refreshBootstrapTask) {
        SharedCompletion<bool> result;
        const QPointer<WorkspaceStore> self(this);
        TaskHandle handle = m_tasks.startLater([self, result](CancellationToken taskToken) -> QCoro::Task<void> {
            if (!self)
                co_return;
            std::exception_ptr error;
            bool applied = false;
            // performBootstrapRefresh turns failures inside its own try block into false, so what
            // arrives here was thrown outside that block. It is kept and passed on to the waiting
            // callers.
            try {
                applied = co_await self->performBootstrapRefresh(taskToken);
            } catch (...) {
                error = std::current_exception();
            }
            // Cleared before the result is published, so that a caller resumed by the completion
            // who asks again starts a new refresh instead of joining the finished one.
            if (self)
                self->m_refreshBootstrapTask.reset();
            SharedCompletion<bool> completion = result;
            if (error)
                completion.fail(error);
            else
                completion.finish(applied);
        });
        // Stored after startLater returns, which relies on the body being deferred: a body that
        // ran to its end inside that call would reset the field first, and the finished refresh
        // would then stay here for later callers.
        RefreshBootstrapTask started;
        started.handle = handle;
        started.result = result;
        m_refreshBootstrapTask = std::move(started);
    }
    // A copy, because the task resets the field while this coroutine is suspended.
    const RefreshBootstrapTask refresh = *m_refreshBootstrapTask;
    co_await refresh.handle.finished(token);
    // The store's end, cancelling the task before it began, leaves no result.
    if (!refresh.result.isFinished())
        co_return false;
    co_return co_await refresh.result.wait(token);
}

QCoro::Task<bool> WorkspaceStore::performBootstrapRefresh(CancellationToken token)
{
    // A run already under way is not joined: the answer is just whether the workspace has data to
    // show.
    if (m_isRefreshing)
        co_return m_isWorkspaceReady;
    const std::optional<QString> signedIn = m_dependencies.signedIn.currentFirebaseUserID();
    if (!signedIn)
        co_return false;
    const QString firebaseUserId = *signedIn;
    switchAccount(firebaseUserId);

    // Read after switchAccount, so that whatever the switch changes in these counters is not taken
    // for a later change that would void the reply.
    const qint64 bootstrapGeneration = m_bootstrapGeneration;
    const qint64 accountMutationGeneration = m_accountMutationGeneration;
    const qint64 reconciliationGeneration = m_wyrleReconciliationFence.mutationGeneration;
    // Marks this refresh's place among the thread changes. Generations above this number count as
    // local changes made since, and they win over the reply in applyBootstrap.
    const qint64 threadGeneration = m_threadCacheGenerationFence.reserveForBootstrap();
    // No wait lies between the m_isRefreshing check and this line, so a second coroutine on the
    // same thread cannot slip past the check.
    setIsRefreshing(true);
    // The time and the ticket are both taken before the request goes out, so they describe the
    // start of the read, not the arrival of its reply.
    const QDateTime startedAt = m_dependencies.clock.now();
    const FillTicket providerAccountsTicket = m_dependencies.providerAccountsFillTicket(firebaseUserId);

    const QPointer<WorkspaceStore> self(this);
    // Reads members through this, so after a wait it may be called only once self has been found
    // non-null.
    const auto sameSession = [&] {
        return m_dependencies.signedIn.currentFirebaseUserID() == firebaseUserId
            && m_bootstrapGeneration == bootstrapGeneration && m_accountMutationGeneration == accountMutationGeneration;
    };
    // Kept apart from sameSession because the failure path treats the two differently: after a
    // wyrle change alone, the minimum build is still cleared but no error is recorded.
    const auto sameWyrleList = [&] {
        return m_wyrleReconciliationFence.mutationGeneration == reconciliationGeneration;
    };

    bool applied = false;
    std::exception_ptr failure;
    try {
        const QByteArray body =
            co_await WorkspaceBootstrapAPI::fetchWorkspaceBootstrap(firebaseUserId, m_dependencies.api, token);
        // The store can be destroyed during a wait, so self is tested after each one before any
        // member is touched.
        if (!self)
            co_return false;
        WorkspaceBootstrapAPI::Response reply = co_await m_dependencies.decodeBootstrap(body);
        if (!self)
            co_return false;
        // A reply for another account, after a reset or across a local wyrle
        // change, the decoding's wait included, is dropped whole.
        if (sameSession() && sameWyrleList() && !token.isCancelled()) {
            // Copied out now, since the reply is moved into applyBootstrap and is not to be read
            // after that.
            const bool providerAccountsAreComplete = reply.providerAccountsAreComplete;
            const QList<ProviderAccount> providerAccounts = reply.providerAccounts;
            applyBootstrap(std::move(reply), firebaseUserId, reconciliationGeneration, threadGeneration, startedAt);
            setLastError(nullptr);
            setHasCompletedBootstrapAttempt(true);
            if (providerAccountsAreComplete)
                m_dependencies.storeProviderAccountsFill(firebaseUserId, providerAccounts, providerAccountsTicket);
            applied = true;
        }
    } catch (...) {
        // Just saved here: the store may be gone, and its members must wait for the self check
        // below.
        failure = std::current_exception();
    }
    if (!self)
        co_return false;

    // Only a cancelled task is quiet; a request that merely reports a
    // cancellation is an ordinary failure of the refresh.
    if (failure && !isCancelled(failure) && sameSession()) {
        setMinimumBuild(std::nullopt);
        // A local wyrle change during the refresh makes its failure moot.
        if (sameWyrleList()) {
            setLastError(failure);
            setHasCompletedBootstrapAttempt(true);
        }
    }
    // Only the store's end cancels the task: nothing is left to clear.
    if (!token.isCancelled())
        setIsRefreshing(false);
    co_return applied;
}

// Runs without a wait, so the generations checked by the caller cannot be changed by another
// coroutine on this thread halfway through.
void WorkspaceStore::applyBootstrap(WorkspaceBootstrapAPI::Response reply, const QString &firebaseUserId,
    qint64 reconciliationGeneration, qint64 threadGeneration, const QDateTime &startedAt)
{
    // Checked before any state changes, so a rejected reply leaves the workspace as it was.
    // Version 1 throws, version 2 passes; the caller's catch block records the error.
    if (reply.bootstrapVersion <= 1)
        throw WorkspaceBootstrapStoreError::unsupportedVersion(reply.bootstrapVersion);

    setMinimumBuild(reply.minimumBuild);
    ++m_appliedBootstrapCount;
    m_latestChangeFeed = WorkspaceChangeFeed::fromBootstrap(reply, firebaseUserId, m_appliedBootstrapCount);
    switchAccount(firebaseUserId);
    // Held until the apply is done, then freed on the writer's thread.
    auto replacedWorkspace = std::make_tuple(m_wyrles, m_recentThreads, m_providerAccounts, m_scheduledTasks,
        m_threadsByWyrleId, m_rolesByWyrleId, m_membersByWyrleId, m_hubSummaryByWyrleId, m_messagesByThreadId,
        m_activeTurns, m_cachedUser);

    if (m_wyrleReconciliationFence.mutationGeneration == reconciliationGeneration) {
        const QList<Wyrle> merged = m_wyrleCreationOverlay.mergeOverServerList(reply.wyrles);
        setWyrles(merged);
        m_dependencies.appState.setWyrles(merged);
    }
    // Built from m_wyrles after the merge, not from reply.wyrles, so the pruning below follows the
    // list the store really holds.
    QSet<QString> known;
    for (const Wyrle &wyrle : std::as_const(m_wyrles))
        known.insert(wyrle.id);

    // Must come before the reply's thread lists are moved out, as it needs them whole, unknown
    // wyrles included.
    const QSet<QString> hidden = orphanedThreadIds(reply.threadsByWyrleId, known);
    // Thread lists: a load or change committed after this refresh began wins
    // over the reply, and local changes made since are laid over the rest.
    // Each list is taken out of the reply, so that ordering it moves its
    // threads rather than copy them.
    QMap<QString, QList<Thread>> threadsByWyrleId = keepingKnownWyrles(std::move(reply.threadsByWyrleId), known);
    bool localThreadsAreNewer = false;
    for (const QString &wyrleId : std::as_const(known)) {
        if (m_threadCacheGenerationFence.isNewerThanBootstrap(wyrleId, threadGeneration)) {
            localThreadsAreNewer = true;
            // With no local list to prefer, the reply's list stays in place.
            if (m_threadsByWyrleId.contains(wyrleId))
                threadsByWyrleId.insert(wyrleId, m_threadsByWyrleId.value(wyrleId));
        }
    }
    // take yields an empty list for a missing key, so afterwards each known wyrle has an entry,
    // even one without threads. Looping over known rather than the map allows the map to change
    // inside the loop.
    for (const QString &wyrleId : std::as_const(known)) {
        threadsByWyrleId.insert(wyrleId,
            overlayThreadMetadata(threadsByWyrleId.take(wyrleId), wyrleId, threadGeneration, m_metadataThreadById,
                m_metadataGenerationByThreadId));
    }

    QList<Thread> recentThreads = keepingKnownWyrleThreads(reply.recentThreads, known);
    const QList<ScheduledTask> scheduledTasks = keepingScheduledTasks(reply.scheduledTasks, hidden);
    const QMap<QString, QList<ChatMessage>> messages =
        keepingMessages(reply.messagesByThreadId, hidden, m_deletedMessageThreadIds);
    const QList<TurnsAPI::ActiveTurnSummary> activeTurns = keepingActiveTurns(reply.activeTurns, hidden);

    // Metadata changes count too: with threadGeneration 7, a thread changed at generation 8 is
    // newer and one at 7 is not.
    localThreadsAreNewer = localThreadsAreNewer
        || std::any_of(m_metadataGenerationByThreadId.cbegin(), m_metadataGenerationByThreadId.cend(),
            [threadGeneration](qint64 generation) { return generation > threadGeneration; });
    // The reply's recent list predates those local changes, so it is rebuilt from the merged lists
    // to agree with them.
    if (localThreadsAreNewer) {
        QList<Thread> candidates;
        for (const QList<Thread> &threads : std::as_const(threadsByWyrleId))
            candidates.append(threads);
        recentThreads = recentThreadsOf(candidates);
    }

    setThreadsByWyrleId(threadsByWyrleId);
    m_rolesByWyrleId = keepingKnownWyrles(reply.rolesByWyrleId, known);
    m_membersByWyrleId = keepingKnownWyrles(reply.membersByWyrleId, known);
    m_hubSummaryByWyrleId = keepingKnownHubs(reply.hubSummaryByWyrleId, known);
    setProviderAccounts(reply.providerAccounts);
    setScheduledTasks(scheduledTasks);
    setLastFetchedAt(m_dependencies.clock.now());
    m_cachedUser = reply.user;

    WorkspaceDiskSnapshot snapshot;
    snapshot.bootstrapVersion = reply.bootstrapVersion;
    snapshot.userId = reply.user.id;
    snapshot.firebaseUserId = firebaseUserId;
    // Dereferenced unchecked, which relies on setLastFetchedAt having run above.
    snapshot.fetchedAt = *m_lastFetchedAt;
    snapshot.user = reply.user;
    snapshot.wyrles = m_wyrles;
    snapshot.pendingCreatedWyrles = m_wyrleCreationOverlay.pendingCreatedWyrles;
    snapshot.deletedWyrleIds = m_wyrleCreationOverlay.deletedWyrleIds;
    // The local list, since m_recentThreads still holds the old one until applySnapshot sets it.
    snapshot.recentThreads = recentThreads;
    snapshot.rolesByWyrleId = m_rolesByWyrleId;
    snapshot.threadsByWyrleId = m_threadsByWyrleId;
    snapshot.membersByWyrleId = m_membersByWyrleId;
    snapshot.providerAccounts = reply.providerAccounts;
    snapshot.scheduledTasks = scheduledTasks;
    snapshot.hubSummaryByWyrleId = m_hubSummaryByWyrleId;
    // The first true writes the snapshot to disk, the second lets it replace another account's
    // data.
    applySnapshot(snapshot, true, true);

    // Set after applySnapshot, which clears both members; assigned earlier, they would be lost.
    m_messagesByThreadId = messages;
    m_activeTurns = activeTurns;
    // Handed over last, once the members have their new values. The tuple's implicitly shared
    // containers kept the old data alive until here, so the assignments above did not have to free
    // it.
    m_snapshotWriter->releaseLater(std::move(replacedWorkspace));

    m_dependencies.applyProviderAccountRead(ProviderAccountRead{
        .startedAt = startedAt,
        .accountsAreComplete = reply.providerAccountsAreComplete,
        .accounts = reply.providerAccounts,
        .messages = allMessages(messages),
        .userId = reply.user.id,
    });
    m_dependencies.adoptUser(reply.user, firebaseUserId);
    m_dependencies.resumeChangeFeedIfReenabled(m_latestChangeFeed);
    // Captures a copy of the callback rather than this, so the task does not reach into the store.
    m_tasks.startLater([refreshWaitingWork = m_dependencies.refreshWaitingWork](CancellationToken token) {
        return refreshWaitingWork(token);
    });
}

// The lambda owns the body and captures nothing of the store, so the pool thread never touches
// store state.
FutureResult<WorkspaceBootstrapAPI::Response> WorkspaceStore::decodeBootstrapInBackground(QByteArray body)
{
    return runInBackground([body = std::move(body)] {
        // The parser grown for a large workspace is not kept on a pool
        // thread that decodes one body a refresh.
        const auto releasing = qScopeGuard([] { json::detail::releaseKeptFastParser(); });
        return decodeResponse<WorkspaceBootstrapAPI::Response>(body, APIDecodeMode::strict, ReplyParser::fast);
    });
}

QCoro::Task<QList<Wyrle>> WorkspaceStore::restoreAndRefresh(CancellationToken token)
{
    restoreDiskSnapshotOnce();
    // False covers a signed-out user, a dropped reply and a failed request alike, and each of them
    // leads to the wyrle fetch below.
    const bool refreshed = co_await guarded(this, refreshBootstrap(token));
    if (refreshed)
        co_return QList<Wyrle>(m_wyrles);
    WyrleFetch theWyrleService;
    co_return co_await refreshWyrles(false, std::move(theWyrleService), token);
}

} // namespace quorell
