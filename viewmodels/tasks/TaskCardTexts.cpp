/*
 * Derives a board card's words, move targets and accessible actions from its task and its pin
 * classification. Each function computes its result from its arguments alone; the spoken value
 * builds on the pin word, and the column comes from BoardColumn in both places that need it.
 */
#include "viewmodels/tasks/TaskCardTexts.h"

#include <QtCore/QStringList>

namespace quorell {

QString taskCardTitle(const TaskItem &task)
{
    // This fallback is shorter than the "Untitled task" of the spoken confirmations, so the two
    // are not interchangeable.
    return task.title.value_or(QStringLiteral("Untitled"));
}

QList<BoardColumn> taskCardMoveTargets(const TaskItem &task)
{
    const BoardColumn own(task);
    QList<BoardColumn> targets;
    for (const BoardColumn &column : BoardColumn::all()) {
        if (column != own)
            targets.append(column);
    }
    return targets;
}

std::optional<TaskPinPeriod> taskCardPinPeriod(TaskPinClassification classification)
{
    switch (classification) {
    case TaskPinClassification::today:
        return TaskPinPeriod::today;
    case TaskPinClassification::week:
        return TaskPinPeriod::week;
    // A pin due for review names no period, the same as no pin at all.
    case TaskPinClassification::review:
    case TaskPinClassification::none:
        break;
    }
    return std::nullopt;
}

std::optional<QString> taskCardPinWord(TaskPinClassification classification)
{
    switch (classification) {
    case TaskPinClassification::today:
        return QStringLiteral("Today");
    case TaskPinClassification::week:
        return QStringLiteral("This week");
    case TaskPinClassification::review:
    case TaskPinClassification::none:
        break;
    }
    return std::nullopt;
}

QString taskCardAccessibleValue(const TaskItem &task, TaskPinClassification classification)
{
    QStringList parts;
    if (const std::optional<QString> word = taskCardPinWord(classification))
        parts.append(*word);
    // Added whatever the pin is, so the value has at least this part: a task pinned for today and
    // in progress gives "Today, In progress", an unpinned done one just "Done".
    parts.append(BoardColumn(task).title());
    return parts.join(QStringLiteral(", "));
}

QList<TaskMenuItem> taskCardAccessibleActions(const TaskMenuActions &actions)
{
    QList<TaskMenuItem> items{TaskMenuItem{.kind = TaskMenuItem::Kind::button,
        .title = QStringLiteral("Details"),
        .action = actions.onDetails}};
    // Goes between the details and the thread, since the order of the list is the order of the
    // actions.
    items.append(taskPinAndMoveItems(actions));
    // The flag is optional: comparing with true keeps the thread action when it is unset as well
    // as when it is false.
    if (actions.task.threadIsAnothers != true) {
        items.append(TaskMenuItem{.kind = TaskMenuItem::Kind::button,
            .title = actions.handoff ? QStringLiteral("Open thread") : QStringLiteral("Talk it through"),
            .action = actions.onTalk});
    }
    return items;
}

} // namespace quorell
