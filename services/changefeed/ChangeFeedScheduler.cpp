/*
 * Turns pending marks into refresh calls and saves the feed position once nothing is pending.
 * markPending records a scope, a drain started after a read picks the oldest ones, and runRefresh
 * takes each through its call, its retries and its release. Drains may overlap; inFlight and
 * activeRefreshes are shared between them, so together they keep to four slots and do not refresh
 * one scope twice at a time. An account switch empties these marks, so work begun under an older
 * accountSession has to leave without touching them. Open threads reload through the callbacks
 * that screens register.
 */
#include "services/changefeed/ChangeFeedClient.h"

#include "base/async/CancellationError.h"
#include "base/async/Guarded.h"
#include "base/async/GuardedAwait.h"
#include "base/async/SharedCompletion.h"
#include "services/changefeed/ChangeFeedLog.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <exception>

namespace quorell {

using namespace std::chrono_literals;

namespace {

constexpr qint64 kRefreshSlots = 4;
constexpr std::chrono::seconds kPlaceSpacing = 5s;
constexpr std::chrono::seconds kBootstrapSpacing = 60s;

// failureCount starts at 1. Testing for 3 first also keeps the shift small, however long a scope
// goes on failing.
std::chrono::seconds backoffDelay(qint64 failureCount)
{
    // 10 s doubled per failure: 20, 40, then 60 s at most.
    return failureCount >= 3 ? 60s : std::chrono::seconds(10 << failureCount);
}

qint64 millisecondsSince(Clock::Instant since, Clock::Instant now)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(now - since).count();
}

// A refresh that threw is an outcome too: a cancellation leaves the scope
// pending, anything else backs it off. Its slot is released either way.
QCoro::Task<RefreshOutcome> outcomeOfRefresh(QCoro::Task<RefreshOutcome> refresh)
{
    try {
        co_return co_await std::move(refresh);
    } catch (...) {
        co_return isCancellationError(std::current_exception()) ? RefreshOutcome::deferred : RefreshOutcome::failed;
    }
}

} // namespace

// How many of a drain's children have ended, and its wait for the next one.
struct ChangeFeedClient::DrainProgress
{
    qint64 ended = 0;
    std::optional<SharedCompletion<void>> wake;

    void childEnded()
    {
        ++ended;
        if (wake) {
            // wake is emptied before finish: a waiter that resumed inside it could set a new wake,
            // which a later reset would throw away.
            SharedCompletion<void> waiting = *wake;
            wake.reset();
            waiting.finish();
        }
    }

    // Completes once more than seen children have ended.
    static QCoro::Task<void> untilEnded(std::shared_ptr<DrainProgress> progress, qint64 seen, CancellationToken token)
    {
        // Counting, rather than waiting for a signal, keeps endings that came before the wait:
        // with seen 1 and ended 3 it completes at once.
        while (progress->ended <= seen) {
            if (!progress->wake)
                progress->wake.emplace();
            const SharedCompletion<void> waiting = *progress->wake;
            co_await waiting.wait(token);
        }
    }
};

void ChangeFeedClient::markPending(const QSet<SyncScope> &scopes, std::optional<qint64> seq)
{
    const Clock::Instant now = m_deps.now();
    for (const SyncScope &scope : scopes) {
        // An earlier mark keeps its time, so repeated changes do not push a scope back in the
        // oldest-first order.
        if (!m_state.pending.contains(scope))
            m_state.pending.insert(scope, now);
        if (seq) {
            const auto stored = m_state.pendingSeq.constFind(scope);
            m_state.pendingSeq.insert(scope, stored == m_state.pendingSeq.cend() ? *seq : std::max(*stored, *seq));
        }
        if (m_state.inFlight.contains(scope))
            m_state.dirty.insert(scope);
    }
}

void ChangeFeedClient::restartFromCursor(const StoredCursor &cursor)
{
    m_state.cursor = cursor;
    m_state.isResyncing = false;
    QSet<SyncScope> scopes = m_deps.retainedScopes();
    for (const OpenThread &open : std::as_const(m_openThreads))
        scopes.insert(SyncScope::openThread(open.threadId));
    markPending(scopes, std::nullopt);
}

