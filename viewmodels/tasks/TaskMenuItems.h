#pragma once

#include "models/tasks/TaskItem.h"
#include "models/tasks/TaskRequests.h"
#include "viewmodels/tasks/BoardColumn.h"
#include "viewmodels/tasks/TaskHandoff.h"
#include "viewmodels/tasks/TaskLead.h"
#include "viewmodels/tasks/TaskPinClassification.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <functional>
#include <optional>

namespace quorell {

// The pin choices that fit a task's pin state.
struct TaskPinActions
{
    TaskItem task{};
    TaskPinClassification pinClassification{TaskPinClassification::none};
    std::function<void(TaskPinPeriod)> onPin{};
    std::function<void()> onUnpin{};
    std::function<void(TaskPinReviewAction)> onReview{};
};

// The whole actions menu of one task: what it does, the lead-agent submenus,
// its pins and where it can move. The card, the list row and their context
// menus all show it; the views that build it decide what each callback does.
struct TaskMenuActions
{
    TaskItem task{};
    std::optional<TaskHandoff> handoff{};
    TaskPinClassification pinClassification{TaskPinClassification::none};
    QList<BoardColumn> moveTargets{}; // in menu order, never sorted here
    std::function<void(BoardColumn)> onMove{};
    bool showsDoItForMe{false};
    std::function<void()> onDetails{};
    std::function<void(TaskPinPeriod)> onPin{};
    std::function<void()> onUnpin{};
    std::function<void(TaskPinReviewAction)> onReview{};
    TaskLead lead{};
    std::function<void()> onMarkDone{};
    std::function<void()> onTalk{};
    std::function<void()> onClose{};
    std::function<void()> onReopen{};
};

// One entry of a task's menu, as a menu, a context menu or a list of
// accessible actions lays it out.
struct TaskMenuItem
{
    enum class Kind {
        button,
        doItForMe,  // the "Do it for me…" submenu over the lead
        changeLead, // the "Change Lead Agent…" submenu over the lead
        divider,
        link, // opens url outside
    };

    Kind kind{Kind::button};
    QString title{};
    std::function<void()> action{}; // a button's
    QUrl url{};                     // a link's
};

QList<TaskMenuItem> taskPinItems(const TaskPinActions &actions);
// The pin items, then "Move to " and the column's title for each column
// the task can move to.
QList<TaskMenuItem> taskPinAndMoveItems(const TaskMenuActions &actions);
QList<TaskMenuItem> taskMenuItems(const TaskMenuActions &actions);

} // namespace quorell
