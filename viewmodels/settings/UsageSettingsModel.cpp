/*
 * Ties the loading of usage and budgets to the pane's visibility. shown() starts the usage job
 * and, on the Budgets tab, the budgets job; selectTab() starts or ends the latter, and hidden()
 * cancels both. Calls to shown() and hidden() should therefore come in pairs.
 */
#include "viewmodels/settings/UsageSettingsModel.h"

#include "base/async/GuardedAwait.h"
#include "models/workspace/WorkspaceTab.h"
#include "services/analytics/AnalyticsService.h"

#include <QtCore/QPointer>

namespace quorell {

UsageSettingsModel::UsageSettingsModel(Dependencies dependencies, Tab startingTab, QObject *parent)
    : QObject(parent)
    , m_analytics(dependencies.analytics)
    , m_usage(std::move(dependencies.usage))
    , m_budgets(std::move(dependencies.budgets))
    , m_selectedTab(startingTab)
{
}

UsageSettingsModel::~UsageSettingsModel()
{
    m_tabJob.cancel();
    m_usageJob.cancel();
}

UsageSettingsModel::Tab UsageSettingsModel::startingTab(const std::optional<WorkspaceTabType> &request)
{
    return request && *request == WorkspaceTabType::budget() ? Tab::budgets : Tab::usage;
}

void UsageSettingsModel::shown()
{
    // A second call without hidden() between neither loads again nor logs a second view.
    if (m_shown)
        return;
    m_shown = true;
    startTabJob();
    m_usageJob = startTaskNow([this](CancellationToken token) -> QCoro::Task<void> {
        const QPointer<UsageSettingsModel> self(this);
        co_await guarded(self, m_usage.load());
        // A pane hidden during the load is not reported. A failed load is, because load() keeps
        // the failure in its error field and returns normally.
        if (token.isCancelled())
            co_return;
        m_analytics.trackScreenView(QStringLiteral("UsageSettingsView"), QStringLiteral("UsageSettingsView"));
        m_analytics.logEvent(QStringLiteral("usage_view"), {{QStringLiteral("provider"), QStringLiteral("all")}}, true);
    });
}

void UsageSettingsModel::hidden()
{
    m_shown = false;
    m_tabJob.cancel();
    m_usageJob.cancel();
}

void UsageSettingsModel::selectTab(Tab tab)
{
    if (!m_notifier.assign(m_selectedTab, tab, Field::selectedTab))
        return;
    if (m_shown)
        startTabJob();
}

void UsageSettingsModel::startTabJob()
{
    // Cancelled before the tab is checked, so leaving Budgets also ends its load.
    m_tabJob.cancel();
    if (m_selectedTab != Tab::budgets)
        return;
    m_tabJob = startTaskNow([this](CancellationToken) -> QCoro::Task<void> {
        const QPointer<UsageSettingsModel> self(this);
        co_await guarded(self, m_budgets.load());
    });
}

} // namespace quorell
