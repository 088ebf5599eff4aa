#pragma once

#include "models/slack/SlackMention.h"
#include "models/tasks/TaskMention.h"

#include <QCoro/QCoroTask>

namespace quorell {

class NotificationBus;
class SlackMentionsStore;
class TaskMentionsStore;
class TasksViewModel;

// What the tasks page does with the mentions beside its tasks. Each runs to
// its end even when the view that asked goes; once the page's objects go it
// ends quietly.
namespace mentionanswering {

// Answers mention "Mine" or "Not Mine". A "Mine" the backend took made a
// task: the list reloads and "tasksDidChange" tells the other pages, even
// when the reload applied nothing.
QCoro::Task<void> answer(SlackMentionsStore &store, TasksViewModel &tasks, NotificationBus &bus,
    SlackMention mention, bool mine);
QCoro::Task<void> answer(TaskMentionsStore &store, TasksViewModel &tasks, NotificationBus &bus, TaskMention mention,
    bool mine);

// The page's Refresh: gathers new tasks from the connected apps, then checks
// Slack, then the connected apps for mentions, one after another. Failures
// show where each source shows them.
QCoro::Task<void> refresh(TasksViewModel &tasks, SlackMentionsStore &slack, TaskMentionsStore &apps);

} // namespace mentionanswering

} // namespace quorell
