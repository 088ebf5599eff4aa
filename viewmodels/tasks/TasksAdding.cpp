/*
 * Creates a task from a typed title and lets the backend recognize a repeat of a failed attempt.
 * addTask checks the title, records it with its key in m_addAttempt and sends addStep through
 * enqueue; addStep puts the created id into a shared optional that addTask returns. m_addAttempt
 * outlives a failed call and is cleared on success or when newTaskTitleChanged sees a different
 * title.
 */
#include "viewmodels/tasks/TasksViewModel.h"

#include "base/async/GuardedAwait.h"
#include "viewmodels/tasks/NewTaskTitle.h"
#include "viewmodels/tasks/TaskEditMessages.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <memory>
#include <optional>

namespace quorell {

QCoro::Task<std::optional<QString>> TasksViewModel::addTask(QString typedTitle, CancellationToken token)
{
    const QPointer<TasksViewModel> self(this);
    if (m_scope.isOnMe())
        co_return std::nullopt;
    const QString title = normalizedTaskTitle(typedTitle);
    // No co_await lies between this check and the assignment of true below, so two calls cannot
    // both pass.
    if (title.isEmpty() || m_isAdding)
        co_return std::nullopt;
    // A retry of the title that did not go through is the same creation to
    // the backend.
    const QString key =
        m_addAttempt && isSameTaskTitle(m_addAttempt->title, title) ? m_addAttempt->key : newTaskIdempotencyKey();
    AddAttempt attempt;
    attempt.title = title;
    attempt.key = key;
    m_addAttempt = std::move(attempt);
    m_preservesReviewError = false;
    m_notifier.assign(m_errorMessage, std::nullopt, Field::errorMessage);
    m_notifier.assign(m_isAdding, true, Field::isAdding);

    const auto added = std::make_shared<std::optional<QString>>();
    NewTask task;
    task.title = title;
    task.wyrleId = *m_scope.wyrleId();
    Operation step = [this, task, key, added](CancellationToken t) { return addStep(task, key, added, std::move(t)); };
    // settled keeps a failure as a value, so m_isAdding drops back to false and the revalidation
    // is triggered before the failure is rethrown.
    const Settled<void> queued = co_await guarded(self, settled(enqueue(std::move(step), std::move(token))));
    if (*added)
        postTasksDidChange();
    m_notifier.assign(m_isAdding, false, Field::isAdding);
    triggerRevalidation();
    if (queued.failure)
        std::rethrow_exception(queued.failure);
    co_return *added;
}

QCoro::Task<void> TasksViewModel::addStep(NewTask task, QString key, std::shared_ptr<std::optional<QString>> added,
    CancellationToken token)
{
    const QPointer<TasksViewModel> self(this);
    auto send = [&] { return m_dependencies.createTask(task, key, m_dependencies.accountId, token); };
    const Settled<TaskItem> created = co_await guarded(self, settled(send));
    if (created.failure) {
        // The attempt stays: a retry of the same title sends the same key.
        reportError(taskAddFailedMessage());
        co_return;
    }
    // Once the task exists, the same title typed again means another task and needs a fresh key.
    m_addAttempt.reset();
    const QString &createdId = created.value->id;
    // The list can change while the request is awaited and may already hold the new task;
    // prepending it then would show it twice.
    const bool listed = std::any_of(m_tasks.cbegin(), m_tasks.cend(),
        [&createdId](const TaskItem &candidate) { return candidate.id == createdId; });
    if (!listed) {
        m_tasks.prepend(*created.value);
        m_notifier.notify(Field::tasks);
    }
    ++m_localMutationGeneration;
    *added = createdId;
}

void TasksViewModel::newTaskTitleChanged(const QString &text)
{
    if (m_addAttempt && !isSameTaskTitle(m_addAttempt->title, normalizedTaskTitle(text)))
        m_addAttempt.reset();
}

} // namespace quorell
