/*
 * Decides what the task detail offers and how it words a task, as plain functions of the values
 * passed in, with no state kept between calls. The bar and the context menu each choose from
 * TaskDetailState on their own, so a new action or rule has to be added to both.
 */
#include "viewmodels/tasks/TaskDetailActions.h"

#include "base/text/Graphemes.h"
#include "base/text/Whitespace.h"

#include <QtCore/QStringList>

namespace quorell {

QList<TaskDetailAction> taskDetailBarActions(const TaskDetailState &state)
{
    using enum TaskDetailAction;
    if (state.isDone)
        return {reopen};
    QList<TaskDetailAction> actions;
    if (!state.handoff) {
        // threadIsAnothers counts only without a handoff: when it is set, close is the first
        // control of the bar.
        if (!state.threadIsAnothers)
            actions = {doItForMe, talkItThrough};
        actions.append(close);
    } else if (*state.handoff == TaskHandoff::finished) {
        actions = {markDone, talkItThrough};
    } else {
        actions = {openThread};
    }
    if (state.hasLead)
        actions.append(changeLead);
    return actions;
}

QList<TaskDetailAction> taskDetailMenuActions(const TaskDetailState &state)
{
    using enum TaskDetailAction;
    if (state.isDone)
        return {reopen};
    QList<TaskDetailAction> actions;
    if (state.handoff) {
        actions = {openThread};
    } else {
        actions = {close};
        if (!state.threadIsAnothers)
            actions.append({talkItThrough, doItForMe});
    }
    actions.append(pinActions);
    if (state.hasLead)
        actions.append(changeLead);
    return actions;
}

std::optional<QString> renamedTaskTitle(const QString &typed)
{
    // The first trim keeps leading blanks from using up the limit. A title with a blank as its
    // 200th character is cut there and comes out with 199.
    const QString cut =
        text::truncatedToGraphemes(text::trimWhitespaceAndNewlines(typed), maximumRenamedTitleCharacters);
    return text::trimmedNonEmpty(cut);
}

QString taskDetailSubtitle(const TaskItem &task, const std::optional<QString> &wyrleName,
    const std::optional<QString> &handoffWords, const std::optional<QString> &leadWords)
{
    QStringList parts;
    if (wyrleName)
        parts.append(*wyrleName);
    // Only the first of these that applies is added, so the line has two parts at most: a done
    // task with handoffWords shows those words and not "Done".
    if (handoffWords)
        parts.append(*handoffWords);
    else if (const std::optional<QString> review = task.reviewWaitingText())
        parts.append(*review);
    else if (leadWords)
        parts.append(*leadWords);
    else if (task.status == QStringLiteral("done"))
        parts.append(QStringLiteral("Done"));
    else if (task.status == QStringLiteral("closed"))
        parts.append(QStringLiteral("Closed"));
    return parts.join(QStringLiteral(" · "));
}

QString taskDisplayTitle(const TaskItem &task)
{
    return task.title.value_or(QStringLiteral("Untitled task"));
}

} // namespace quorell
