/*
 * Ties each settings pane to the raw string that stands for it, in a constant table found by the
 * enum's type.
 */
#pragma once

#include "base/json/RawValue.h"

#include <array>

namespace quorell {

// The panes of the settings window, in the window's order.
enum class SettingsPane { aiConnections, connectedApps, learning, usage, thisMac, appearance, notifications, account, about };

// Only the parameter's type counts, to pick the overload; a pane added to the enum needs a row
// here too.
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

} // namespace quorell
