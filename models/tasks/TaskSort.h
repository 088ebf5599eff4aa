#pragma once

#include "base/json/RawValue.h"

#include <QtCore/QString>

#include <array>

namespace quorell {

// The orders of the task list; views keep the chosen one by its raw value.
enum class TaskSort { recentlyUpdated, dueDate, newest, oldest };

constexpr auto rawValues(TaskSort)
{
    using S = TaskSort;
    return std::to_array<json::RawValue<S>>({{S::recentlyUpdated, "recently_updated"}, {S::dueDate, "due_date"},
        {S::newest, "newest"}, {S::oldest, "oldest"}});
}

// Every order, as the sort menus list them.
inline constexpr std::array<TaskSort, 4> taskSorts{TaskSort::recentlyUpdated, TaskSort::dueDate, TaskSort::newest,
    TaskSort::oldest};

// "Recently updated", "Due date", "Newest", "Oldest".
QString sortTitle(TaskSort sort);

} // namespace quorell
