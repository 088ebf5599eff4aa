/*
 * Pins, unpins and reviews tasks on the backend, and changes the listed tasks only after the
 * backend has answered. Single changes go through performSave, a review keeps its own ids in
 * m_savingTaskIds, and both send from inside enqueue. The queued steps return nothing, so their
 * outcome comes back through a shared flag or a shared PinReview that the waiting caller reads
 * afterwards. A failed request becomes an error message, while a cancelled one ends without any. A
 * change that went through is posted so that others can follow it.
 */
#include "viewmodels/tasks/TasksViewModel.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

// A task as the pin failure sentences name it: its title in curly quotes.
QString quotedPinTaskTitle(const TaskItem &task)
{
    return u'\u201C' + task.title.value_or(QStringLiteral("Untitled task")) + u'\u201D';
}

} // namespace

// One review as the queue runs it: what was asked, grouped by the expiry the
// pins had, and what came of it.
struct TasksViewModel::PinReview
{
    struct Group
    {
        // The expiry on the caller's copy of the pins, sent with each batch of this group.
        QDateTime offeredThrough;
        QStringList taskIds;
    };

    TaskPinReviewAction action{TaskPinReviewAction::keep};
    // The ids that passed the checks in reviewPinnedTasks; they are marked as saving, and answers
    // about other ids are ignored.
    QSet<QString> recorded;
    QList<Group> groups;
    // Some ids were neither confirmed nor failed: the backend left them.
    bool incomplete = false;
    // Filled at the very end of sendReview, so it stays empty after a cancel.
    QSet<QString> confirmed;
};

TasksViewModel::PinClassification TasksViewModel::pinClassification(const TaskItem &task,
    std::optional<QDateTime> at) const
{
    // Without a given moment, the clock from the dependencies decides.
    return classifyPin(task, at ? *at : m_dependencies.now());
}

QCoro::Task<bool> TasksViewModel::pin(TaskItem task, TaskPinPeriod period, CancellationToken token)
{
    if (task.isDone())
        co_return false;
    // Shared with the queued step to bring its result back. It stays false after a failure or a
    // cancel, so true means the backend took the pin.
    const SharedFlag pinned = makeFlag();
    // Copied before the task is moved into the lambda below, after which its id can no longer be
    // relied on.
    const QString taskId = task.id;
    Operation save = [this, task = std::move(task), period, pinned](CancellationToken own) {
        return enqueue([this, task, period, pinned](
                           CancellationToken queued) { return sendPin(task, period, pinned, std::move(queued)); },
            std::move(own));
    };
    co_await performSave(taskId, std::move(save), std::move(token));
    co_return *pinned;
}

QCoro::Task<void> TasksViewModel::sendPin(TaskItem task, TaskPinPeriod period, SharedFlag pinned,
    CancellationToken token)
{
    const Calendar calendar = m_dependencies.calendar();
    // The clock is read when this step runs, not when the pin was asked for: a pin for today asked
    // for at 23:59 but sent at 00:01 lasts through the new day.
    const QDateTime now = m_dependencies.now();
    TaskPinRequest request;
    request.period = period;
    request.expiresAt = period == TaskPinPeriod::today ? calendar.startOfNextDay(now) : calendar.startOfNextWeek(now);

    Settled<TaskPin> put =
        co_await guarded(this, settled(m_dependencies.putPin(task.id, request, m_dependencies.accountId, token)));
    if (put.failure) {
        if (!isCancellationError(put.failure))
            reportError(QStringLiteral("Couldn't pin ") + quotedPinTaskTitle(task) + QStringLiteral(". Try again."));
        co_return;
    }
    applyPin(std::move(*put.value), task.id);
    *pinned = true;
    postTasksDidChange();
}

QCoro::Task<bool> TasksViewModel::unpin(TaskItem task, CancellationToken token)
{
    // Judged by the caller's copy: with no pin on it, nothing is sent and no error shows.
    if (!task.pin)
        co_return false;
    const SharedFlag unpinned = makeFlag();
    const QString taskId = task.id;
    Operation save = [this, task = std::move(task), unpinned](CancellationToken own) {
        return enqueue(
            [this, task, unpinned](CancellationToken queued) { return sendUnpin(task, unpinned, std::move(queued)); },
            std::move(own));
    };
    co_await performSave(taskId, std::move(save), std::move(token));
    co_return *unpinned;
}

QCoro::Task<void> TasksViewModel::sendUnpin(TaskItem task, SharedFlag unpinned, CancellationToken token)
{
    const Settled<void> deleted =
        co_await guarded(this, settled(m_dependencies.deletePin(task.id, m_dependencies.accountId, token)));
    if (deleted.failure) {
        if (!isCancellationError(deleted.failure))
            reportError(QStringLiteral("Couldn't unpin ") + quotedPinTaskTitle(task) + QStringLiteral(". Try again."));
        co_return;
    }
    applyPin(std::nullopt, task.id);
    *unpinned = true;
    postTasksDidChange();
}

