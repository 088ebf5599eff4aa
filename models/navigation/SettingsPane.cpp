/*
 * Maps a workspace page to a settings pane with one switch over its kind, several kinds sharing a
 * pane where it covers them all. No kind leads to the appearance or notifications pane.
 */
#include "models/navigation/SettingsPane.h"

#include "models/workspace/WorkspaceTab.h"

namespace quorell {

std::optional<SettingsPane> settingsPane(const WorkspaceTabType &tab)
{
    using K = WorkspaceTabType::Kind;
    using P = SettingsPane;
    switch (tab.kind()) {
    case K::profile:
        return P::account;
    case K::providerKeys:
        return P::aiConnections;
    case K::budget:
    case K::usage:
        return P::usage;
    case K::connectedApps:
        return P::connectedApps;
    case K::learningAndSkills:
        return P::learning;
    case K::localCodeFiles:
    case K::fileAccess:
        return P::thisMac;
    case K::terms:
    case K::privacy:
        return P::about;
    // Listed one by one instead of under a default, so that a compiler's switch warning can point
    // out a newly added kind.
    case K::thread:
    case K::draftThread:
    case K::addRole:
    case K::editRole:
    case K::memoryList:
    case K::wyrleSettings:
    case K::hub:
    case K::assets:
    case K::tasks:
    case K::wyrleAgents:
    case K::wyrlePeople:
    case K::settings:
    case K::scheduledTasks:
    case K::activity:
        return std::nullopt;
    }
    // Reached only by a value outside the enumerators; without it such a value would run off the
    // end of the function.
    return std::nullopt;
}

} // namespace quorell
