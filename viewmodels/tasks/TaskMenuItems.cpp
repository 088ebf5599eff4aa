/*
 * Builds a task's menu as a flat list of items that carry their own callbacks. The head entries
 * come first, chosen by the done state and the hand-off, then the lead submenu, a divider, the
 * details, the pin and move items, and last a link to the task's source. The pin items, alone or
 * with the moves, can also be asked for separately. Callbacks are copied into the items, which
 * therefore don't refer back to the actions they were built from.
 */
#include "viewmodels/tasks/TaskMenuItems.h"

namespace quorell {

namespace {

TaskMenuItem taskMenuButton(const QString &title, std::function<void()> action)
{
    // An unset callback leaves action empty, and calling an empty std::function throws, so test it
    // before running the item.
    return TaskMenuItem{.kind = TaskMenuItem::Kind::button, .title = title, .action = std::move(action)};
}

// A gathered item's address is outside input: only a web page with a host
// is offered for opening.
bool taskMenuOpensUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // A "mailto:" or "file:" address fails here, and so does "https:" without a host.
    return url.isValid() && !url.host().isEmpty() && (scheme == u"https" || scheme == u"http");
}

void taskMenuHead(const TaskMenuActions &actions, QList<TaskMenuItem> &items)
{
    // The first matching case returns, so the order matters: a done task gets Reopen even while a
    // hand-off is still set.
    if (actions.task.isDone()) {
        items.append(taskMenuButton(QStringLiteral("Reopen"), actions.onReopen));
        return;
    }
    if (actions.handoff == TaskHandoff::finished) {
        items.append(taskMenuButton(QStringLiteral("Mark done"), actions.onMarkDone));
        items.append(taskMenuButton(QStringLiteral("Open thread"), actions.onTalk));
        return;
    }
    // The remaining hand-off states are still under way, so the head offers the thread but neither
    // Mark done nor Close.
    if (actions.handoff) {
        items.append(taskMenuButton(QStringLiteral("Open thread"), actions.onTalk));
        return;
    }
    // Only a flag that equals true hides these entries; Close is offered either way.
    if (actions.task.threadIsAnothers != true) {
        if (actions.showsDoItForMe)
            items.append(TaskMenuItem{.kind = TaskMenuItem::Kind::doItForMe, .title = QStringLiteral("Do it for me…")});
        items.append(taskMenuButton(QStringLiteral("Talk it through"), actions.onTalk));
    }
    items.append(taskMenuButton(QStringLiteral("Close"), actions.onClose));
}

} // namespace

QList<TaskMenuItem> taskPinItems(const TaskPinActions &actions)
{
    if (actions.task.isDone())
        return {};
    const auto pin = [&actions](TaskPinPeriod period) {
        // Copies the callback and the period, since the item is run after this call has returned.
        // With onPin unset the item still shows, but picking it does nothing.
        return [onPin = actions.onPin, period] {
            if (onPin)
                onPin(period);
        };
    };
    const auto review = [&actions](TaskPinReviewAction action) {
        return [onReview = actions.onReview, action] {
            if (onReview)
                onReview(action);
        };
    };
    switch (actions.pinClassification) {
    case TaskPinClassification::today:
        return {taskMenuButton(QStringLiteral("Pin for this week"), pin(TaskPinPeriod::week)),
            taskMenuButton(QStringLiteral("Unpin"), actions.onUnpin)};
    case TaskPinClassification::week:
        return {taskMenuButton(QStringLiteral("Pin for today"), pin(TaskPinPeriod::today)),
            taskMenuButton(QStringLiteral("Unpin"), actions.onUnpin)};
    case TaskPinClassification::review:
        return {taskMenuButton(QStringLiteral("Keep for today"), review(TaskPinReviewAction::keep)),
            taskMenuButton(QStringLiteral("Not today"), review(TaskPinReviewAction::clear))};
    case TaskPinClassification::none:
        break;
    }
    // Reached when no pin shows, so both periods are offered and there is nothing to unpin.
    return {taskMenuButton(QStringLiteral("Pin for today"), pin(TaskPinPeriod::today)),
        taskMenuButton(QStringLiteral("Pin for this week"), pin(TaskPinPeriod::week))};
}

QList<TaskMenuItem> taskPinAndMoveItems(const TaskMenuActions &actions)
{
    QList<TaskMenuItem> items = taskPinItems(TaskPinActions{.task = actions.task,
        .pinClassification = actions.pinClassification,
        .onPin = actions.onPin,
        .onUnpin = actions.onUnpin,
        .onReview = actions.onReview});
    for (const BoardColumn &column : actions.moveTargets) {
        // Capturing column by value gives each item its own target, which stays valid once
        // moveTargets is gone.
        items.append(taskMenuButton(QStringLiteral("Move to ") + column.title(), [onMove = actions.onMove, column] {
            if (onMove)
                onMove(column);
        }));
    }
    return items;
}

QList<TaskMenuItem> taskMenuItems(const TaskMenuActions &actions)
{
    QList<TaskMenuItem> items;
    taskMenuHead(actions, items);
    if (!actions.task.isDone() && actions.lead.hasLead)
        items.append(
            TaskMenuItem{.kind = TaskMenuItem::Kind::changeLead, .title = QStringLiteral("Change Lead Agent…")});
    items.append(TaskMenuItem{.kind = TaskMenuItem::Kind::divider});
    items.append(taskMenuButton(QStringLiteral("Details…"), actions.onDetails));
    items.append(taskPinAndMoveItems(actions));
    // A link that fails the address check is left out of the menu, not shown without an action.
    if (const std::optional<TaskSourceLink> link = actions.task.payload.sourceLink();
        link && taskMenuOpensUrl(link->url))
        items.append(TaskMenuItem{.kind = TaskMenuItem::Kind::link,
            .title = QStringLiteral("Open in ") + link->appName,
            .url = link->url});
    return items;
}

} // namespace quorell
