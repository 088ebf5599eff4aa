#pragma once

#include "models/workspace/Thread.h"
#include "models/workspace/WorkspaceTab.h"
#include "models/workspace/Wyrle.h"

#include <QtCore/QString>

#include <optional>

namespace quorell {

class ShellNavigator;

// Which screen fills the shell's content column, and with what. The view
// builds the screen anew exactly when `identity` changes, so a change of
// wyrle or place starts the screen's own state afresh; any other change only
// passes new values on.
struct ShellPaneChoice
{
    enum class Kind {
        wyrleList, // no wyrle selected
        overview,  // the wyrle's overview; also its hub place
        thread,    // the thread host around the chat
        draftThread,
        addRole,     // the agent form in add mode
        agentsStack, // editRole and wyrleAgents
        memoryList,
        wyrleSettings,
        assets,
        tasks, // a wyrle's tasks, or the person's own
        wyrlePeople,
        settingsWorkspace, // profile, settings and the settings person place
        providerKeys,
        usageSettings, // budget and usage
        connectedApps,
        scheduledTasks,
        learningSettings,
        thisMac, // localCodeFiles and fileAccess
        legalPage,
        activity,
        unavailable, // "This wyrle is no longer available."
        nothing,     // a place of another wyrle: only the background
    };

    // The tab a usage or legal page opens on.
    enum class Page { none, budgets, usage, terms, privacy };

    Kind kind = Kind::wyrleList;
    QString identity{};
    // The selected wyrle.
    std::optional<Wyrle> wyrle{};
    // The open place; none for the overview and the person places.
    std::optional<WorkspaceTab> place{};
    std::optional<Thread> thread{};
    // The wyrle the page is about: the place's own (tasks, memory, assets,
    // draft, add agent), else the selected one's; none for the person's tasks.
    std::optional<QString> wyrleId{};
    // The agent an editRole place opens.
    std::optional<QString> roleId{};
    // What the settings workspace is asked to show.
    std::optional<WorkspaceTabType> settingsRequest{};
    Page page = Page::none;
    // The signed-in user, for the learning settings.
    std::optional<QString> userId{};

    friend bool operator==(const ShellPaneChoice &, const ShellPaneChoice &) = default;
};

// The choice for where the navigator stands, the selected wyrle as the root
// supplies it, and the signed-in user.
ShellPaneChoice choosePane(const ShellNavigator &navigator, const std::optional<Wyrle> &wyrle,
    const std::optional<QString> &userId);

} // namespace quorell
