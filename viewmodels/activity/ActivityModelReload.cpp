// One fenced load of everything the page shows, and the reload that follows
// turns that ended and resends that settled while the page is open.
#include "viewmodels/activity/ActivityModel.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/async/SharedCompletion.h"
#include "base/async/TaskHandle.h"
#include "base/time/Iso8601.h"
#include "services/attention/KeyQuestionStore.h"
#include "services/memory/MemoryProposalStore.h"
#include "services/proposals/SharedProposalStore.h"
#include "services/slack/SlackDraftStore.h"
#include "services/streaming/StreamingSession.h"
#include "services/workspace/WaitingWork.h"
#include "viewmodels/activity/ActivityTurnCards.h"

#include <QtCore/QPointer>

#include <utility>

namespace quorell {
namespace {

// Loads what the page shows and decides when to load it again. reload() numbers each load, gathers
// the summary, the running and waiting turns and their threads, and applies them only if no later
// load has begun; then it rehydrates the shown turns one by one. reloadIfTurnsSettled() compares
// what has settled with what a reload has already answered, and starts one spaced follow-up at a
// time. The model can go away during a wait, so the coroutines hold it through a QPointer.
bool isEndedTurnStatus(const QString &status)
{
    // An exact match: any other word, even an unknown one, counts as not ended.
    return status == QLatin1String("completed") || status == QLatin1String("failed")
        || status == QLatin1String("cancelled");
}

// The (thread id, turn id) of each running turn, then of each waiting one.
QList<std::pair<QString, QString>> shownTurnPairs(const QList<TurnsAPI::ActiveTurnSummary> &running,
    const QList<TurnsAPI::WaitingTurn> &waiting)
{
    // Nothing is deduplicated here. Two turns of one thread give its id twice, which is why
    // reload() filters the thread ids it collects.
    QList<std::pair<QString, QString>> pairs;
    for (const TurnsAPI::ActiveTurnSummary &turn : running)
        pairs.append({turn.threadId, turn.turnId});
    for (const TurnsAPI::WaitingTurn &turn : waiting)
        pairs.append({turn.threadId, turn.turnId});
    return pairs;
}

// The pointer leads into the given list and must not be kept across a wait; rehydrateTurn() looks
// its turn up again for that reason.
const TurnsAPI::ActiveTurnSummary *activeTurnWithId(const QList<TurnsAPI::ActiveTurnSummary> &turns,
    const QString &turnId)
{
    for (const TurnsAPI::ActiveTurnSummary &turn : turns) {
        if (turn.turnId == turnId)
            return &turn;
    }
    return nullptr;
}

// Loads every pending shared proposal's card it lacks, one after another.
QCoro::Task<void> refreshSharedProposals(QPointer<SharedProposalStore> store)
{
    if (!store)
        co_return;
    // When the refresh was not applied, the cards are left alone.
    const bool applied = co_await store->refreshPending();
    if (!store || !applied)
        co_return;
    // A copy, because the store's own list may change while a card is loading.
    const QList<PendingSharedProposal> pending = store->pending();
    for (const PendingSharedProposal &proposal : pending) {
        if (!store)
            co_return;
        if (!store->cards().contains(proposal.id))
            co_await store->refreshCard(proposal.id);
    }
}

} // namespace

// The fence between overlapping loads. Each start raises m_loadGeneration, so with loads 4 and 5
// under way only 5 passes, whichever of them finishes first.
bool ActivityModel::isLoadCurrent(qint64 generation) const
{
    return m_loadGeneration == generation;
}

// Each task holds its store through a QPointer, because the store may be gone by the time the task
// runs.
void ActivityModel::startStoreRefreshes()
{
    // Not tied to the load: their results land in the stores whenever they come.
    startTaskLater(
        [store = QPointer<MemoryProposalStore>(&m_deps.memoryProposals)](CancellationToken) -> QCoro::Task<void> {
            if (store)
                co_await store->refresh();
        });
    startTaskLater([store = QPointer<SlackDraftStore>(&m_deps.slackDrafts)](CancellationToken) -> QCoro::Task<void> {
        if (store)
            co_await store->refresh();
    });
    startTaskLater([store = QPointer<SharedProposalStore>(&m_deps.sharedProposals)](CancellationToken) {
        return refreshSharedProposals(store);
    });
}

void ActivityModel::refreshKeyQuestionsIfNeeded(const ActivityResponse &summary)
{
    const KeyQuestionStore &store = m_deps.keyQuestions;
    // Skipped only when the summary has no fingerprint, the store is empty and it reports no
    // failed load. A store that still holds questions is refreshed even without a fingerprint, so
    // that old ones do not linger.
    if (!summary.pendingPersonRequestsFingerprint && store.questions().isEmpty() && !store.loadFailed())
        return;
    startTaskLater([store = QPointer<KeyQuestionStore>(&m_deps.keyQuestions)](CancellationToken) -> QCoro::Task<void> {
        if (store)
            co_await store->refresh();
    });
}

// Runs one load from start to finish. A later load does not stop an earlier one, but takes away
// its right to change the page's data or its failure flag. Refreshes of the stores go on
// regardless.
QCoro::Task<void> ActivityModel::reload()
{
    const QPointer<ActivityModel> self(this);
    // Raised before the first wait, and even without an account, so any load still under way is
    // superseded from here on.
    const qint64 generation = ++m_loadGeneration;
    const QString userId = m_deps.accountId;
    if (userId.isEmpty()) {
        m_notifier.assign(m_loadFailed, true, Field::loadFailed);
        co_return;
    }
    startStoreRefreshes();

    // The summary comes while the running turns are listed and followed.
    SharedCompletion<ActivityResponse> summary;
    // Copied out of the model, so that the task does not need the model while it fetches.
    const std::function<QCoro::Task<ActivityResponse>()> fetchActivity = m_deps.fetchActivity;
    // The lambda's copy of summary completes the one waited on below. Both ways out must settle
    // it, as the wait would otherwise have no result to return.
    startTaskNow([fetchActivity, summary](CancellationToken) mutable -> QCoro::Task<void> {
        try {
            ActivityResponse response = co_await fetchActivity();
            summary.finish(std::move(response));
        } catch (...) {
            summary.fail(std::current_exception());
        }
    });

    // A load never fails: a listing that throws counts as none, a
    // rehydration that throws as done.
    const StreamingOperations operations = m_deps.streamingOperations;
    // No list and an empty list mean different things. Without a list the load ends as failed
    // below; a list of no turns is accepted and leaves the page without running ones.
    std::optional<QList<TurnsAPI::ActiveTurnSummary>> fetched;
    try {
        fetched = co_await operations.fetchActiveTurns();
    } catch (...) {
        fetched = std::nullopt;
    }
    if (!self)
        co_return;
    if (fetched) {
        try {
            co_await operations.rehydrateActiveTurns(*fetched);
        } catch (...) {
            // The listed turns are shown all the same; each is followed below.
        }
        if (!self)
            co_return;
    }

    std::optional<ActivityResponse> activity;
    std::exception_ptr failure;
    try {
        activity = co_await summary.wait();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        // A cancelled fetch leaves the flag as it was, and a superseded load must not report its
        // failure over a newer one.
        if (isLoadCurrent(generation) && !isCancellationError(failure))
            m_notifier.assign(m_loadFailed, true, Field::loadFailed);
        co_return;
    }
    // Comes before the checks on the listing and the generation, because the questions land in
    // their own store and do not depend on this load being accepted.
    refreshKeyQuestionsIfNeeded(*activity);
    if (!fetched) {
        if (isLoadCurrent(generation))
            m_notifier.assign(m_loadFailed, true, Field::loadFailed);
        co_return;
    }

    QList<TurnsAPI::ActiveTurnSummary> running;
    QSet<QString> runningIds;
    // Ended turns go into neither collection. Of three turns with the statuses running, completed
    // and resuming, the first and the last remain.
    for (const TurnsAPI::ActiveTurnSummary &turn : *fetched) {
        if (isEndedTurnStatus(turn.status))
            continue;
        running.append(turn);
        runningIds.insert(turn.turnId);
    }
    // Takes the cards as they stand now, so it has to run before they are rebuilt below.
    QList<TurnsAPI::WaitingTurn> waiting = mergeWaitingTurns(runningIds, m_deps.waiting.items(),
        m_deps.waiting.hasListed(), m_shownTurns, m_deps.streaming);

    QStringList neededIds;
    // Keeps the first appearance of each thread: turns in threads a, b and a need only a and b.
    for (const auto &[threadId, turnId] : shownTurnPairs(running, waiting)) {
        if (!neededIds.contains(threadId))
            neededIds.append(threadId);
    }
    QMap<QString, Thread> threads = co_await guarded(self, resolveTurnThreads(neededIds, userId));
    // Another load may have begun while the threads were fetched. After this check there is no
    // wait until the assignments are done, so a load is not applied half before and half after
    // another one.
    if (!isLoadCurrent(generation))
        co_return;

    m_notifier.assign(m_activity, std::move(activity), Field::activity);
    // Running turns compare by no field: every accepted load is a change.
    m_activeTurns = std::move(running);
    m_notifier.notify(Field::activeTurns);
    m_notifier.assign(m_waitingTurns, std::move(waiting), Field::waitingTurns);
    rebuildShownTurns();
    m_notifier.assign(m_turnThreads, std::move(threads), Field::turnThreads);
    // Opened threads and retry errors last only until the next accepted load, which starts both
    // empty.
    m_notifier.assign(m_openedThreadIds, QSet<QString>(), Field::openedThreadIds);
    m_notifier.assign(m_providerRetryErrors, QMap<QString, QString>(), Field::providerRetryErrors);
    m_notifier.assign(m_loadFailed, false, Field::loadFailed);
    // Unlike m_loadGeneration, this moves only when a load has been applied.
    // runReloadAfterSettling() compares it before and after to learn whether one was.
    m_acceptedLoadGeneration = generation;
    pruneSettledProviderRetries();

    // The pairs are a separate list, so the loop is not disturbed when the member lists change
    // during a wait.
    for (const auto &[threadId, turnId] : shownTurnPairs(m_activeTurns, m_waitingTurns)) {
        // A newer load rehydrates its own turns, so the rest of these are left to it.
        if (!isLoadCurrent(generation))
            co_return;
        co_await guarded(self, rehydrateTurn(threadId, turnId));
    }
}

// Looks for each thread in the workspace's known ones, then among those this model already holds,
// and fetches only what neither has. The order matters: the workspace's copy wins over the
// model's.
QCoro::Task<QMap<QString, Thread>> ActivityModel::resolveTurnThreads(QStringList neededIds, QString userId)
{
    const QList<Thread> known = m_deps.knownThreads();
    QMap<QString, Thread> resolved;
    QStringList missing;
    for (const QString &threadId : std::as_const(neededIds)) {
        const auto found = std::find_if(known.cbegin(), known.cend(),
            [&threadId](const Thread &thread) { return thread.id == threadId; });
        if (found != known.cend())
            resolved.insert(threadId, *found);
        else if (m_turnThreads.contains(threadId))
            resolved.insert(threadId, m_turnThreads.value(threadId));
        else
            missing.append(threadId);
    }

    // All at once; a thread that cannot be fetched stays absent.
    QList<SharedCompletion<std::optional<Thread>>> fetches;
    const std::function<QCoro::Task<Thread>(QString, QString)> fetchThread = m_deps.fetchThread;
    for (const QString &threadId : std::as_const(missing)) {
        // The copy in the list and the one in the task share a result. As the fetches overlap,
        // three that take 1, 2 and 3 seconds cost about 3 seconds, not 6.
        SharedCompletion<std::optional<Thread>> fetched;
        fetches.append(fetched);
        startTaskNow([fetchThread, threadId, userId, fetched](CancellationToken) mutable -> QCoro::Task<void> {
            std::optional<Thread> thread;
            try {
                thread = co_await fetchThread(threadId, userId);
            } catch (...) {
                thread = std::nullopt;
            }
            // Reached after a failure too, with an empty value; otherwise a single bad thread
            // would hold up the whole load.
            fetched.finish(std::move(thread));
        });
    }
    // From here on only locals are used, so the waits do not need the model.
    for (const SharedCompletion<std::optional<Thread>> &fetched : std::as_const(fetches)) {
        const std::optional<Thread> thread = co_await fetched.wait();
        if (thread)
            resolved.insert(thread->id, *thread);
    }
    co_return resolved;
}

// Sees to it that a session follows the turn, for reload() and for answerApproval(). A failed
// rehydration is swallowed, so returning does not prove that a session now exists.
QCoro::Task<void> ActivityModel::rehydrateTurn(QString threadId, QString turnId)
{
    const QPointer<ActivityModel> self(this);
    if (session(threadId, turnId))
        co_return;
    const QString userId = m_deps.accountId;
    if (userId.isEmpty())
        co_return;
    const StreamingOperations operations = m_deps.streamingOperations;
    std::optional<AgentContext> agent;
    // Only a running turn gets an agent context. A turn that merely waits is rehydrated without
    // one.
    if (const TurnsAPI::ActiveTurnSummary *active = activeTurnWithId(m_activeTurns, turnId)) {
        const std::optional<QString> fallbackWyrleId =
            m_turnThreads.contains(threadId) ? m_turnThreads.value(threadId).wyrleId : std::nullopt;
        agent = operations.roleContext(*active, fallbackWyrleId);
    }
    try {
        co_await operations.rehydrateTurnFromState(threadId, turnId, userId, agent);
    } catch (...) {
        // The turn stays as the server listed it; the next load tries again.
    }
    if (!self)
        co_return;
    // Looked up again because another load may have replaced m_activeTurns during the wait,
    // leaving the earlier pointer dangling.
    const TurnsAPI::ActiveTurnSummary *active = activeTurnWithId(m_activeTurns, turnId);
    if (!active)
        co_return;
    const std::optional<QDateTime> lastFactAt = parseISO8601Timestamp(active->lastFactAt);
    if (const SessionPtr held = session(threadId, turnId); held && lastFactAt)
        held->noteHeard(*lastFactAt);
}

// Names everything that is settled at this moment. The prefixes keep the two kinds apart: turn 7
// gives turn:7 and a resend with key 7 gives resend:7, so neither can pass for the other. A turn
// without a session does not count as settled.
QSet<QString> ActivityModel::settledKeys() const
{
    QSet<QString> keys;
    for (const auto &[threadId, turnId] : shownTurnPairs(m_activeTurns, m_waitingTurns)) {
        const SessionPtr held = session(threadId, turnId);
        if (held && held->turnSessionStore().rendererState().isTerminal)
            keys.insert(QStringLiteral("turn:") + turnId);
    }
    for (const QString &key : std::as_const(m_retryingProviderFailures)) {
        if (isProviderRetrySettled(key))
            keys.insert(QStringLiteral("resend:") + key);
    }
    return keys;
}

// Starts a follow-up reload when something has settled that no reload has answered yet. Repeated
// calls with nothing new start nothing.
void ActivityModel::reloadIfTurnsSettled()
{
    // Collected on each call, even while a follow-up is pending, so that a failure found during
    // its wait is still told at its end.
    for (const QString &key : std::as_const(m_retryingProviderFailures)) {
        if (!isProviderRetrySettled(key))
            continue;
        if (std::optional<RetryStartFailure> failure = providerRetryStartFailure(key))
            m_pendingProviderRetryStartFailures.insert(key, *failure);
    }
    const QSet<QString> settled = settledKeys();
    // What no longer holds is forgotten, so that it counts anew should it
    // settle again.
    m_answeredSettlings.intersect(settled);
    // contains() asks whether all settled keys are answered. With answered keys turn:1 and turn:2
    // and settled keys turn:2 and turn:3, the intersection leaves turn:2, so turn:3 calls for a
    // reload.
    if (m_reloadAfterSettling || settled.isEmpty() || m_answeredSettlings.contains(settled))
        return;
    // The stored handle marks a follow-up as under way and blocks a second one. Starting the task
    // later lets the handle be stored before the task comes to reset it.
    m_reloadAfterSettling = startTaskLater([self = QPointer<ActivityModel>(this)](CancellationToken token) {
        return runReloadAfterSettling(self, std::move(token));
    });
}

// Waits out the spacing, reloads once and then shows the start failures collected so far. The
// first follow-up has no earlier one to keep its distance from and does not wait.
QCoro::Task<void> ActivityModel::runReloadAfterSettling(QPointer<ActivityModel> model, CancellationToken token)
{
    if (model && model->m_lastSettledReloadAt) {
        Clock &clock = model->m_deps.clock;
        const auto since = clock.monotonicNow() - *model->m_lastSettledReloadAt;
        // If the spacing were 1000 ms and 400 ms had passed, 600 ms would be left. The value is
        // zero or less once the spacing has passed.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(settledReloadSpacing - since);
        // What settles meanwhile joins this reload; only the model's end
        // cancels the wait.
        co_await clock.sleep(left, std::move(token));
    }
    if (!model)
        co_return;
    // Taken after the wait and before the reload: what settled during the wait counts as answered,
    // while what settles during the reload can still call for another.
    model->m_answeredSettlings = model->settledKeys();
    // The spacing is measured from the start of a reload, not from its end.
    model->m_lastSettledReloadAt = model->m_deps.clock.monotonicNow();

    const qint64 startingGeneration = model->m_acceptedLoadGeneration;
    co_await model->reload();
    if (!model)
        co_return;
    const qint64 generation = model->m_acceptedLoadGeneration;
    model->pruneSettledProviderRetries();

    // After the reload: an accepted one empties the error texts as it applies.
    const QMap<QString, RetryStartFailure> failures = std::exchange(model->m_pendingProviderRetryStartFailures, {});
    for (const RetryStartFailure &failure : failures) {
        model->removeRetry(failure.key);
        QMap<QString, QString> errors = model->m_providerRetryErrors;
        // Keyed by thread: of two failures in one thread, the one later in key order is shown.
        errors.insert(failure.threadId, failure.error);
        model->m_notifier.assign(model->m_providerRetryErrors, std::move(errors), Field::providerRetryErrors);
    }
    // Must come before the call below, which returns early while the handle is set.
    model->m_reloadAfterSettling.reset();
    // An accepted load may have changed which turns are shown, so the settled ones are checked
    // again. Without one, the next check is left to other callers.
    if (generation != startingGeneration)
        model->reloadIfTurnsSettled();
}

} // namespace quorell
