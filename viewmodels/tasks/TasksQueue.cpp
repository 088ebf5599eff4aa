// The list's load, the queue and the saves that changes of single tasks go
// through, and the patch the agent flows write their links with.
#include "viewmodels/tasks/TasksViewModel.h"

#include "api/client/APIError.h"
#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <memory>

namespace quorell {
namespace {

// Rethrowing the stored exception recovers its type, so failure must not be null. An APIError with
// another status than 424, or any other exception, leaves the try block without returning and ends
// at the general message below.
QString patchFailedMessage(const TaskItem &task, const std::exception_ptr &failure)
{
    const QString title = task.title.value_or(QStringLiteral("Untitled task"));
    try {
        std::rethrow_exception(failure);
    } catch (const APIError &error) {
        // 424 is HTTP's Failed Dependency. The text names the app from the task's source link, or
        // a general phrase when the task has none.
        if (error.httpStatus() == 424) {
            const std::optional<TaskSourceLink> link = task.payload.sourceLink();
            const QString app = link ? link->appName : QStringLiteral("The connected app");
            return app + QStringLiteral(" didn't confirm the change to “") + title
                + QStringLiteral("”, so it wasn't changed here. Check it in ") + app
                + QStringLiteral(", then try again.");
        }
    } catch (...) {
    }
    return QStringLiteral("Couldn't save the change to “") + title + QStringLiteral("”. Try again.");
}

} // namespace

// Each early return leaves applied untouched, so the caller can tell a dropped list from one that
// was shown.
QCoro::Task<void> TasksViewModel::load(std::optional<QString> expectedAccount, SharedFlag applied,
    CancellationToken token)
{
    const QPointer<TasksViewModel> self(this);
    // Checked before the counter moves, so that a refused call does not make a load already in
    // flight look outdated.
    if (!expectedAccount || !isSignedInAs(expectedAccount))
        co_return;
    // All three counters are read before the wait and compared after it. If this load takes number
    // 5 and another takes 6 meanwhile, the reply to 5 finds 6 and is dropped.
    const qint64 listGeneration = ++m_listRequestGeneration;
    const qint64 localGeneration = m_localMutationGeneration;
    const qint64 errorGeneration = m_errorCount;
    // The references point at parameters of this coroutine, which its frame keeps alive across the
    // wait.
    const auto fetch = [this, &expectedAccount, &token] {
        return m_dependencies.loadTasks(m_scope, *expectedAccount, token);
    };
    const auto [loaded, failure] = co_await guarded(self, settled(fetch));
    if (failure) {
        // A cancelled load stays silent, and a failure does not replace an error reported after
        // the load began.
        if (!isCancellationError(failure) && !m_preservesReviewError && isSignedInAs(expectedAccount)
            && m_errorCount == errorGeneration)
            reportError(QStringLiteral("Couldn't load tasks."));
        co_return;
    }
    // A newer load, or a change made here meanwhile, wins over this list.
    if (!isSignedInAs(expectedAccount) || listGeneration != m_listRequestGeneration
        || localGeneration != m_localMutationGeneration)
        co_return;
    applyLoadedTasks(*loaded);
    m_notifier.assign(m_hasLoaded, true, Field::hasLoaded);
    *applied = true;
    if (!m_preservesReviewError && m_errorCount == errorGeneration)
        m_notifier.assign(m_errorMessage, std::nullopt, Field::errorMessage);
}

void TasksViewModel::applyLoadedTasks(QList<TaskItem> loaded)
{
    for (TaskItem &task : loaded) {
        if (m_pendingTerminalTaskIds.contains(task.id))
            task.pin.reset();
    }
    m_notifier.assign(m_tasks, std::move(loaded), Field::tasks);
}

// Each operation waits for the one that was last when it was enqueued. With A, B and C queued,
// cancelling B does not let C overlap A: B still waits for A, then skips its own work. An
// operation at the tail must not await a new enqueue, since each would then wait for the other.
QCoro::Task<void> TasksViewModel::enqueue(Operation operation, CancellationToken token)
{
    const std::optional<TaskHandle> previous = m_lastOperation;
    const TaskHandle current =
        m_work.startNow([previous, operation = std::move(operation)](CancellationToken own) -> QCoro::Task<void> {
            // Order holds even for a cancelled operation: it ends only after
            // the one before it did.
            if (previous)
                co_await previous->finished();
            if (!own.isCancelled())
                co_await operation(own);
        });
    m_lastOperation = current;
    // Held in a local across the wait, so that a cancellation by the caller also reaches the
    // queued operation.
    const CancellationRegistration forward = token.onCancel([current] { current.cancel(); });
    co_await current.finished(token);
}

QCoro::Task<void> TasksViewModel::performSave(QString taskId, Operation operation, CancellationToken token)
{
    // A second save of the same task returns normally without running operation, so callers need a
    // result of their own to know whether it ran.
    if (m_savingTaskIds.contains(taskId))
        co_return;
    m_preservesReviewError = false;
    m_notifier.assign(m_errorMessage, std::nullopt, Field::errorMessage);
    m_savingTaskIds.insert(taskId);
    m_notifier.notify(Field::savingTaskIds);

    // The exception is held back until the id has been removed; otherwise a failed save would
    // leave the task marked as saving and block later ones.
    const Settled<void> saved = co_await guarded(this, settled(operation(token)));

    m_savingTaskIds.remove(taskId);
    m_notifier.notify(Field::savingTaskIds);
    if (saved.failure)
        std::rethrow_exception(saved.failure);
}

QCoro::Task<std::optional<TaskItem>> TasksViewModel::applyChange(TaskItem task, TaskChange change,
    CancellationToken token)
{
    const QPointer<TasksViewModel> self(this);
    // Read before queueing, so a step whose turn comes after a change of account is refused in
    // patchStep.
    const std::optional<QString> account = m_dependencies.account();
    // Owned jointly with the queued step, which can still write to it if this coroutine is gone.
    const auto updated = std::make_shared<std::optional<TaskItem>>();
    const Operation step = [this, task, change, account, updated](CancellationToken stepToken) {
        return patchStep(task, change, account, updated, std::move(stepToken));
    };
    co_await guarded(self, enqueue(step, token));
    if (*updated)
        postTasksDidChange();
    co_return *updated;
}

QCoro::Task<void> TasksViewModel::patchStep(TaskItem task, TaskChange change, std::optional<QString> account,
    std::shared_ptr<std::optional<TaskItem>> updated, CancellationToken token)
{
    const QPointer<TasksViewModel> self(this);
    if (!account || !isSignedInAs(account))
        co_return;
    const auto send = [this, &task, &change, &account, &token] {
        return m_dependencies.updateTask(task.id, change, *account, token);
    };
    const auto [answer, failure] = co_await guarded(self, settled(send));
    if (failure) {
        reportError(patchFailedMessage(task, failure));
        co_return;
    }
    if (!isSignedInAs(account))
        co_return;
    TaskItem changed = *answer;
    // Looked up only after the reply, because the list may have been replaced during the wait.
    const auto current = std::ranges::find(m_tasks, changed.id, &TaskItem::id);
    // The list keeps its own pin and reminder; a finished task keeps neither.
    const bool listed = current != m_tasks.end();
    changed.pin = !changed.isDone() && listed ? current->pin : std::nullopt;
    changed.reminder = !changed.isDone() && listed ? current->reminder : std::nullopt;
    if (listed) {
        *current = changed;
        // Makes a load that began before this change drop its list, which may still hold the old
        // copy.
        ++m_localMutationGeneration;
        m_notifier.notify(Field::tasks);
    }
    *updated = std::move(changed);
}

} // namespace quorell
