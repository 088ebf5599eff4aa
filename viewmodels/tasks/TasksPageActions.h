#pragma once

#include "base/async/TaskGroup.h"
#include "base/notify/FieldNotifier.h"
#include "models/tasks/TaskCommandAction.h"
#include "models/tasks/TaskItem.h"
#include "models/tasks/TaskRequests.h"
#include "models/workspace/Role.h"
#include "models/workspace/Thread.h"
#include "services/slack/SlackMentionsStore.h"
#include "services/tasks/TaskMentionsStore.h"
#include "viewmodels/tasks/TaskLead.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <functional>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;
class BoardColumn;
class NotificationBus;
class TasksViewModel;
enum class AnalyticsEntryPoint;

// What a person does to the tasks of the tasks page and to the mentions
// beside them. Each action returns at once and starts its work on the next
// turn of the event loop; the work holds the task as it was when the person
// acted and speaks one confirmation when the list reports the change. A
// failed or refused change says nothing: the list's error message tells it.
// The work ends with the page, not when it hides. Main thread only.
class TasksPageActions final : public QObject
{
    Q_OBJECT

public:
    enum class Field { pendingTalk };
    Q_ENUM(Field)

    struct Dependencies
    {
        TasksViewModel &list;
        SlackMentionsStore &slackMentions;
        TaskMentionsStore &taskMentions;
        NotificationBus &bus;
        AnalyticsService &analytics;
        AccessibilityAnnouncer &announcer;
        std::function<void(const Thread &)> onOpenThread;
    };

    explicit TasksPageActions(Dependencies dependencies, QObject *parent = nullptr);
    ~TasksPageActions() override;

    void tick(bool checked, const TaskItem &task);
    void markDone(const TaskItem &task);
    void reopen(const TaskItem &task);
    void closeTask(const TaskItem &task);
    void move(const TaskItem &task, const BoardColumn &column);
    // A task id dropped on a board column: whether it named a listed task.
    bool dropTask(const QString &taskId, const BoardColumn &column);
    void pin(const TaskItem &task, TaskPinPeriod period, AnalyticsEntryPoint entryPoint);
    void unpin(const TaskItem &task);
    void review(const QList<TaskItem> &tasks, TaskPinReviewAction action);

    // Who leads task and what picking an agent does.
    TaskLead lead(const TaskItem &task);
    void handTaskToAgent(const TaskItem &task, const Role &agent);
    void changeTaskLead(const TaskItem &task, const Role &agent);
    void retryLeadChoices();

    // "Talk it through": only the latest request opens its thread, while
    // its token is still pending.
    void talk(const TaskItem &task);
    const std::optional<QUuid> &pendingTalk() const { return m_pendingTalk; }
    void setPendingTalk(std::optional<QUuid> token);

    // What the Tasks menu offers for task, in menu order.
    QList<TaskCommandAction> availableTaskCommands(const TaskItem &task) const;
    // Does nothing for a task no longer listed or an action no longer offered.
    void performTaskCommand(const QString &taskId, TaskCommandAction action);

    void answerMention(bool mine, const TaskMention &mention);
    void answerMention(bool mine, const SlackMention &mention);
    // The "Try Again" of the mention sections.
    void checkSlackMentions();
    void checkTaskMentions();

Q_SIGNALS:
    void changed(TasksPageActions::Field field);

private:
    FieldNotifier<TasksPageActions, Field> m_notifier{*this, &TasksPageActions::changed};
    const Dependencies m_deps;
    std::optional<QUuid> m_pendingTalk;
    TaskGroup m_work;
};

} // namespace quorell
