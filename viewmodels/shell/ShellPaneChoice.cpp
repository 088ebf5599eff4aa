/*
 * Decides what the main content shows and returns it as a value, without changing the navigator.
 * choosePane takes the first that applies: a person place, the wyrle list when there is no wyrle,
 * the open place through placeChoice, then the overview. Each choice carries an identity built
 * from its destination, so two choices for the same destination can be recognised as one.
 */
#include "viewmodels/shell/ShellPaneChoice.h"

#include "viewmodels/shell/ShellNavigator.h"

namespace quorell {

namespace {

using Kind = ShellPaneChoice::Kind;
using TabKind = WorkspaceTabType::Kind;

// Turns an open tab into a pane for the given wyrle. The choice starts with that wyrle's id, and
// cases that follow the tab instead overwrite it with the tab's own.
ShellPaneChoice placeChoice(const WorkspaceTab &tab, const Wyrle &wyrle, const std::optional<QString> &userId)
{
    ShellPaneChoice choice;
    // Wyrle "w1" with tab "t9" gives "w1|t9", so a tab that can be open in several wyrles has a
    // separate identity in each.
    choice.identity = wyrle.id + QLatin1Char('|') + tab.id();
    choice.wyrle = wyrle;
    choice.place = tab;
    choice.wyrleId = wyrle.id;

    const WorkspaceTabType &type = tab.type();
    const std::optional<QString> tabWyrleId = type.wyrleId();
    // False also for a tab that names no wyrle, so only kinds that carry an id go through the
    // check below.
    const bool ownWyrle = tabWyrleId == wyrle.id;
    // A failed check shows only the background, or the notice where the
    // person could expect the page.
    const auto checked = [&](Kind kind, Kind otherwise) { return ownWyrle ? kind : otherwise; };

    switch (type.kind()) {
    case TabKind::thread: {
        const Thread &thread = *type.threadPayload();
        choice.thread = thread;
        // Checks the wyrle on the thread record rather than the tab's. A thread with no wyrle, or
        // another one's, shows nothing, although choice.thread is filled in either way.
        choice.kind = thread.wyrleId == wyrle.id ? Kind::thread : Kind::nothing;
        break;
    }
    case TabKind::draftThread:
        choice.kind = checked(Kind::draftThread, Kind::nothing);
        break;
    case TabKind::addRole:
        choice.kind = Kind::addRole;
        choice.wyrleId = tabWyrleId;
        break;
    // Shares the agents pane with wyrleAgents, and roleId says which agent's form is open in it.
    // The form names no wyrle, so the wyrle's id set at the start stays.
    case TabKind::editRole:
        choice.kind = Kind::agentsStack;
        choice.roleId = type.roleId();
        break;
    case TabKind::memoryList:
        choice.kind = Kind::memoryList;
        choice.wyrleId = tabWyrleId;
        break;
    case TabKind::wyrleSettings:
        choice.kind = checked(Kind::wyrleSettings, Kind::unavailable);
        break;
    // The same pane as having no open place, but with the tab's id in its identity, so moving
    // between the two changes the identity.
    case TabKind::hub:
        choice.kind = Kind::overview;
        break;
    case TabKind::assets:
        choice.kind = Kind::assets;
        choice.wyrleId = tabWyrleId;
        break;
    case TabKind::tasks:
        // The tab's wyrle, even when another one is selected.
        choice.kind = Kind::tasks;
        choice.wyrleId = tabWyrleId;
        break;
    case TabKind::wyrleAgents:
        choice.kind = checked(Kind::agentsStack, Kind::nothing);
        break;
    case TabKind::wyrlePeople:
        choice.kind = checked(Kind::wyrlePeople, Kind::unavailable);
        break;
    case TabKind::profile:
    case TabKind::settings:
        choice.kind = Kind::settingsWorkspace;
        choice.settingsRequest = type;
        break;
    case TabKind::providerKeys:
        choice.kind = Kind::providerKeys;
        break;
    case TabKind::budget:
    // Both kinds open one pane, and page picks the part to show.
    case TabKind::usage:
        choice.kind = Kind::usageSettings;
        choice.page = type.kind() == TabKind::budget ? ShellPaneChoice::Page::budgets : ShellPaneChoice::Page::usage;
        break;
    case TabKind::connectedApps:
        choice.kind = Kind::connectedApps;
        break;
    case TabKind::scheduledTasks:
        choice.kind = Kind::scheduledTasks;
        break;
    case TabKind::learningAndSkills:
        choice.kind = Kind::learningSettings;
        choice.userId = userId;
        break;
    case TabKind::localCodeFiles:
    case TabKind::fileAccess:
        choice.kind = Kind::thisMac;
        break;
    case TabKind::terms:
    case TabKind::privacy:
        choice.kind = Kind::legalPage;
        choice.page = type.kind() == TabKind::terms ? ShellPaneChoice::Page::terms : ShellPaneChoice::Page::privacy;
        break;
    case TabKind::activity:
        choice.kind = Kind::activity;
        break;
    }
    return choice;
}

} // namespace

// The place comes from the navigator's selection and the wyrle from the caller, so the caller has
// to pass the selected wyrle, or the ownership checks compare against the wrong one.
ShellPaneChoice choosePane(const ShellNavigator &navigator, const std::optional<Wyrle> &wyrle,
    const std::optional<QString> &userId)
{
    ShellPaneChoice choice;
    choice.wyrle = wyrle;
    // Tested before the wyrle, so person pages can be shown even when there is none.
    if (const std::optional<ShellNavigator::PersonPlace> &person = navigator.personPlace()) {
        using PersonKind = ShellNavigator::PersonPlace::Kind;
        switch (person->kind) {
        case PersonKind::settings:
            choice.kind = Kind::settingsWorkspace;
            choice.settingsRequest = person->pane;
            // Every new request builds the settings afresh.
            choice.identity = QStringLiteral("settings#") + QString::number(navigator.personPlaceRequest());
            break;
        case PersonKind::activity:
            choice.kind = Kind::activity;
            choice.identity = QStringLiteral("activity");
            break;
        // Uses the same pane as a wyrle's tasks, but leaves wyrleId unassigned where the tasks tab
        // sets it.
        case PersonKind::onMe:
            choice.kind = Kind::tasks;
            choice.identity = QStringLiteral("onMe");
            break;
        }
        return choice;
    }
    if (!wyrle) {
        // The kind is left at its default here, and the identity alone marks this as the list.
        choice.identity = QStringLiteral("wyrle-list");
        return choice;
    }
    if (const std::optional<WorkspaceTab> place = navigator.currentPlace())
        return placeChoice(*place, *wyrle, userId);
    choice.kind = Kind::overview;
    // The bare wyrle id has no tab part, so opening any place from the overview gives a new
    // identity.
    choice.identity = wyrle->id;
    choice.wyrleId = wyrle->id;
    return choice;
}

} // namespace quorell
