#pragma once

namespace quorell {

// The orders of the task list.
enum class TaskSort { recentlyUpdated, dueDate, newest, oldest };

} // namespace quorell
