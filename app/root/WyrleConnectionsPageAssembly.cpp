/*
 * Puts together a wyrle's Connections page and the makers of the pages and sheets it can open.
 * Nothing beyond the page is built up front: the view receives functions that make an app's
 * detail, the MCP servers, the keys or the Claude tools on demand. Those functions outlive the
 * call that made them, so they hold copies of small service bundles or references to the
 * long-lived services, not the services struct itself. The page and the app details share one way
 * to open links and one token sheet maker.
 */
#include "app/root/WyrleConnectionsPageAssembly.h"

#include "api/wyrles/WyrleConnectedAppsAPI.h"
#include "app/root/ConnectedAppsPaneAssembly.h"
#include "app/root/LiveClaudeToolsBackend.h"
#include "models/workspace/ProviderAccount.h"
#include "models/workspace/Wyrle.h"
#include "platform/info/InfoDictionary.h"
#include "services/provideraccounts/ProviderAccountService.h"
#include "services/provideraccounts/SignedInProviderAccounts.h"
#include "services/threads/ThreadService.h"
#include "services/wyrles/WyrleConnectedAppsManager.h"
#include "ui/claude/WyrleClaudeToolsSheet.h"
#include "ui/connections/WyrleAppDetailView.h"
#include "ui/connections/WyrleConnectedAppsView.h"
#include "ui/connections/WyrleMCPServersView.h"
#include "ui/settings/SettingsSheet.h"

#include <QtGui/QDesktopServices>
#include <QtWidgets/QDialog>

#include <memory>

namespace quorell {

QWidget *makeWyrleConnectionsPage(const WyrleConnectionsPageAssemblyServices &services, const Wyrle &wyrle,
    QWidget *parent)
{
    const auto openURL = [](const QUrl &page) { QDesktopServices::openUrl(page); };
    const ConnectedAppSignInProblemPresenter::MakeTokenSheet makeTokenSheet =
        connectedAppTokenSheetMaker(services.accounts, services.analytics, services.notifications, services.announcer);
    // Plain references for the functions below to capture. Capturing services instead would leave
    // them with a reference to a struct the caller may drop once the page is made.
    APIClient &api = services.api;
    NotificationBus &notifications = services.notifications;
    SignedInProviderAccounts &providerAccounts = services.providerAccounts;
    // Filled once and copied into makeAppDetail, so each app's detail page is made from the same
    // set.
    const WyrleAppDetailServices detail{
        .api = services.api,
        .pickers = services.pickers,
        .documents = services.savedDocuments,
        .analytics = services.analytics,
        .slackAnswers = services.slackAnswers,
        .notifications = services.notifications,
        .clock = services.clock,
        .announcer = services.announcer,
        .account = services.account,
        .makeTokenSheet = makeTokenSheet,
        .makeDrivePicker =
            [picker = services.googlePicker](const QString &accountId, const QString &wyrleId,
                CloudGooglePickerSheetModel::Callbacks callbacks) {
                return makeCloudGooglePickerPage(accountId, wyrleId, std::move(callbacks), picker);
            },
        .openURL = openURL,
        .gitHubWebHost = services.googlePicker.info.value(InfoKey::gitHubWebHost),
    };
    const WyrleMCPServersView::Services servers{.wyrleServers = services.wyrleMCPServers,
        .servers = services.mcpServers,
        .clock = services.clock};
    AccessibilityAnnouncer &announcer = services.announcer;
    // A copy of the function, not of its answer: the threads are looked up when the Claude tools
    // are opened, so an account that has gone since the page was made is noticed.
    const auto accountThreads = services.accountThreads;
    return new WyrleConnectedAppsView(wyrle,
        {
            .page = {.accounts = services.accounts,
                .wyrleServers = services.wyrleMCPServers,
                .workspaceMCP = services.workspaceMCP,
                .appState = services.appState,
                .analytics = services.analytics,
                .notifications = services.notifications,
                .activity = services.activity,
                .clock = services.clock,
                .listProviderAccounts =
                    [&providerAccounts](CancellationToken token) {
                        return providerAccounts.listAccounts(std::move(token));
                    },
                .claudeTools =
                    [&api](QString wyrleId, QString accountId, CancellationToken token) {
                        return WyrleConnectedAppsAPI::fetchClaudeTools(std::move(wyrleId), std::move(accountId), api,
                            std::move(token));
                    },
                .openURL = openURL},
            .makeConnectedApps =
                [&api, &notifications, &providerAccounts, &analytics = services.analytics](const QString &wyrleId) {
                    // The manager lives as long as the model that calls it.
                    auto manager =
                        std::make_shared<WyrleConnectedAppsManager>(WyrleConnectedAppsManager::Dependencies{.api = api,
                            .notifications = notifications,
                            .invalidateProviderAccounts = [&providerAccounts] {
                                providerAccounts.invalidateAccounts();
                            }});
                    // The model gets the manager itself, not a shared pointer to it, so the
                    // deleter carries the pointer that keeps it alive. When the last owner lets
                    // go, the deleter first deletes the model, and the manager is released with
                    // the deleter afterwards. std::make_shared could not take such a deleter.
                    return std::shared_ptr<WyrleConnectedAppsModel>(
                        new WyrleConnectedAppsModel(wyrleId, {.manager = *manager, .analytics = analytics}),
                        [manager](WyrleConnectedAppsModel *model) { delete model; });
                },
            .makeTokenSheet = makeTokenSheet,
            .makeAppDetail =
                [detail](const Wyrle &shown, const AppMetadata &app, std::shared_ptr<WyrleConnectedAppsModel> model,
                    ConnectedAppStartSignIn startSignIn) {
                    // The shared pointer goes along to the detail page, so the model and its
                    // manager live on while that page holds it.
                    return new WyrleAppDetailView(shown, app, std::move(model), std::move(startSignIn), detail);
                },
            .makeMCPServers = [servers](const Wyrle &shown) { return new WyrleMCPServersView(shown, servers); },
            .makeWorkspaceMCPKeys =
                [make = services.makeWorkspaceMCPKeys](const Wyrle &shown) { return make(shown.id); },
            .makeAddProviderKeySheet = services.makeAddProviderKeySheet,
            .makeEditProviderKeySheet = services.makeEditProviderKeySheet,
            .openClaudeTools = [&api, &providerAccounts, &notifications, &announcer, accountThreads](QWidget &over,
                                   const Wyrle &shown, const QString &accountId) -> QDialog * {
                const OptionalRef<ThreadService> threads = accountThreads();
                const OptionalRef<ProviderAccountService> accounts = providerAccounts.slot();
                // Either slot can be empty, and the caller then gets null instead of a sheet. The
                // check has to come before the two are dereferenced below.
                if (!threads || !accounts)
                    return nullptr;
                // Each opening makes its own backend, bound to the accounts and threads just
                // found, so a sheet opened later does not reuse those of an earlier one.
                return openWyrleClaudeToolsSheet(over, shown, accountId,
                    {.backend = std::make_shared<LiveClaudeToolsBackend>(api, *accounts, *threads),
                        .notifications = notifications,
                        .announcer = announcer});
            },
        },
        parent);
}

} // namespace quorell
