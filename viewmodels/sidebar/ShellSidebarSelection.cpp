/*
 * Turns the shell's position into at most one sidebar item, keeping no state. Neither switch has a
 * default, so a compiler that warns about unhandled enum values points out a newly added kind.
 */
#include "viewmodels/sidebar/ShellSidebarSelection.h"

namespace quorell {

std::optional<ShellSidebarItem> sidebarSelection(const std::optional<ShellNavigator::PersonPlace> &personPlace,
    const std::optional<WorkspaceTab> &currentPlace)
{
    using Item = ShellSidebarItem;
    using Person = ShellNavigator::PersonPlace::Kind;
    if (personPlace) {
        switch (personPlace->kind) {
        case Person::activity:
            return Item{Item::Kind::activity};
        case Person::onMe:
            return Item{Item::Kind::onMe};
        case Person::settings:
            // Returns instead of falling through, so a thread open behind the settings page isn't
            // highlighted.
            return std::nullopt;
        }
    }
    if (!currentPlace)
        return Item{Item::Kind::overview};

    using K = WorkspaceTabType::Kind;
    switch (currentPlace->type().kind()) {
    case K::thread:
        // The payload is dereferenced only here, where the kind is known to be thread.
        return Item::thread(currentPlace->type().threadPayload()->id);
    case K::addRole:
    case K::editRole:
    case K::wyrleAgents:
        return Item{Item::Kind::agents};
    case K::memoryList:
        return Item{Item::Kind::memory};
    case K::hub:
        return Item{Item::Kind::overview};
    case K::assets:
        return Item{Item::Kind::assets};
    case K::tasks:
        return Item{Item::Kind::tasks};
    case K::wyrlePeople:
        return Item{Item::Kind::people};
    case K::connectedApps:
        return Item{Item::Kind::connectedApps};
    case K::scheduledTasks:
        return Item{Item::Kind::automations};
    // Listed by name to keep the switch complete. K::activity highlights nothing, unlike
    // Person::activity above.
    case K::draftThread:
    case K::wyrleSettings:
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
    case K::activity:
        break;
    }
    return std::nullopt;
}

} // namespace quorell
