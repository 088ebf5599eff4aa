/*
 * Saves status, title and stage edits and brings the shown list in line with the backend's
 * answers. Finishing a task runs through setStatus, statusSave and statusStep, which take the pin
 * off at once and load the list again after a refusal. The other edits run through saveChange,
 * patchSave, applyChange and patchStep and touch the list only after the answer. Both paths pass
 * performSave and then enqueue, and end in replaceListedTask. Results travel back in shared flags
 * or optionals that the queued steps fill.
 */
#include "viewmodels/tasks/TasksViewModel.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "viewmodels/tasks/TaskEditMessages.h"
#include "viewmodels/tasks/TaskEditRules.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace quorell {

// A task whose id is in m_savingTaskIds is refused with false and not queued behind the running
// save. close, reopen and rename do the same.
QCoro::Task<bool> TasksViewModel::markDone(TaskItem task, CancellationToken token)
{
    if (m_savingTaskIds.contains(task.id))
        co_return false;
    co_return co_await setStatus(std::move(task), QStringLiteral("done"), std::move(token));
}

QCoro::Task<bool> TasksViewModel::close(TaskItem task, CancellationToken token)
{
    if (m_savingTaskIds.contains(task.id))
        co_return false;
    co_return co_await setStatus(std::move(task), QStringLiteral("closed"), std::move(token));
}

QCoro::Task<bool> TasksViewModel::setStatus(TaskItem task, QString status, CancellationToken token)
{
    const QPointer<TasksViewModel> self(this);
    const SharedFlag changed = makeFlag();
    // Copied before task is moved into the lambda, since performSave needs the id as well.
    const QString taskId = task.id;
    Operation save = [this, task = std::move(task), status = std::move(status), changed](CancellationToken t) {
        return statusSave(task, status, changed, std::move(t));
    };
    co_await guarded(self, performSave(taskId, std::move(save), std::move(token)));
    // Posted after the save has returned, when statusSave has already taken the pending mark off
    // again.
    if (*changed)
        postTasksDidChange();
    co_return bool(*changed);
}

QCoro::Task<void> TasksViewModel::statusSave(TaskItem task, QString status, SharedFlag changed, CancellationToken token)
{
    const QPointer<TasksViewModel> self(this);
    const QString taskId = task.id;
    // The generation is raised only when the set really changes, so a task that is already marked
    // does not count twice.
    if (!m_pendingTerminalTaskIds.contains(taskId)) {
        m_pendingTerminalTaskIds.insert(taskId);
        ++m_localMutationGeneration;
    }
    // The pin goes before the backend answers and comes back only with the
    // backend's copy after a refusal.
    applyPin(std::nullopt, taskId);
    Operation step = [this, task = std::move(task), status = std::move(status), changed](CancellationToken t) {
        return statusStep(task, status, changed, std::move(t));
    };
    // settled turns a failure into a value, so the mark is removed on failure too. A failure
    // thrown straight out of the await would skip the removal and leave the id in the set.
    const Settled<void> queued = co_await guarded(self, settled(enqueue(std::move(step), std::move(token))));
    // remove returns false when reconcileTask has already taken the id out, and the generation is
    // then not raised a second time.
    if (m_pendingTerminalTaskIds.remove(taskId))
        ++m_localMutationGeneration;
    if (queued.failure)
        std::rethrow_exception(queued.failure);
}

QCoro::Task<void> TasksViewModel::statusStep(TaskItem task, QString status, SharedFlag changed, CancellationToken token)
{
    const QPointer<TasksViewModel> self(this);
    TaskChange change;
    change.status = std::move(status);
    auto send = [&] { return m_dependencies.updateTask(task.id, change, m_dependencies.accountId, token); };
    const Settled<TaskItem> answer = co_await guarded(self, settled(send));
    if (answer.failure) {
        // A cancelled change is neither reported nor followed by a reload.
        if (isCancellationError(answer.failure))
            co_return;
        reportError(taskChangeFailedMessage(task, answer.failure));
        co_await guarded(self, reconcileTask(task.id, token));
        co_return;
    }
    TaskItem updated = *answer.value;
    // The reminder stays as the backend holds it; a finished task shows no pin.
    updated.pin.reset();
    replaceListedTask(std::move(updated));
    *changed = true;
}

// Loads the whole list but takes just one task from it. It ends without a message when the load
// fails, is overtaken or lacks the task, as statusStep has already reported the refusal.
QCoro::Task<void> TasksViewModel::reconcileTask(QString taskId, CancellationToken token)
{
    const QPointer<TasksViewModel> self(this);
    // The number tells whether this load is still the latest. If 7 is taken here and another
    // request raises the counter to 8 during the await, 7 no longer matches and the answer is
    // dropped.
    const qint64 generation = ++m_listRequestGeneration;
    auto load = [&] { return m_dependencies.loadTasks(m_scope, m_dependencies.accountId, token); };
    const Settled<QList<TaskItem>> loaded = co_await guarded(self, settled(load));
    if (loaded.failure || generation != m_listRequestGeneration)
        co_return;
    const auto found = std::find_if(loaded.value->cbegin(), loaded.value->cend(),
        [&taskId](const TaskItem &candidate) { return candidate.id == taskId; });
    if (found == loaded.value->cend())
        co_return;
    if (m_pendingTerminalTaskIds.remove(taskId))
        ++m_localMutationGeneration;
    replaceListedTask(*found);
    m_notifier.assign(m_hasLoaded, true, Field::hasLoaded);
}