void ChangeFeedClient::persistCursorIfSettled()
{
    // A saved position must not run ahead of its refreshes: changes whose scopes are still pending
    // would not be read again from there. The comparison with persistedCursor spares a write after
    // each empty poll.
    if (!m_state.pending.isEmpty() || !m_state.account || !m_state.cursor || m_state.persistedCursor == m_state.cursor)
        return;
    m_deps.saveCursor(*m_state.account, *m_state.cursor);
    m_state.persistedCursor = m_state.cursor;
}

void ChangeFeedClient::startDrain()
{
    const QUuid id = QUuid::createUuid();
    const QPointer<ChangeFeedClient> self(this);
    auto drain = [self, id](CancellationToken token) { return runDrain(self, id, std::move(token)); };
    m_drains.insert(id, m_tasks.startLater(std::move(drain)));
}

QCoro::Task<void> ChangeFeedClient::runDrain(QPointer<ChangeFeedClient> self, QUuid id, CancellationToken token)
{
    std::exception_ptr error;
    try {
        if (self)
            co_await self->drainRefreshes(token);
    } catch (...) {
        error = std::current_exception();
    }
    if (self)
        self->m_drains.remove(id);
    if (error)
        std::rethrow_exception(error);
}

QCoro::Task<void> ChangeFeedClient::drainRefreshes(CancellationToken token)
{
    const QPointer<ChangeFeedClient> self(this);
    const qint64 sessionAtStart = m_state.accountSession;
    const auto progress = std::make_shared<DrainProgress>();
    TaskGroup children;
    // A cancelled drain (an account switch) ends its refreshes too.
    const CancellationRegistration cancelChildren = token.onCancel([&children] { children.cancelAll(); });
    // A drain starts a scope at most once. A deferred refresh stays pending with no retry time, so
    // without this set it would be picked again at once, over and over.
    QSet<SyncScope> started;
    qint64 running = 0;
    qint64 seenEnded = 0;

    while (m_state.accountSession == sessionAtStart) {
        while (!m_state.isDisabled && m_state.activeRefreshes < kRefreshSlots) {
            const Clock::Instant now = m_deps.now();
            std::optional<SyncScope> oldest;
            Clock::Instant oldestSince{};
            // One pass per free slot over the pending scopes: marks at 3 s, 1 s and 2 s start in
            // the order 1, 2, 3.
            for (auto it = m_state.pending.cbegin(); it != m_state.pending.cend(); ++it) {
                const SyncScope &scope = it.key();
                if (started.contains(scope) || m_state.inFlight.contains(scope))
                    continue;
                const auto failure = m_state.refreshFailures.constFind(scope);
                if (failure != m_state.refreshFailures.cend() && failure->retryAt > now)
                    continue;
                if (!oldest || it.value() < oldestSince) {
                    oldest = scope;
                    oldestSince = it.value();
                }
            }
            if (!oldest)
                break;
            started.insert(*oldest);
            // Claimed here rather than in the child, so another drain that runs before the child
            // starts already sees the scope and slot as taken.
            m_state.inFlight.insert(*oldest);
            m_state.activeRefreshes += 1;
            running += 1;
            auto child = [self, scope = *oldest, sessionAtStart, progress](CancellationToken childToken) {
                return drainChild(self, scope, sessionAtStart, progress, std::move(childToken));
            };
            children.startLater(std::move(child));
            if (m_state.isDisabled)
                break;
        }
        // Nothing of its own is running and nothing could be started: the drain holding the slots,
        // or the one after a later read, takes what is left.
        if (running == 0)
            break;
        co_await guarded(self, DrainProgress::untilEnded(progress, seenEnded, token));
        seenEnded += 1;
        running -= 1;
    }
    co_await children.allFinished(token);
    if (self && m_state.accountSession == sessionAtStart)
        persistCursorIfSettled();
}