QCoro::Task<QSet<QString>> TasksViewModel::reviewPinnedTasks(QList<TaskItem> tasks, TaskPinReviewAction action,
    CancellationToken token)
{
    const auto review = std::make_shared<PinReview>();
    review->action = action;
    const QDateTime now = m_dependencies.now();
    for (const TaskItem &given : tasks) {
        const auto listed =
            std::find_if(m_tasks.cbegin(), m_tasks.cend(), [&](const TaskItem &task) { return task.id == given.id; });
        // The list, not the caller's copy, says whether the pin still waits:
        // it may have been kept or cleared elsewhere meanwhile.
        if (listed == m_tasks.cend() || listed->isDone() || classifyPin(*listed, now) != PinClassification::review)
            continue;
        // A copy without a pin has no expiry to group by, and a repeated id counts once.
        if (!given.pin || review->recorded.contains(given.id))
            continue;
        review->recorded.insert(given.id);
        const QDateTime &expiry = given.pin->expiresAt;
        // Tasks expiring on Monday, Tuesday and Monday make two groups, Monday's with two ids.
        const auto group = std::find_if(review->groups.begin(), review->groups.end(),
            [&](const PinReview::Group &g) { return g.offeredThrough == expiry; });
        if (group == review->groups.end())
            review->groups.append({.offeredThrough = expiry, .taskIds = {given.id}});
        else
            group->taskIds.append(given.id);
    }
    // One task already being saved drops the whole review, not just that task, and the error
    // message stays as it was.
    if (review->recorded.isEmpty() || review->recorded.intersects(m_savingTaskIds))
        co_return {};

    m_preservesReviewError = false;
    m_notifier.assign(m_errorMessage, std::nullopt, Field::errorMessage);
    m_savingTaskIds.unite(review->recorded);
    m_notifier.notify(Field::savingTaskIds);

    Operation sending = [this, review](CancellationToken own) { return sendReview(review, own); };
    // A failure is held in ran rather than thrown here, because the ids must leave m_savingTaskIds
    // first. Left behind, they would make later reviews of those tasks return empty.
    const Settled<void> ran = co_await guarded(this, settled(enqueue(std::move(sending), std::move(token))));

    if (review->incomplete) {
        m_reviewRevalidationPending = true;
        triggerRevalidation();
    }
    m_savingTaskIds.subtract(review->recorded);
    m_notifier.notify(Field::savingTaskIds);
    triggerRevalidation();
    if (ran.failure)
        std::rethrow_exception(ran.failure);
    co_return review->confirmed;
}

QCoro::Task<void> TasksViewModel::sendReview(std::shared_ptr<PinReview> review, CancellationToken token)
{
    // Worked out once, so that each batch and the local pins below carry the same expiry even if
    // midnight passes in between. It stays empty for an action other than keep.
    std::optional<QDateTime> expiresAt;
    if (review->action == TaskPinReviewAction::keep)
        expiresAt = m_dependencies.calendar().startOfNextDay(m_dependencies.now());

    QSet<QString> confirmed;
    qsizetype failed = 0;
    for (const PinReview::Group &group : std::as_const(review->groups)) {
        for (qsizetype start = 0; start < group.taskIds.size(); start += reviewBatchSize) {
            // The last batch of a group may be shorter: were the batch size 50, 120 ids would go
            // out as 50, 50 and 20.
            const QStringList batch = group.taskIds.mid(start, reviewBatchSize);
            TaskPinReviewRequest request;
            request.action = review->action;
            request.taskIds = batch;
            request.expiresAt = expiresAt;
            request.offeredThrough = group.offeredThrough;
            const Settled<TaskPinReviewResponse> answer =
                co_await guarded(this, settled(m_dependencies.reviewPins(request, m_dependencies.accountId, token)));
            if (answer.failure) {
                if (isCancellationError(answer.failure))
                    co_return;
                // The whole batch counts as failed, and the remaining batches are still sent.
                failed += batch.size();
                continue;
            }
            // Ids the backend reports that were not asked about are not ours
            // to change.
            for (const QString &id : answer.value->affectedTaskIds) {
                if (review->recorded.contains(id))
                    confirmed.insert(id);
            }
        }
    }

    for (const QString &id : std::as_const(confirmed)) {
        // The answer is used only for its ids, so a kept pin is built here. For another action it
        // stays empty, and applyPin then clears the pin.
        std::optional<TaskPin> kept;
        if (review->action == TaskPinReviewAction::keep) {
            kept.emplace();
            kept->taskId = id;
            kept->period = TaskPinPeriod::today;
            kept->expiresAt = *expiresAt;
            kept->state = TaskPinState::active;
            kept->updatedAt = m_dependencies.now();
        }
        applyPin(std::move(kept), id);
    }
    if (failed > 0) {
        reportError(QStringLiteral("Couldn't update %1 %2.")
                        .arg(failed)
                        .arg(failed == 1 ? QStringLiteral("task") : QStringLiteral("tasks")));
        m_preservesReviewError = true;
    }
    // Must come before confirmed is moved away below. With 5 ids, a failed batch of 2 and 2
    // confirmed, 4 < 5 makes the review incomplete; with 3 confirmed it would not be.
    review->incomplete = failed + confirmed.size() < review->recorded.size();
    if (!confirmed.isEmpty()) {
        review->confirmed = std::move(confirmed);
        postTasksDidChange();
    }
}

void TasksViewModel::applyPin(std::optional<TaskPin> pin, const QString &taskId)
{
    const auto listed =
        std::find_if(m_tasks.begin(), m_tasks.end(), [&](const TaskItem &task) { return task.id == taskId; });
    // The task may have left the list while the request ran; then neither the generation moves nor
    // a change is notified.
    if (listed == m_tasks.end())
        return;
    listed->pin = std::move(pin);
    ++m_localMutationGeneration;
    m_notifier.notify(Field::tasks);
}

} // namespace quorell
