/*
 * Builds the English sentences for failed task changes from the task and, where the cause matters,
 * the caught exception. Two HTTP statuses get a sentence of their own, and any other failure falls
 * back to a general one that asks to try again.
 */
#include "viewmodels/tasks/TaskEditMessages.h"

#include "api/client/APIError.h"
#include "base/error/Error.h"
#include "models/tasks/TaskItem.h"

namespace quorell {

namespace {

constexpr int connectedAppRefusedStatus = 424;
constexpr int reminderRefusedStatus = 422;

// Only a missing title is replaced; a title that is present goes between the quotes unchanged.
QString quotedTaskName(const TaskItem &task)
{
    return QStringLiteral("“") + task.title.value_or(QStringLiteral("Untitled task")) + QStringLiteral("”");
}

} // namespace

QString taskSaveFailedMessage(const TaskItem &task)
{
    return QStringLiteral("Couldn't save the change to ") + quotedTaskName(task) + QStringLiteral(". Try again.");
}

QString taskUnconfirmedByAppMessage(const TaskItem &task)
{
    // The link supplies the app's name for both places in the sentence, so they can't differ.
    const std::optional<TaskSourceLink> link = task.payload.sourceLink();
    const QString app = link ? link->appName : QStringLiteral("The connected app");
    return app + QStringLiteral(" didn't confirm the change to ") + quotedTaskName(task)
        + QStringLiteral(", so it wasn't changed here. Check it in ") + app + QStringLiteral(", then try again.");
}

QString taskChangeFailedMessage(const TaskItem &task, const std::exception_ptr &failure)
{
    // The status decides, not the task: a task with a source link still gets the general sentence
    // when the failure is, say, a 500.
    return isHTTPStatus(failure, connectedAppRefusedStatus) ? taskUnconfirmedByAppMessage(task)
                                                            : taskSaveFailedMessage(task);
}

QString taskDueDateFailedMessage(const TaskItem &task)
{
    return QStringLiteral("Couldn't change the due date of ") + quotedTaskName(task) + QStringLiteral(". Try again.");
}

QString taskReminderFailedMessage(const TaskItem &task, const std::exception_ptr &failure)
{
    // This sentence leaves out "Try again", since the same request would meet the same refusal.
    if (isHTTPStatus(failure, reminderRefusedStatus))
        return QStringLiteral("That reminder can't be set: its time has passed, or the task no longer has a due date.");
    return QStringLiteral("Couldn't set the reminder on ") + quotedTaskName(task) + QStringLiteral(". Try again.");
}

QString taskAddFailedMessage()
{
    return QStringLiteral("Couldn't add the task. Try again.");
}

} // namespace quorell
