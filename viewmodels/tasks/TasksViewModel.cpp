/*
 * Keeps a list of tasks in step with the backend through coroutines that may overlap at each wait.
 * Loads note counters before they wait and apply their reply only if no newer load or local change
 * moved them; an error counter likewise decides whether a load may touch the shown message.
 * Explicit reloads pass through a queue that runs one operation at a time, while periodic
 * refreshes bypass it and step aside during saves and adds. A pending review revalidation is
 * retried whenever a save or a refresh ends, and by the refresh loop.
 */
#include "viewmodels/tasks/TasksViewModel.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/notify/NotificationBus.h"

namespace quorell {

namespace {

// Shared by load and periodicRefresh; the static string makes the returned reference valid after
// the call.
const QString &tasksLoadFailedText()
{
    static const QString text = QStringLiteral("Couldn't load tasks.");
    return text;
}

} // namespace

TasksViewModel::TasksViewModel(Scope scope, Dependencies dependencies, NotificationBus &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
    , m_scope(std::move(scope))
    , m_dependencies(std::move(dependencies))
{
    // Connected first, so every other listener of a change reads the kept ids.
    connect(this, &TasksViewModel::changed, this, [this](Field field) {
        if (field == Field::tasks)
            keepLastUsedAgentIds();
    });
}

TasksViewModel::~TasksViewModel() = default;

void TasksViewModel::setLabelFilter(const std::optional<QString> &label)
{
    m_notifier.assign(m_labelFilter, label, Field::labelFilter);
}

// Does not queue itself; reload puts it in the queue. When the list is dropped, applied stays
// false.
QCoro::Task<void> TasksViewModel::load(SharedFlag applied, CancellationToken token)
{
    const qint64 listGeneration = ++m_listRequestGeneration;
    const qint64 localGeneration = m_localMutationGeneration;
    const qint64 errorGeneration = m_errorCount;

    Settled<QList<TaskItem>> loaded =
        co_await guarded(this, settled(m_dependencies.loadTasks(m_scope, m_dependencies.accountId, token)));
    if (loaded.failure) {
        if (isCancellationError(loaded.failure))
            co_return;
        // If the count was 3 at the start and is 4 now, a newer error is showing and this failure
        // must not cover it.
        if (!m_preservesReviewError && m_errorCount == errorGeneration)
            reportError(tasksLoadFailedText());
        co_return;
    }
    // A newer load, or a local change made meanwhile, wins over this list.
    if (m_listRequestGeneration != listGeneration || m_localMutationGeneration != localGeneration)
        co_return;
    applyLoadedTasks(std::move(*loaded.value));
    m_notifier.assign(m_hasLoaded, true, Field::hasLoaded);
    *applied = true;
    if (!m_preservesReviewError && m_errorCount == errorGeneration)
        m_notifier.assign(m_errorMessage, std::nullopt, Field::errorMessage);
}

QCoro::Task<void> TasksViewModel::enqueue(Operation operation, CancellationToken token)
{
    // Lambdas made inside this coroutine are named first: GCC 12 destroys
    // twice some made inside a call here.
    const std::optional<TaskHandle> previous = m_lastOperation;
    auto run = [previous, operation = std::move(operation)](CancellationToken own) -> QCoro::Task<void> {
        // Order holds even for a cancelled operation: it ends only after the
        // one before it did.
        if (previous)
            co_await previous->finished();
        if (!own.isCancelled())
            co_await operation(own);
    };
    const TaskHandle current = m_work.startNow(std::move(run));
    // Set before the wait below, so that an enqueue made during it lines up behind this operation.
    m_lastOperation = current;
    // The caller's cancellation ends its operation too, not only its wait.
    std::function<void()> cancelCurrent = [current] { current.cancel(); };
    const CancellationRegistration forward = token.onCancel(std::move(cancelCurrent));
    co_await current.finished(token);
}

QCoro::Task<void> TasksViewModel::reload(CancellationToken token)
{
    const SharedFlag applied = makeFlag();
    Operation loading = [this, applied](CancellationToken own) { return load(applied, own); };
    co_await enqueue(std::move(loading), token);
    // A failed or outdated load leaves the list as it was, so the hand-off states are not asked
    // for again.
    if (!*applied)
        co_return;
    refreshLiveHandoffs();
    co_await refreshServerHandoffs(token);
}

QCoro::Task<void> TasksViewModel::performSave(QString taskId, Operation operation, CancellationToken token)
{
    if (m_savingTaskIds.contains(taskId))
        co_return;
    m_preservesReviewError = false;
    m_notifier.assign(m_errorMessage, std::nullopt, Field::errorMessage);
    m_savingTaskIds.insert(taskId);
    m_notifier.notify(Field::savingTaskIds);

    const Settled<void> saved = co_await guarded(this, settled(operation(token)));

    m_savingTaskIds.remove(taskId);
    m_notifier.notify(Field::savingTaskIds);
    // Must follow the removal of the id, since revalidation refuses to run while any save is
    // marked. It comes before the rethrow so that a failed save triggers it too.
    triggerRevalidation();
    if (saved.failure)
        std::rethrow_exception(saved.failure);
}

QCoro::Task<void> TasksViewModel::periodicRefresh(CancellationToken token)
{
    if (m_periodicRefreshInFlight || !m_savingTaskIds.isEmpty() || m_isAdding)
        co_return;

    // The flag blocks further refreshes until it is lowered at the end, so the code between uses
    // nested conditions instead of returning early.
    m_periodicRefreshInFlight = true;
    // Moving the counter also outdates a load already in flight: its reply will be dropped in
    // favour of this one.
    const qint64 listGeneration = ++m_listRequestGeneration;
    const qint64 localGeneration = m_localMutationGeneration;
    const qint64 errorGeneration = m_errorCount;

    if (!token.isCancelled()) {
        Settled<QList<TaskItem>> loaded =
            co_await guarded(this, settled(m_dependencies.loadTasks(m_scope, m_dependencies.accountId, token)));
        // Read after the wait, so a reply that arrives once the refresh was cancelled changes
        // neither list nor message.
        const bool current = !token.isCancelled();
        if (loaded.failure) {
            if (!isCancellationError(loaded.failure) && current && !m_preservesReviewError
                && m_errorCount == errorGeneration)
                reportError(tasksLoadFailedText());
        } else if (current && m_listRequestGeneration == listGeneration
            && m_localMutationGeneration == localGeneration) {
            applyLoadedTasks(std::move(*loaded.value));
            m_notifier.assign(m_hasLoaded, true, Field::hasLoaded);
            if (!m_preservesReviewError && m_errorCount == errorGeneration)
                m_notifier.assign(m_errorMessage, std::nullopt, Field::errorMessage);
        }
    }

    // Lowered before the trigger, because revalidation returns at once while this flag is up.
    m_periodicRefreshInFlight = false;
    triggerRevalidation();
}

QCoro::Task<void> TasksViewModel::revalidateReviewsIfIdle(CancellationToken token)
{
    if (!m_reviewRevalidationPending)
        co_return;
    // The pending flag stays set here, so the work that is in the way can trigger the revalidation
    // when it ends.
    if (m_periodicRefreshInFlight || !m_savingTaskIds.isEmpty() || m_isAdding)
        co_return;
    // Cleared before the refresh: periodicRefresh triggers revalidation as it ends, and a flag
    // still set would start another round each time.
    m_reviewRevalidationPending = false;
    co_await periodicRefresh(std::move(token));
}

QCoro::Task<void> TasksViewModel::gatherFromConnectedApps(CancellationToken token)
{
    // Lets the reload below clear a review message that loads otherwise leave alone.
    m_preservesReviewError = false;

    const Settled<void> gathered =
        co_await guarded(this, settled(m_dependencies.gatherTasks(m_scope, m_dependencies.accountId, token)));
    // Only a cancellation skips the reload; after another failure the list is still refreshed
    // before the error is shown.
    if (gathered.failure && isCancellationError(gathered.failure))
        co_return;

    co_await reload(token);

    // After the reload, so that its clearing of the message cannot hide this.
    if (gathered.failure)
        reportError(QStringLiteral("Couldn't check your connected apps for new tasks."));
}

void TasksViewModel::startRefreshLoop()
{
    // Cancelling the earlier loop first keeps a repeated start from leaving two running.
    m_refreshLoop.cancel();
    m_refreshLoop = m_work.startNow([this](CancellationToken token) -> QCoro::Task<void> {
        for (;;) {
            // The interval counts from the end of the last refresh: if the first starts at 30
            // seconds and takes 2, the next starts at about 62.
            co_await m_dependencies.sleep(refreshInterval, token);
            // A plain refresh with a revalidation pending would trigger a second load as it ends;
            // going through the revalidation clears the flag first.
            if (m_reviewRevalidationPending)
                co_await revalidateReviewsIfIdle(token);
            else
                co_await periodicRefresh(token);
        }
    });
}

void TasksViewModel::stopRefreshLoop()
{
    m_refreshLoop.cancel();
}

void TasksViewModel::applyLoadedTasks(QList<TaskItem> loaded)
{
    for (TaskItem &task : loaded) {
        // The backend's copy may still carry the pin of a task being finished here, so it is
        // removed before the list is published.
        if (m_pendingTerminalTaskIds.contains(task.id))
            task.pin.reset();
    }
    m_notifier.assign(m_tasks, std::move(loaded), Field::tasks);
}

void TasksViewModel::reportError(QString message)
{
    // Counts even when the text equals the one already shown, so a load that began earlier cannot
    // clear the repeated error.
    ++m_errorCount;
    m_notifier.assign(m_errorMessage, std::move(message), Field::errorMessage);
}

void TasksViewModel::postTasksDidChange()
{
    m_bus.post(TasksDidChange{.object = this});
}

void TasksViewModel::triggerRevalidation()
{
    if (!m_reviewRevalidationPending)
        return;
    // Nobody awaits this; the group holds the work, and revalidateReviewsIfIdle checks again
    // whether the list is idle.
    m_work.startNow([this](CancellationToken token) { return revalidateReviewsIfIdle(std::move(token)); });
}

} // namespace quorell
