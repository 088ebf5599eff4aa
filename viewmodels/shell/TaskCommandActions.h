#pragma once

#include "models/tasks/TaskCommandAction.h"
#include "models/tasks/TaskSort.h"
#include "models/tasks/TasksViewLayout.h"

#include <QtCore/QList>

#include <functional>

namespace quorell {

// What the tasks page offers the Tasks menu: its order, its layout and the
// actions on its selected task.
struct TaskSortCommandActions
{
    TaskSort selected{TaskSort::recentlyUpdated};
    std::function<void(TaskSort)> select{};
};

struct TaskLayoutCommandActions
{
    TasksViewLayout selected{TasksViewLayout::list};
    std::function<void(TasksViewLayout)> select{};
};

struct TaskCommandActions
{
    QList<TaskCommandAction> available{}; // in menu order
    std::function<void(TaskCommandAction)> perform{};
};

} // namespace quorell
