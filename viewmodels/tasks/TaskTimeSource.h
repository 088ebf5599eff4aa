#pragma once

#include "base/async/Cancellation.h"
#include "viewmodels/tasks/TasksViewModel.h"

#include <QtCore/QDateTime>
#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>

namespace quorell {

// The time a task view reads and waits on: the list's own, so that a test
// that moves the list's clock moves its rows too.
struct TaskTimeSource
{
    std::function<QDateTime()> now{};
    std::function<TaskCalendar()> calendar{};
    std::function<QCoro::Task<void>(std::chrono::milliseconds duration, CancellationToken token)> sleep{};

    static TaskTimeSource of(const TasksViewModel &viewModel)
    {
        const TasksViewModel::Dependencies &dependencies = viewModel.dependencies();
        return {.now = dependencies.now, .calendar = dependencies.calendar, .sleep = dependencies.sleep};
    }
};

} // namespace quorell
