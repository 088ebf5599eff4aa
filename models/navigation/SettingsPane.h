#pragma once

#include "base/json/RawValue.h"

#include <array>
#include <optional>

namespace quorell {

class WorkspaceTabType;

// The panes of the settings window, in the window's order.
enum class SettingsPane {
    aiConnections,
    connectedApps,
    learning,
    usage,
    thisMac,
    appearance,
    notifications,
    account,
    about
};

constexpr auto rawValues(SettingsPane)
{
    using P = SettingsPane;
    return std::to_array<json::RawValue<P>>({
        {P::aiConnections, "aiConnections"},
        {P::connectedApps, "connectedApps"},
        {P::learning, "learning"},
        {P::usage, "usage"},
        {P::thisMac, "thisMac"},
        {P::appearance, "appearance"},
        {P::notifications, "notifications"},
        {P::account, "account"},
        {P::about, "about"},
    });
}

// The settings pane a workspace page stands for, by its kind alone; none for
// the generic settings page, the automations and every page of a wyrle or thread.
std::optional<SettingsPane> settingsPane(const WorkspaceTabType &tab);

} // namespace quorell
