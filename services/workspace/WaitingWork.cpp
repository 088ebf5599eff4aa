/*
 * Keeps the list of waiting turns by running listing passes, one at a time, inside a single shared
 * refresh. A pass loads the list, hydrates turns no session holds, reconciles sessions whose turn
 * is not listed, and then accepts the list. After each wait it checks the token and then its stamp
 * of account and reset count, so a pass overtaken by a sign-out or a reset changes nothing more in
 * the list. Callers that arrive during a refresh share its result and cause one further pass.
 */
#include "services/workspace/WaitingWork.h"

#include "base/async/EventLoop.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>

#include <exception>
#include <utility>
#include <vector>

namespace quorell {

namespace {

// Awaits children that already run side by side: true when each returned
// true; one that failed counts as false and stops none of the others.
QCoro::Task<bool> waitingWorkAllSucceeded(std::vector<QCoro::Task<bool>> children)
{
    // A false result does not end the loop: the remaining children are still awaited, so none is
    // running when the pass goes on. No children at all counts as success.
    bool all = true;
    for (QCoro::Task<bool> &child : children) {
        try {
            if (!co_await std::move(child))
                all = false;
        } catch (...) {
            all = false;
        }
    }
    co_return all;
}

} // namespace

WaitingWork::WaitingWork(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_dependencies(std::make_shared<const Dependencies>(std::move(dependencies)))
{
}

QCoro::Task<bool> WaitingWork::refresh(CancellationToken token)
{
    const SharedCompletion<bool> result = joinOrStartRefresh();
    co_return co_await result.wait(std::move(token));
}

SharedCompletion<bool> WaitingWork::joinOrStartRefresh()
{
    if (m_inFlight) {
        // The running pass may have read the server before this caller's reason to refresh arose,
        // so its listing alone would not do.
        m_wantsAnotherRun = true;
        return *m_inFlight;
    }
    SharedCompletion<bool> result;
    // Set before the task starts, so a refresh from here on joins this one.
    m_inFlight = result;
    // Started now so that it always settles its result, and its first pass
    // runs once this call has returned.
    m_tasks.startNow(
        [this, result, dependencies = m_dependencies](CancellationToken token) mutable -> QCoro::Task<void> {
            const QPointer<WaitingWork> self(this);
            co_await nextEventLoopTurn();
            std::optional<bool> outcome;
            std::exception_ptr error;
            try {
                // The object may have been destroyed during that turn of the event loop; the check
                // comes before runPasses() uses it.
                token.throwIfCancelled();
                outcome = co_await runPasses(dependencies, token);
            } catch (...) {
                error = std::current_exception();
            }
            // Cleared before the result is settled, so a waiter that refreshes again on waking
            // starts a new run and does not join the finished one.
            if (self)
                self->m_inFlight.reset();
            if (outcome)
                result.finish(*outcome);
            else
                result.fail(error);
        });
    return result;
}

QCoro::Task<bool> WaitingWork::runPasses(std::shared_ptr<const Dependencies> dependencies, CancellationToken token)
{
    const QPointer<WaitingWork> self(this);
    // Requests made before the first pass begins are served by that pass, so they ask for no
    // second one.
    m_wantsAnotherRun = false;
    bool result = co_await listingPass(dependencies, token);
    // However many refreshes came meanwhile, one more pass serves them all.
    while (self && self->m_wantsAnotherRun) {
        // Cleared before the pass, so a request that comes during it leads to yet another. The
        // result returned is that of the last pass alone.
        self->m_wantsAnotherRun = false;
        result = co_await self->listingPass(dependencies, token);
    }
    co_return result;
}

QCoro::Task<bool> WaitingWork::listingPass(std::shared_ptr<const Dependencies> dependencies, CancellationToken token)
{
    const QPointer<WaitingWork> self(this);
    const PassStamp stamp{dependencies->account(), m_resets};
    if (!stamp.account.isCurrent()) {
        reset();
        co_return false;
    }
    const QString &accountId = stamp.account.accountId();

    QList<TurnsAPI::WaitingTurn> listed;
    bool loaded = false;
    try {
        listed = co_await dependencies->load(accountId, token);
        loaded = true;
    } catch (...) {
        // A failed listing changes nothing and is not reported further.
    }
    // The catch above swallows a cancellation as well, so it is raised again here, before self is
    // used.
    token.throwIfCancelled();
    if (!loaded || !self->isCurrent(stamp))
        co_return false;

    // Each call starts its hydration and the tasks are only collected here; they are awaited
    // together below.
    std::vector<QCoro::Task<bool>> hydrations;
    for (const TurnsAPI::WaitingTurn &turn : std::as_const(listed)) {
        if (!dependencies->holdsTurn(turn))
            hydrations.push_back(dependencies->hydrate(turn, accountId, token));
    }
    const bool hydrated = co_await waitingWorkAllSucceeded(std::move(hydrations));
    token.throwIfCancelled();
    if (!self->isCurrent(stamp))
        co_return false;

    QSet<QString> listedTurnIds;
    for (const TurnsAPI::WaitingTurn &turn : std::as_const(listed))
        listedTurnIds.insert(turn.turnId);
    std::vector<QCoro::Task<bool>> reconciliations;
    // Read after the hydrations, so sessions they restored are included. With turns A and B listed
    // and sessions waiting on A and C, only the thread of C is reconciled.
    for (const PendingSession &session : dependencies->pendingSessions()) {
        if (!listedTurnIds.contains(session.turnId))
            reconciliations.push_back(dependencies->reconcile(session.threadId, accountId, token));
    }
    const bool reconciled = co_await waitingWorkAllSucceeded(std::move(reconciliations));
    token.throwIfCancelled();
    if (!self->isCurrent(stamp))
        co_return false;

    // The list is accepted even when a hydration or reconciliation failed; that shows only in the
    // returned value.
    self->accept(listed);
    co_return (hydrated && reconciled);
}

bool WaitingWork::isCurrent(const PassStamp &stamp) const
{
    // A pass stamped at 3 resets is stale once reset() makes it 4, even if the account is the
    // same.
    return stamp.account.isCurrent() && m_resets == stamp.resets;
}

void WaitingWork::accept(const QList<TurnsAPI::WaitingTurn> &listed)
{
    // Set apart from the items, because a first listing that is empty leaves them unchanged but
    // still counts as listed.
    m_notifier.assign(m_hasListed, true, Field::hasListed);
    if (m_items != listed) {
        m_items = listed;
        m_notifier.notify(Field::items);
    }
}

void WaitingWork::reset()
{
    // Counted even when the list is already empty, since this is what makes a pass still running
    // stale.
    ++m_resets;
    m_notifier.assign(m_hasListed, false, Field::hasListed);
    if (!m_items.isEmpty()) {
        m_items.clear();
        m_notifier.notify(Field::items);
    }
}

} // namespace quorell