QCoro::Task<void> ChangeFeedClient::drainChild(QPointer<ChangeFeedClient> self, SyncScope scope, qint64 sessionAtStart,
    std::shared_ptr<DrainProgress> progress, CancellationToken token)
{
    try {
        if (self)
            co_await self->runRefresh(scope, sessionAtStart, token);
    } catch (...) {
        reportEscapedError(std::current_exception(), QStringLiteral("a change feed refresh"));
    }
    // Reached also when the refresh threw or the client is gone; a missed count would leave the
    // drain waiting.
    progress->childEnded();
}

void ChangeFeedClient::releaseSlot(const SyncScope &scope)
{
    // Callers check the session first: switchAccount has already set activeRefreshes to 0, and
    // giving back an old slot would make it -1.
    m_state.dirty.remove(scope);
    m_state.inFlight.remove(scope);
    m_state.activeRefreshes -= 1;
}

// Runs a scope's refresh until it is applied, deferred or backed off, holding one slot throughout.
// Only an applied one clears the pending mark, so the others are found by a later drain.
QCoro::Task<void> ChangeFeedClient::runRefresh(SyncScope scope, qint64 sessionAtStart, CancellationToken token)
{
    const QLatin1StringView name = logLabel(scope);
    for (;;) {
        if (scope.kind() == SyncScope::Kind::place) {
            co_await guarded(this, waitForPlaceSpacing(sessionAtStart, token));
        }
        if (m_state.accountSession != sessionAtStart)
            co_return;
        if (scope.kind() == SyncScope::Kind::bootstrap) {
            const Clock::Instant now = m_deps.now();
            // Stays pending when too early: with the last start at 0 s, 45 s is deferred and 60 s
            // goes through. A repeat in the same slot meets this test too.
            if (m_state.lastBootstrapStart && now - *m_state.lastBootstrapStart < kBootstrapSpacing) {
                qCInfo(lcSync).noquote() << "refresh bootstrap deferred";
                releaseSlot(scope);
                co_return;
            }
            m_state.lastBootstrapStart = now;
        }
        // Marks up to this point are covered by the call about to start; from here on a new mark
        // means one more round.
        m_state.dirty.remove(scope);
        const auto pendingEntry = m_state.pending.constFind(scope);
        const Clock::Instant pendingSince =
            pendingEntry != m_state.pending.cend() ? pendingEntry.value() : m_deps.now();
        const qint64 seq = m_state.pendingSeq.value(scope, 0);
        const qint64 resets = m_state.backoffResets;

        const RefreshOutcome outcome = co_await guarded(this, performRefresh(scope, token));
        if (m_state.accountSession != sessionAtStart)
            co_return;
        const qint64 age = millisecondsSince(pendingSince, m_deps.now());

        switch (outcome) {
        case RefreshOutcome::applied:
            m_state.refreshFailures.remove(scope);
            // If marked again meanwhile, pending keeps its entry and time, and the next round
            // repeats the refresh.
            if (!m_state.dirty.contains(scope)) {
                m_state.pending.remove(scope);
                m_state.pendingSeq.remove(scope);
            }
            qCInfo(lcSync).noquote()
                << QStringLiteral("refresh %1 applied lag_ms=%2 seq=%3").arg(name).arg(age).arg(seq);
            if (!m_state.dirty.contains(scope)) {
                releaseSlot(scope);
                co_return;
            }
            break;
        case RefreshOutcome::deferred:
            qCInfo(lcSync).noquote() << QStringLiteral("refresh %1 deferred pending_age_ms=%2").arg(name).arg(age);
            releaseSlot(scope);
            co_return;
        case RefreshOutcome::failed:
            // Back-off was cleared while this call ran, so the failure may stem from before
            // conditions improved. It adds no back-off, and the next round compares with the new
            // value.
            if (m_state.backoffResets != resets) {
                qCWarning(lcSync).noquote()
                    << QStringLiteral("refresh %1 failed pending_age_ms=%2 retry_now").arg(name).arg(age);
                break;
            }
            {
                // value gives a count of 0 for a scope with no failures, so the first one waits 20
                // s, the second 40 s.
                const qint64 count = m_state.refreshFailures.value(scope).count + 1;
                const std::chrono::seconds delay = backoffDelay(count);
                m_state.refreshFailures.insert(scope, ChangeFeedState::RefreshFailure{count, m_deps.now() + delay});
                qCWarning(lcSync).noquote() << QStringLiteral("refresh %1 failed pending_age_ms=%2 retry_in_s=%3")
                                                   .arg(name)
                                                   .arg(age)
                                                   .arg(delay.count());
                releaseSlot(scope);
                co_return;
            }
        }
        // Marked again while refreshing, or failed across a back-off reset:
        // once more in the same slot, unless the feed went off meanwhile.
        if (m_state.isDisabled) {
            releaseSlot(scope);
            co_return;
        }
    }
}

