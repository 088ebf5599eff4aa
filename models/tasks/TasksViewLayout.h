#pragma once

#include <QtCore/QString>

namespace quorell {

// How the tasks page lays its tasks out.
enum class TasksViewLayout { list, board };

// "List" or "Board".
QString layoutTitle(TasksViewLayout layout);

} // namespace quorell
