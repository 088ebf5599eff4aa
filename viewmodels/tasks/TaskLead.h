#pragma once

#include "viewmodels/tasks/TasksViewModel.h"

#include <functional>
#include <optional>

namespace quorell {

// Who leads a task and which agents can be chosen for it, with what picking
// one does. The page builds one per task; the controls only report a pick.
struct TaskLead
{
    bool hasLead{false};
    std::optional<TasksViewModel::LeadChoices> choices{}; // absent while the agents load
    bool failedToLoad{false};
    std::optional<QString> words{}; // "Led by …" for the context line
    std::function<void()> onRetry{};
    std::function<void(const Role &)> onDoIt{};
    std::function<void(const Role &)> onChange{};
};

} // namespace quorell