QCoro::Task<void> ChangeFeedClient::waitForPlaceSpacing(qint64 sessionAtStart, CancellationToken token)
{
    if (m_state.lastPlaceStart) {
        // Last start at 2 s and now 4 s gives a wait of 3 s. The scope keeps its refresh slot
        // meanwhile.
        const auto wait = kPlaceSpacing - (m_deps.now() - *m_state.lastPlaceStart);
        if (wait > wait.zero()) {
            const auto waitMilliseconds = std::chrono::ceil<std::chrono::milliseconds>(wait);
            co_await guarded(this, m_deps.sleep(waitMilliseconds, token));
        }
    }
    if (m_state.accountSession == sessionAtStart)
        m_state.lastPlaceStart = m_deps.now();
}

QCoro::Task<RefreshOutcome> ChangeFeedClient::performRefresh(SyncScope scope, CancellationToken token)
{
    if (scope.kind() != SyncScope::Kind::openThread) {
        QCoro::Task<RefreshOutcome> refresh = m_deps.refresh(scope, token);
        co_return co_await outcomeOfRefresh(std::move(refresh));
    }
    const QString threadId = scope.id().value_or(QString());
    // Copied out because screens can register or leave while a reload is awaited, which would
    // upset an iteration over m_openThreads.
    QList<Reload> reloads;
    for (const OpenThread &open : std::as_const(m_openThreads)) {
        if (open.threadId == threadId)
            reloads.append(open.reload);
    }
    // No screen shows the thread, so there is nothing to reload and the scope counts as done. The
    // note is left only if a screen had it open before.
    if (reloads.isEmpty()) {
        if (m_state.everRegisteredThreads.contains(threadId))
            m_state.missedWhileHidden.insert(threadId);
        co_return RefreshOutcome::applied;
    }
    // One after another: two screens of one thread never reload at once.
    bool anyFailed = false;
    bool anyDeferred = false;
    for (const Reload &reload : std::as_const(reloads)) {
        QCoro::Task<RefreshOutcome> reloading = reload(token);
        const RefreshOutcome outcome = co_await outcomeOfRefresh(std::move(reloading));
        anyFailed = anyFailed || outcome == RefreshOutcome::failed;
        anyDeferred = anyDeferred || outcome == RefreshOutcome::deferred;
    }
    // One failed and one applied gives failed, so the retry reloads both screens.
    co_return anyFailed ? RefreshOutcome::failed : anyDeferred ? RefreshOutcome::deferred : RefreshOutcome::applied;
}

ChangeFeedClient::OpenThreadRegistration ChangeFeedClient::registerOpenThread(const QString &threadId, Reload reload)
{
    const QUuid token = QUuid::createUuid();
    m_openThreads.insert(token, OpenThread{.threadId = threadId, .reload = std::move(reload)});
    m_state.everRegisteredThreads.insert(threadId);
    // Taken and cleared in one step: the first screen to come back is told, a second one is not.
    const bool missed = m_state.missedWhileHidden.remove(threadId);
    return {.token = token, .missedChanges = missed};
}

void ChangeFeedClient::unregisterOpenThread(const QUuid &token)
{
    m_openThreads.remove(token);
}

} // namespace quorell
