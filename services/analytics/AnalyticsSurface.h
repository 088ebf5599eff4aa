/*
 * Defines the surfaces an event can name and the text sent for each. The enum is what code passes
 * around, and the table next to it supplies the strings. The two mapping functions pick a surface
 * from a tab or a pane.
 */
#pragma once

#include "base/json/RawValue.h"

#include <array>
#include <optional>

namespace quorell {

// Forward declarations are enough, as the types appear only in function declarations.
class WorkspaceTabType;
enum class SettingsPane;

// A screen or place named by "surface_view" ("surface").
enum class AnalyticsSurface {
    overview,
    thread,
    newThread,
    tasks,
    // Returned by neither mapping function, like assetDetail, automationDetail and createWyrle; a
    // caller has to name these directly.
    onMe,
    memory,
    agents,
    agentForm,
    people,
    assets,
    assetDetail,
    connections,
    automations,
    automationDetail,
    activity,
    wyrleSettings,
    createWyrle,
    settingsAiConnections,
    settingsConnectedApps,
    settingsLearning,
    settingsUsage,
    settingsThisMac,
    settingsAppearance,
    settingsNotifications,
    settingsAccount,
    settingsAbout,
};

// The unnamed parameter only selects the overload for this enum; its value is not used.
constexpr auto rawValues(AnalyticsSurface)
{
    using S = AnalyticsSurface;
    // The array takes its size from the rows. A new enumerator needs a row as well, since nothing
    // here fails to compile without one. Renaming an enumerator does not alter what is sent:
    // newThread goes out as "new_thread" because its row says so.
    return std::to_array<json::RawValue<S>>({
        {S::overview, "overview"},
        {S::thread, "thread"},
        {S::newThread, "new_thread"},
        {S::tasks, "tasks"},
        {S::onMe, "on_me"},
        {S::memory, "memory"},
        {S::agents, "agents"},
        {S::agentForm, "agent_form"},
        {S::people, "people"},
        {S::assets, "assets"},
        {S::assetDetail, "asset_detail"},
        {S::connections, "connections"},
        {S::automations, "automations"},
        {S::automationDetail, "automation_detail"},
        {S::activity, "activity"},
        {S::wyrleSettings, "wyrle_settings"},
        {S::createWyrle, "create_wyrle"},
        {S::settingsAiConnections, "settings_ai_connections"},
        {S::settingsConnectedApps, "settings_connected_apps"},
        {S::settingsLearning, "settings_learning"},
        {S::settingsUsage, "settings_usage"},
        {S::settingsThisMac, "settings_this_mac"},
        {S::settingsAppearance, "settings_appearance"},
        {S::settingsNotifications, "settings_notifications"},
        {S::settingsAccount, "settings_account"},
        {S::settingsAbout, "settings_about"},
    });
}

// The surface of a workspace page, by its kind alone; none for the generic
// settings page.
std::optional<AnalyticsSurface> surfaceForTab(const WorkspaceTabType &tab);
AnalyticsSurface surfaceForSettingsPane(SettingsPane pane);

} // namespace quorell
