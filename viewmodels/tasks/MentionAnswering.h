#pragma once

#include "models/slack/SlackMention.h"
#include "models/tasks/TaskMention.h"

#include <QCoro/QCoroTask>

namespace quorell {

class NotificationBus;
class SlackMentionsStore;
class TaskMentionsStore;
class TasksViewModel;

// How the tasks page answers the mentions beside its tasks. An answer runs to
// its end even when the view that asked goes; once the store goes it ends
// quietly.
namespace mentionanswering {

// Answers mention "Mine" or "Not Mine". A "Mine" the backend took made a
// task: the list reloads and "tasksDidChange" tells the other pages, even
// when the reload applied nothing.
QCoro::Task<void> answer(SlackMentionsStore &store, TasksViewModel &tasks, NotificationBus &bus, SlackMention mention,
    bool mine);
QCoro::Task<void> answer(TaskMentionsStore &store, TasksViewModel &tasks, NotificationBus &bus, TaskMention mention,
    bool mine);

} // namespace mentionanswering

} // namespace quorell
