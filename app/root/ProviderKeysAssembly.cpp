/*
 * Builds the AI connections page and the makers of the three sheets it opens: adding a connection,
 * editing one, and the account sheet. The page pulls the ordered wyrles through one closure and is
 * told through another when to pull again. The edit sheets share one form manager, whose lifetime
 * is tied to the closure that makes them.
 */
#include "app/root/ProviderKeysAssembly.h"

#include "localagent/service/LocalAgentService.h"
#include "services/place/PlaceStore.h"
#include "services/place/WyrleOrder.h"
#include "services/workspace/WorkspaceStore.h"
#include "services/analytics/AnalyticsService.h"
#include "services/provideraccounts/SignedInProviderAccounts.h"
#include "services/provideraccounts/ProviderKeyFormManager.h"
#include "ui/aiconnections/AddProviderKeySheetDialog.h"
#include "ui/aiconnections/ClaudeAccountSheet.h"
#include "ui/aiconnections/EditProviderKeySheet.h"
#include "ui/aiconnections/ProviderKeysView.h"

#include <QtWidgets/QDialog>

namespace quorell {

QWidget *makeProviderKeysPage(const ProviderKeysPageServices &s, QWidget *parent)
{
    LocalAgentService &agent = s.localAgent;
    const MakeAddProviderKeySheet makeContent = s.makeAddSheetContent;
    // One form manager for the page's edit sheets, kept by their maker.
    auto formManager = std::make_shared<ProviderKeyFormManager>(s.accounts.slot());
    // Holds a plain reference to the form manager, so this struct is usable only while some
    // shared_ptr keeps the manager alive.
    const EditProviderKeySheetServices edit{.manager = *formManager,
        .analytics = s.analytics,
        .setupAnalytics = s.analytics,
        .clipboard = s.clipboard,
        .announcer = s.announcer,
        .clock = s.clock,
        .status = {.accounts = s.accounts, .localTransport = s.localProviderProbe, .clock = s.clock}};
    const ClaudeAccountSheetServices claude{.makeConnection = [make = s.claude.makeConnection](
                                                                  const QString &accountId) { return make(accountId); },
        .section = s.claude.section,
        .status = edit.status};
    return new ProviderKeysView(
        {
            .model =
                {
                    .accounts = s.accounts,
                    .wyrleApps = s.wyrleApps,
                    .analytics = s.analytics,
                    .setupAnalytics = s.analytics,
                    .clock = s.clock,
                    .account = s.account,
                    .hasClaudeAccountBoundHere =
                        [&agent](const QList<ProviderAccount> &accounts) {
                            return agent.hasClaudeAccountBoundToThisMac(accounts);
                        },
                    .clearRelayWanted = [&agent] { agent.clearRelayWanted(); },
                },
            .orderedWyrles =
                [&workspace = s.workspace, &place = s.place] {
                    // Presence is checked at each call: without a workspace the list is empty, and
                    // without a place store the wyrles are sorted by an empty order.
                    return sortWyrlesByOrder(workspace ? workspace->wyrles() : QList<Wyrle>(),
                        place ? place->wyrleOrder() : QStringList());
                },
            .observeWyrles =
                [&workspace = s.workspace, &place = s.place](const QObject *context, std::function<void()> onChange) {
                    // Connections are bound to the caller's context object and end with it. If
                    // neither store is present, nothing is connected and onChange is not called.
                    if (workspace)
                        QObject::connect(workspace.pointer(), &WorkspaceStore::changed, context,
                            [onChange](WorkspaceStore::Field field) {
                                // Only a change to the list itself matters here; other workspace
                                // fields would cause needless refreshes.
                                if (field == WorkspaceStore::Field::wyrles)
                                    onChange();
                            });
                    // No field is checked, so each change of the place store leads to a refresh,
                    // whether or not it touches the order. Qt lets onChange take fewer arguments
                    // than the signal carries.
                    if (place)
                        QObject::connect(place.pointer(), &PlaceStore::changed, context, onChange);
                },
            .notifications = s.notifications,
            .status = {.accounts = s.accounts, .localTransport = s.localProviderProbe, .clock = s.clock},
            .makeAddSheet =
                [makeContent](AddProviderKeySheetArguments arguments, QWidget *over) {
                    return makeAddProviderKeySheetDialog(makeContent, std::move(arguments), over);
                },
            .makeEditSheet = [edit, formManager](const ProviderAccount &account, std::function<void()> onComplete,
                                 QWidget *over) -> QDialog * {
                // The closure captures formManager without naming it in its body: that copy keeps
                // alive the manager edit refers to after makeProviderKeysPage has returned.
                // Removing the seemingly idle capture would leave the reference dangling.
                return new EditProviderKeySheet(account, std::move(onComplete), edit, over);
            },
            .makeClaudeSheet = [claude](const ProviderAccount &account, QWidget *over) -> QDialog * {
                return new ClaudeAccountSheet(account, claude, over);
            },
            .onProviderKeyAdded = s.onProviderKeyAdded,
        },
        parent);
}

} // namespace quorell
