#pragma once

#include "viewmodels/tasks/TaskCalendar.h"

#include <functional>

namespace quorell {

class Clock;

// The time a task view reads and waits on: the app's clock, and the user's
// calendar as the task list reckons days (TasksViewModel's own).
struct TaskTimeSource
{
    Clock &clock;
    std::function<TaskCalendar()> calendar{};
};

} // namespace quorell
