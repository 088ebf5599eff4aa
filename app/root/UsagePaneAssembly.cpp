/*
 * Builds the usage settings pane over the signed-in account's data and declines other panes. One
 * model gets its data through small functions that forward to the session's usage service, its
 * provider accounts and its API client, and the view is then laid over that model.
 */
#include "app/root/SettingsPanesAssembly.h"

#include "api/budgets/BudgetsAPI.h"
#include "app/root/RootPlatform.h"
#include "app/root/RootSession.h"
#include "ui/settings/SettingsPaneView.h"
#include "ui/settings/UsageSettingsView.h"
#include "viewmodels/settings/UsageSettingsModel.h"

#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

namespace quorell {

QWidget *makeUsageSettingsPane(SettingsPane pane, const SettingsPaneArguments &arguments,
    const SettingsPanesServices &services)
{
    // Null means another pane was asked for, which keeps it apart from the empty widget below,
    // where the pane is right but has no account to read.
    if (pane != SettingsPane::usage)
        return nullptr;
    RootSession &session = services.session;
    // Made anew for each account's session, it reads that account's usage;
    // without a session it stays empty.
    const OptionalRef<UsageService> accountUsage = session.accountUsage;
    if (!accountUsage)
        return new QWidget;
    // The functions below capture these references, which bind to the services themselves and not
    // to this function's locals, so they stay usable after it returns for as long as the services
    // live.
    UsageService &usage = *accountUsage;
    SignedInProviderAccounts &accounts = session.providerAccounts;
    APIClient &api = session.api;
    // Read once, so that model and view share one zone even if the system's changes in between.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    auto *model = new UsageSettingsModel(
        {
            .usage = {.summary = [&usage](std::optional<QDateTime> start,
                                     CancellationToken token) { return usage.summary(start, {}, {}, token); },
                .entries = [&usage](int limit, int offset,
                               CancellationToken token) { return usage.entries(limit, offset, token); },
                .clock = services.platform.clock,
                .zone = zone,
                .locale = QLocale()},
            .budgets = {.listAccounts = [&accounts](CancellationToken token) { return accounts.listAccounts(token); },
                .listBudgets = [&api](CancellationToken token) { return BudgetsAPI::listBudgets(api, token); },
                .remaining = [&usage](QString provider,
                                 CancellationToken token) { return usage.remaining(provider, token); },
                .save =
                    [&api](BudgetsAPI::SaveBudgetRequest request, CancellationToken token) {
                        return BudgetsAPI::saveBudget(std::move(request), api, token);
                    }},
            .analytics = services.platform.analytics,
        },
        UsageSettingsModel::startingTab(arguments.request));
    return new UsageSettingsView(model, zone);
}

} // namespace quorell
