#pragma once

#include "models/tasks/TaskItem.h"
#include "viewmodels/tasks/TaskHandoff.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// What the detail's actions read of a task.
struct TaskDetailState
{
    bool isDone{false};
    std::optional<TaskHandoff> handoff{};
    bool threadIsAnothers{false};
    bool hasLead{false};

    friend bool operator==(const TaskDetailState &, const TaskDetailState &) = default;
};

// One control of the action bar or one entry (or group of entries) of the
// properties' context menu.
enum class TaskDetailAction {
    reopen,
    openThread,
    markDone,
    talkItThrough,
    doItForMe, // the "Do it for me…" menu button, or submenu in a menu
    close,
    pinActions, // the task's pin entries
    changeLead, // the "Change Lead Agent…" menu
};

// The action bar's controls in order.
QList<TaskDetailAction> taskDetailBarActions(const TaskDetailState &state);
// The context menu's entries in order.
QList<TaskDetailAction> taskDetailMenuActions(const TaskDetailState &state);

// What a typed title is saved as: trimmed, its first 200 characters as
// a person counts them, trimmed again so the cut leaves no trailing blank;
// none when nothing is left.
std::optional<QString> renamedTaskTitle(const QString &typed);
constexpr qsizetype maximumRenamedTitleCharacters = 200;

// The line under the detail's title: the wyrle, then who is on the task or
// how it ended, joined by " · "; empty for nothing to say.
QString taskDetailSubtitle(const TaskItem &task, const std::optional<QString> &wyrleName,
    const std::optional<QString> &handoffWords, const std::optional<QString> &leadWords);

// A task's title as the task views show it.
QString taskDisplayTitle(const TaskItem &task);

} // namespace quorell
