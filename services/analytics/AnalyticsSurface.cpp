/*
 * Maps workspace tabs and settings panes to the surface reported for them. A tab is first matched
 * by its kind; the settings-like kinds fall through to a second step, which asks for the tab's
 * pane and maps that. Both routes therefore give a settings pane the same surface.
 */
#include "services/analytics/AnalyticsSurface.h"

#include "models/navigation/SettingsPane.h"
#include "models/workspace/WorkspaceTab.h"

namespace quorell {

std::optional<AnalyticsSurface> surfaceForTab(const WorkspaceTabType &tab)
{
    using K = WorkspaceTabType::Kind;
    using S = AnalyticsSurface;
    // There is no default label, so a compiler's enum warnings can point out a kind that was left
    // out.
    switch (tab.kind()) {
    case K::thread:
        return S::thread;
    case K::draftThread:
        return S::newThread;
    // Adding and editing share one surface, so the two cannot be told apart by it.
    case K::addRole:
    case K::editRole:
        return S::agentForm;
    case K::memoryList:
        return S::memory;
    case K::wyrleSettings:
        return S::wyrleSettings;
    case K::hub:
        return S::overview;
    case K::assets:
        return S::assets;
    case K::tasks:
        return S::tasks;
    case K::wyrleAgents:
        return S::agents;
    case K::wyrlePeople:
        return S::people;
    // The connected-apps page of a workspace is its own surface, not the
    // settings pane of the same name.
    case K::connectedApps:
        return S::connections;
    case K::scheduledTasks:
        return S::automations;
    case K::activity:
        return S::activity;
    // These kinds have no surface of their own here and leave the switch for the pane lookup
    // below.
    case K::profile:
    case K::settings:
    case K::providerKeys:
    case K::budget:
    case K::usage:
    case K::learningAndSkills:
    case K::localCodeFiles:
    case K::fileAccess:
    case K::terms:
    case K::privacy:
        break;
    }
    const std::optional<SettingsPane> pane = settingsPane(tab);
    // A tab without a pane has no surface, and the caller must handle the empty result.
    if (!pane)
        return std::nullopt;
    return surfaceForSettingsPane(*pane);
}

AnalyticsSurface surfaceForSettingsPane(SettingsPane pane)
{
    using P = SettingsPane;
    using S = AnalyticsSurface;
    switch (pane) {
    case P::aiConnections:
        return S::settingsAiConnections;
    case P::connectedApps:
        return S::settingsConnectedApps;
    case P::learning:
        return S::settingsLearning;
    case P::usage:
        return S::settingsUsage;
    case P::thisMac:
        return S::settingsThisMac;
    case P::appearance:
        return S::settingsAppearance;
    case P::notifications:
        return S::settingsNotifications;
    case P::account:
        return S::settingsAccount;
    case P::about:
        return S::settingsAbout;
    }
    // Reached only for a value that no case names; it gives the function a result on every path.
    return S::settingsAbout;
}

} // namespace quorell
