// The settings panes, wherever they are shown: the AI connections and usage
// pages and the panes of the Settings window and the narrow layout.
#include "app/root/RootScreens.h"

#include "app/root/AddProviderKeySheetAssembly.h"
#include "app/root/ConnectedAppsPaneAssembly.h"
#include "app/root/ProviderKeysAssembly.h"
#include "app/root/RootObjects.h"
#include "app/root/SettingsPanesAssembly.h"
#include "app/root/WorkspaceMCPKeysAssembly.h"
#include "services/wyrles/WyrleConnectedAppsManager.h"
#include "services/workspace/WorkspaceStore.h"

#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

namespace quorell {

// Makes functions that build settings pages, and not the pages themselves, so that a layout or
// window can create a page when it is shown and as often as it likes. The usage page and most
// panes work from a services struct made of the platform, the session and the chats, copied into
// each function. The provider keys and connected apps makers look at the session each time they
// run and fall back to an empty widget when the account's object is missing. The same provider
// keys maker serves both the standalone page and the AI connections pane.
std::function<QWidget *(const std::optional<WorkspaceTabType> &, QWidget *)> RootScreens::usageSettingsPageMaker()
{
    // Captured by value below, because the returned function is called after this local has gone.
    const SettingsPanesServices services{.platform = platform, .session = session, .chats = chats};
    return [services](const std::optional<WorkspaceTabType> &request, QWidget *parent) {
        // The request varies with each opening and travels in the pane's arguments, while the
        // services stay the same for each page this maker builds.
        QWidget *page = makeUsageSettingsPane(SettingsPane::usage, {.request = request}, services);
        page->setParent(parent);
        return page;
    };
}

// The session is examined when a page is made and not when the maker is, so one maker can give an
// empty widget at first and a full page after an account's objects appear. The callback may be
// empty, as it is when the AI connections pane uses this maker.
std::function<QWidget *(std::function<void()> onProviderKeyAdded, QWidget *parent)> RootScreens::providerKeysPageMaker()
{
    return [this](std::function<void()> onProviderKeyAdded, QWidget *parent) -> QWidget * {
        // Made anew for each account's session; without one it stays empty.
        if (!session.accountProviderKeysWyrleApps)
            return new QWidget(parent);
        // Reached only after the test above, which is what makes dereferencing the wyrle apps
        // valid. Workspace and place are passed on without being dereferenced. The callback is
        // moved into the page, and the parent is a separate last argument.
        return makeProviderKeysPage({.accounts = session.providerAccounts,
                                        .wyrleApps = *session.accountProviderKeysWyrleApps,
                                        .analytics = platform.analytics,
                                        .notifications = platform.notifications,
                                        .clock = platform.clock,
                                        .workspace = session.accountWorkspace,
                                        .place = session.accountPlace,
                                        .localAgent = session.localAgent,
                                        .localProviderProbe = root.agents.localProviderProbes,
                                        .clipboard = platform.clipboard,
                                        .announcer = platform.announcer,
                                        // Made anew in each account's content and Settings panes.
                                        .account = session.currentAccount.handle(),
                                        .makeAddSheetContent = addProviderKeySheetMaker(root),
                                        .claude = claudeConnectionComposition(root),
                                        .onProviderKeyAdded = std::move(onProviderKeyAdded)},
            parent);
    };
}

// Builds one function per settings pane, all taking the same arguments type, so a caller can treat
// the panes alike whichever maker stands behind them. No parent is passed to any of them, so
// whoever calls a builder has to place the widget or delete it.
SettingsPaneBuilders RootScreens::settingsPaneBuilders()
{
    const SettingsPanesServices paneServices{.platform = platform, .session = session, .chats = chats};
    // Binds a pane and its maker to the shared services. For example,
    // paneMaker(SettingsPane::usage, makeUsageSettingsPane) gives a function that, called with
    // some arguments, runs makeUsageSettingsPane(SettingsPane::usage, arguments, paneServices).
    // The pane is passed on because one maker serves several: makeAppSettingsPane stands behind
    // thisMac, appearance, notifications and about.
    const auto paneMaker = [paneServices](SettingsPane pane, auto make) {
        return [paneServices, pane, make](const SettingsPaneArguments &arguments) {
            return make(pane, arguments, paneServices);
        };
    };
    // The AI connections pane ignores its arguments and calls the provider keys maker with an
    // empty callback and a null parent, which fits that maker's wider signature to the one used
    // here.
    return {
        .aiConnections = [make = providerKeysPageMaker()](const SettingsPaneArguments &) { return make({}, nullptr); },
        .connectedApps = [this](const SettingsPaneArguments &) -> QWidget * {
            // Made anew for each account's session; without one it stays empty.
            if (!session.accountConnectedApps)
                return new QWidget;
            // The workspace and the Slack answers go in without being dereferenced, unlike the
            // three members before them. Pages are opened through QDesktopServices, so they appear
            // in the user's own browser and not inside the app.
            return makeConnectedAppsPane({.accounts = *session.accountConnectedApps,
                .mcpServers = *session.accountMCPServers,
                .workspaceMCP = *session.accountWorkspaceMCP,
                .appState = chats.appState,
                .analytics = platform.analytics,
                .notifications = platform.notifications,
                .activity = platform.activity,
                .clock = platform.clock,
                .announcer = platform.announcer,
                .workspace = session.accountWorkspace,
                .slackAnswers = session.accountSlackAnswers,
                .openURL = [](const QUrl &page) { QDesktopServices::openUrl(page); },
                .workspaceMCPKeys = workspaceMCPKeysServices(platform, session, chats.appState)});
        },
        .learning = paneMaker(SettingsPane::learning, makeAccountSettingsPane),
        .usage = paneMaker(SettingsPane::usage, makeUsageSettingsPane),
        .thisMac = paneMaker(SettingsPane::thisMac, makeAppSettingsPane),
        .appearance = paneMaker(SettingsPane::appearance, makeAppSettingsPane),
        .notifications = paneMaker(SettingsPane::notifications, makeAppSettingsPane),
        .account = paneMaker(SettingsPane::account, makeAccountSettingsPane),
        .about = paneMaker(SettingsPane::about, makeAppSettingsPane),
    };
}

} // namespace quorell
