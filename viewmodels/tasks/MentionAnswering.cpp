#include "viewmodels/tasks/MentionAnswering.h"

#include "base/notify/NotificationBus.h"
#include "services/slack/SlackMentionsStore.h"
#include "services/tasks/TaskMentionsStore.h"
#include "viewmodels/tasks/TasksViewModel.h"

#include <QtCore/QPointer>

#include <utility>

namespace quorell::mentionanswering {

namespace {

QCoro::Task<void> reloadAfterMine(QPointer<TasksViewModel> tasks, NotificationBus &bus)
{
    if (!tasks)
        co_return;
    co_await tasks->reload();
    if (tasks)
        bus.post(TasksDidChange{.object = tasks.data()});
}

} // namespace

QCoro::Task<void> answer(SlackMentionsStore &store, TasksViewModel &tasks, NotificationBus &bus,
    SlackMention mention, bool mine)
{
    const QPointer<TasksViewModel> list(&tasks);
    const bool answered = co_await store.answer(std::move(mention), mine);
    if (answered && mine)
        co_await reloadAfterMine(list, bus);
}

QCoro::Task<void> answer(TaskMentionsStore &store, TasksViewModel &tasks, NotificationBus &bus, TaskMention mention,
    bool mine)
{
    const QPointer<TasksViewModel> list(&tasks);
    const bool answered = co_await store.answer(std::move(mention), mine);
    if (answered && mine)
        co_await reloadAfterMine(list, bus);
}

QCoro::Task<void> refresh(TasksViewModel &tasks, SlackMentionsStore &slack, TaskMentionsStore &apps)
{
    const QPointer<SlackMentionsStore> slackStore(&slack);
    const QPointer<TaskMentionsStore> appStore(&apps);
    co_await tasks.gatherFromConnectedApps();
    if (slackStore)
        co_await slackStore->refresh();
    if (appStore)
        co_await appStore->refresh();
}

} // namespace quorell::mentionanswering
