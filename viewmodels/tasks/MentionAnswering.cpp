/*
 * Sends an answer to a mention store and, when a "Mine" was accepted, reloads the task list and
 * posts the change. Both public overloads pass through one template, so Slack and task mentions
 * follow the same order: answer, reload, notify.
 */
#include "viewmodels/tasks/MentionAnswering.h"

#include "base/notify/NotificationBus.h"
#include "services/slack/SlackMentionsStore.h"
#include "services/tasks/TaskMentionsStore.h"
#include "viewmodels/tasks/TasksViewModel.h"

#include <QtCore/QPointer>

#include <utility>

namespace quorell::mentionanswering {

namespace {

// A "Mine" the backend took made a task that the list lacks.
template <typename Store, typename Mention>
QCoro::Task<void> answerThenReload(Store &store, QPointer<TasksViewModel> tasks, NotificationBus &bus, Mention mention,
    bool mine)
{
    const bool answered = co_await store.answer(std::move(mention), mine);
    // A refused answer or a "Not Mine" leaves the task list as it was, so there is no reload and
    // no notification.
    if (!answered || !mine || !tasks)
        co_return;
    co_await tasks->reload();
    // Checked again because the view model may have gone during the reload. The bus is a plain
    // reference used after both awaits, so it must outlive the answer.
    if (tasks)
        bus.post(TasksDidChange{.object = tasks.data()});
}

} // namespace

QCoro::Task<void> answer(SlackMentionsStore &store, TasksViewModel &tasks, NotificationBus &bus, SlackMention mention,
    bool mine)
{
    return answerThenReload(store, QPointer<TasksViewModel>(&tasks), bus, std::move(mention), mine);
}

QCoro::Task<void> answer(TaskMentionsStore &store, TasksViewModel &tasks, NotificationBus &bus, TaskMention mention,
    bool mine)
{
    return answerThenReload(store, QPointer<TasksViewModel>(&tasks), bus, std::move(mention), mine);
}

} // namespace quorell::mentionanswering
