#pragma once

#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "viewmodels/common/Binding.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

// What a host gives the tasks page it builds.
struct TasksPageInputs
{
    // The wyrles the host knows: they name a task's wyrle on "On me".
    std::function<QList<Wyrle>()> wyrles;
    // None: "On me".
    std::optional<QString> wyrleId;
    std::function<void(const Thread &)> onOpenThread;
    // Raised by the app's new-task command; the page lowers it.
    Binding<bool> newTaskRequested;
    // When given, the selection lives with the host.
    std::optional<Binding<std::optional<QString>>> heldSelectedTaskId{};
};

} // namespace quorell
