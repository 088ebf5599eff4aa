/*
 * Assembles the line under a task's title by testing one source after another and appending a
 * segment for each that has something to say. The order of the tests is the order on screen, so
 * moving a block moves its words. A task to which no test applies gives an empty list.
 */
#include "viewmodels/tasks/TaskContextSegments.h"

#include "viewmodels/tasks/TaskDueLabel.h"

namespace quorell {

namespace {

std::optional<QString> contextStageText(const TaskItem &task)
{
    if (task.payload.stage == QStringLiteral("in_progress"))
        return QStringLiteral("In progress");
    if (task.payload.stage == QStringLiteral("review"))
        return QStringLiteral("Review");
    // Any other stage, or none, adds no words.
    return std::nullopt;
}

// The thread is named only where the task waits in it for the user, and
// only when its title says more than the task's own.
bool contextShowsThread(const TaskContext &context)
{
    const TaskItem &task = context.task;
    if (!context.showsThread || !task.threadTitle)
        return false;
    using enum TaskHandoff;
    // A handoff decides alone when there is one; the review text is asked only without it. A task
    // being worked on therefore does not name its thread, even if it has a review text.
    const bool waitsThere = context.handoff
        ? (*context.handoff == needsOK || *context.handoff == needsAnswer || *context.handoff == finished)
        : task.reviewWaitingText().has_value();
    // An untitled task is compared by its fallback, so a thread called "Untitled task" is not
    // repeated under it.
    return waitsThere && *task.threadTitle != task.title.value_or(QStringLiteral("Untitled task"));
}

} // namespace

QList<TaskContextSegment> taskContextSegments(const TaskContext &context, const QDateTime &now,
    const TaskCalendar &calendar, const QLocale &locale)
{
    using Kind = TaskContextSegment::Kind;
    const TaskItem &task = context.task;
    QList<TaskContextSegment> segments;
    const auto add = [&segments](Kind kind, QString text) { segments.append({.kind = kind, .text = std::move(text)}); };

    // An unset flag counts as the user's own thread and adds nothing.
    if (task.threadIsAnothers.value_or(false))
        add(Kind::plain, QStringLiteral("In another member’s thread"));
    if (context.wyrleName)
        add(Kind::plain, *context.wyrleName);
    if (context.pinPeriod)
        add(Kind::pin,
            *context.pinPeriod == TaskPinPeriod::week ? QStringLiteral("This week") : QStringLiteral("Today"));
    if (const std::optional<TaskDueLabel> due = dueLabel(task, now, calendar, locale))
        add(due->isOverdue ? Kind::overdue : Kind::plain, due->text);
    // One segment at most says who has the task: the handoff's words first, then the review text,
    // then the lead.
    std::optional<QString> who = context.handoffWords;
    if (!who)
        who = task.reviewWaitingText();
    if (!who)
        who = context.leadWords;
    // The colour follows the handoff, not the source of the words: while it is working, even the
    // lead's words take the agent kind.
    if (who)
        add(context.handoff == TaskHandoff::working ? Kind::agent : Kind::plain, *who);
    if (contextShowsThread(context))
        add(Kind::plain, *task.threadTitle);
    // A done task can still carry a stage in its payload, which is left out here.
    if (context.showsStage && !task.isDone()) {
        if (const std::optional<QString> stage = contextStageText(task))
            add(Kind::plain, *stage);
    }
    if (context.reference)
        add(Kind::plain, *context.reference);
    // Tested apart from the stage, so it closes the line whatever came before it.
    if (task.status == QStringLiteral("closed"))
        add(Kind::plain, QStringLiteral("Closed"));
    return segments;
}

} // namespace quorell
