#pragma once

#include "models/navigation/ShellSidebarItem.h"
#include "viewmodels/shell/ShellNavigator.h"

#include <optional>

namespace quorell {

// The item the sidebar highlights for where the shell stands: a person page
// first (activity, on me; settings highlights nothing), else the selected
// wyrle's open place, whose absence is its overview. Places the sidebar has no
// item for highlight nothing.
std::optional<ShellSidebarItem> sidebarSelection(const std::optional<ShellNavigator::PersonPlace> &personPlace,
    const std::optional<WorkspaceTab> &currentPlace);

} // namespace quorell
