/*
 * Words the pin, due and reminder controls of a task and lists the choices behind them. No state
 * is kept: the caller passes in the time, calendar and locale the texts depend on, and asks again
 * when one of them changes. The pin methods work from a classification made beforehand, the due
 * text comes from a shared function, and the reminder text is put together here.
 */
#include "viewmodels/tasks/TaskPropertiesText.h"

#include "base/time/LocaleDateFormat.h"
#include "viewmodels/tasks/TaskDueLabel.h"

namespace quorell {

QString TaskPropertiesText::pinLabel(TaskPinClassification classification, bool compact)
{
    switch (classification) {
    case TaskPinClassification::today:
        return compact ? QStringLiteral("Today") : QStringLiteral("Pinned: Today");
    case TaskPinClassification::week:
        return compact ? QStringLiteral("This week") : QStringLiteral("Pinned: This week");
    case TaskPinClassification::review:
        // The question has no shorter form, so compact makes no difference here.
        return QStringLiteral("Still on today?");
    case TaskPinClassification::none:
        break;
    }
    return compact ? QStringLiteral("Pin") : QStringLiteral("Not pinned");
}

QList<TaskPinMenuEntry> TaskPropertiesText::pinMenu(TaskPinClassification classification)
{
    // Each entry sets just one of pin, unpins and review, which tells the caller what picking it
    // does.
    const TaskPinMenuEntry forToday{.title = QStringLiteral("Pin for today"), .pin = TaskPinPeriod::today};
    const TaskPinMenuEntry forWeek{.title = QStringLiteral("Pin for this week"), .pin = TaskPinPeriod::week};
    const TaskPinMenuEntry unpin{.title = QStringLiteral("Unpin"), .unpins = true};
    switch (classification) {
    case TaskPinClassification::today:
        // The period already pinned is left out, so the menu offers a switch or a removal.
        return {forWeek, unpin};
    case TaskPinClassification::week:
        return {forToday, unpin};
    case TaskPinClassification::review:
        return {{.title = QStringLiteral("Keep for today"), .review = TaskPinReviewAction::keep},
            {.title = QStringLiteral("Not today"), .review = TaskPinReviewAction::clear}};
    case TaskPinClassification::none:
        break;
    }
    return {forToday, forWeek};
}

QString TaskPropertiesText::dueLabel(const TaskItem &task, const QDateTime &now, const TaskCalendar &calendar,
    bool compact, const QLocale &locale)
{
    // The qualification is needed: a plain dueLabel would find this struct's own method and not
    // the free function.
    const std::optional<TaskDueLabel> label = quorell::dueLabel(task, now, calendar, locale);
    if (!label)
        return QStringLiteral("Add due date");
    if (!compact)
        return label->text;
    // remove() edits in place, so it works on a copy; "Due Mar 6" becomes "Mar 6", and a text
    // without "Due " stays as it is.
    QString text = label->text;
    return text.remove(QStringLiteral("Due "), Qt::CaseSensitive);
}

bool TaskPropertiesText::showsReminder(const TaskItem &task)
{
    return !task.isDone() || task.reminder.has_value();
}

QString TaskPropertiesText::reminderLabel(const TaskItem &task, const TaskCalendar &calendar, bool compact,
    const QLocale &locale)
{
    if (!task.reminder)
        return compact ? QStringLiteral("Remind") : QStringLiteral("Add reminder");
    // Converting first takes date and time from the same zone: 23:30 UTC on Mar 5 reads as Mar 6,
    // 00:30 at UTC+1.
    const QDateTime at = task.reminder->remindAt.toTimeZone(calendar.zone);
    const QString when = abbreviatedTaskDate(at.date(), locale) + QStringLiteral(", ")
        + locale.toString(at.time(), shortTimeFormat(locale));
    return (task.reminder->sent ? QStringLiteral("Reminded ") : QStringLiteral("Remind ")) + when;
}

QList<std::pair<TaskReminderPreset, QString>> TaskPropertiesText::reminderPresets()
{
    return {{TaskReminderPreset::atDue, QStringLiteral("At the due time")},
        {TaskReminderPreset::hourBefore, QStringLiteral("1 hour before")},
        {TaskReminderPreset::dayBefore, QStringLiteral("1 day before")}};
}

} // namespace quorell
