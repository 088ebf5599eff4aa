#pragma once

namespace quorell {

// How the tasks page lays its tasks out.
enum class TasksViewLayout { list, board };

} // namespace quorell