QCoro::Task<bool> TasksViewModel::reopen(TaskItem task, CancellationToken token)
{
    if (m_savingTaskIds.contains(task.id))
        co_return false;
    TaskChange change;
    change.status = QStringLiteral("open");
    co_return co_await saveChange(std::move(task), std::move(change), std::move(token));
}

QCoro::Task<bool> TasksViewModel::move(TaskItem task, TaskStage target, CancellationToken token)
{
    // Without a change from taskMoveChange the move returns false and sends nothing.
    std::optional<TaskChange> change = taskMoveChange(task, target);
    if (!change)
        co_return false;
    co_return co_await saveChange(std::move(task), std::move(*change), std::move(token));
}

QCoro::Task<bool> TasksViewModel::rename(TaskItem task, QString title, CancellationToken token)
{
    if (m_savingTaskIds.contains(task.id))
        co_return false;
    TaskChange change;
    change.title = std::move(title);
    co_return co_await saveChange(std::move(task), std::move(change), std::move(token));
}

// True means that the backend accepted the patch, not that the task was found in the list.
QCoro::Task<bool> TasksViewModel::saveChange(TaskItem task, TaskChange change, CancellationToken token)
{
    const QPointer<TasksViewModel> self(this);
    const SharedFlag returned = makeFlag();
    const QString taskId = task.id;
    Operation save = [this, task = std::move(task), change = std::move(change), returned](CancellationToken t) {
        return patchSave(task, change, returned, std::move(t));
    };
    co_await guarded(self, performSave(taskId, std::move(save), std::move(token)));
    co_return bool(*returned);
}

QCoro::Task<void> TasksViewModel::patchSave(TaskItem task, TaskChange change, SharedFlag returned,
    CancellationToken token)
{
    const QPointer<TasksViewModel> self(this);
    const std::optional<TaskItem> updated =
        co_await guarded(self, applyChange(std::move(task), std::move(change), std::move(token)));
    *returned = updated.has_value();
}

// Queues one patch without entering performSave, so steps already running inside a save can call
// it several times, as doItSteps does. It posts the change itself. An empty result without an
// exception means the patch failed and patchStep has reported it.
QCoro::Task<std::optional<TaskItem>> TasksViewModel::applyChange(TaskItem task, TaskChange change,
    CancellationToken token)
{
    const QPointer<TasksViewModel> self(this);
    const auto updated = std::make_shared<std::optional<TaskItem>>();
    Operation step = [this, task = std::move(task), change = std::move(change), updated](CancellationToken t) {
        return patchStep(task, change, updated, std::move(t));
    };
    co_await guarded(self, enqueue(std::move(step), std::move(token)));
    if (*updated)
        postTasksDidChange();
    co_return std::optional<TaskItem>(*updated);
}

QCoro::Task<void> TasksViewModel::patchStep(TaskItem task, TaskChange change,
    std::shared_ptr<std::optional<TaskItem>> updated, CancellationToken token)
{
    const QPointer<TasksViewModel> self(this);
    auto send = [&] { return m_dependencies.updateTask(task.id, change, m_dependencies.accountId, token); };
    const Settled<TaskItem> answer = co_await guarded(self, settled(send));
    if (answer.failure) {
        // A patch is not put back: the list still shows what it showed.
        reportError(taskChangeFailedMessage(task, answer.failure));
        co_return;
    }
    // Merged with the copy that is listed after the await, not with the task the caller passed in.
    // If the task is no longer listed, the list stays as it is, but updated is still filled.
    TaskItem shown = taskAfterPatch(*answer.value, listedTask(task.id));
    // Passed as a copy, because shown is moved into the result right after.
    replaceListedTask(shown);
    *updated = std::move(shown);
}

// Returns a copy, so the result stays valid when m_tasks changes later.
std::optional<TaskItem> TasksViewModel::listedTask(const QString &taskId) const
{
    const auto found = std::find_if(m_tasks.cbegin(), m_tasks.cend(),
        [&taskId](const TaskItem &candidate) { return candidate.id == taskId; });
    if (found == m_tasks.cend())
        return std::nullopt;
    return *found;
}

// Replaces the task where it stands, so its position is kept. A task that is not listed is not
// added; the generation and the notification are then left out too.
bool TasksViewModel::replaceListedTask(TaskItem updated)
{
    const auto found = std::find_if(m_tasks.begin(), m_tasks.end(),
        [&updated](const TaskItem &candidate) { return candidate.id == updated.id; });
    if (found == m_tasks.end())
        return false;
    *found = std::move(updated);
    ++m_localMutationGeneration;
    m_notifier.notify(Field::tasks);
    return true;
}

} // namespace quorell
