#pragma once

#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "viewmodels/settings/BudgetsModel.h"
#include "viewmodels/settings/UsageViewModel.h"

#include <QtCore/QObject>

#include <optional>

namespace quorell {

class AnalyticsService;
class WorkspaceTabType;

// The "Usage and budget" pane: a Usage tab over its own usage view model
// and a Budgets tab over its own budgets model, both made with the pane and
// kept while it lives. The usage loads once each time the pane is shown and
// is then reported as seen; the budgets load each time their tab comes
// into view. Both jobs end when the pane is hidden.
class UsageSettingsModel final : public QObject
{
    Q_OBJECT

public:
    enum class Tab { usage, budgets };
    Q_ENUM(Tab)
    enum class Field { selectedTab };
    Q_ENUM(Field)

    struct Dependencies
    {
        UsageViewModel::Dependencies usage;
        BudgetsModel::Dependencies budgets;
        AnalyticsService &analytics;
    };

    UsageSettingsModel(Dependencies dependencies, Tab startingTab, QObject *parent = nullptr);
    ~UsageSettingsModel() override;

    // Budgets for a pane opened for budgets, else usage.
    static Tab startingTab(const std::optional<WorkspaceTabType> &request);

    UsageViewModel &usage() { return m_usage; }
    BudgetsModel &budgets() { return m_budgets; }
    Tab selectedTab() const { return m_selectedTab; }

    void shown();
    void hidden();
    void selectTab(Tab tab);

Q_SIGNALS:
    void changed(UsageSettingsModel::Field field);

private:
    void startTabJob();

    AnalyticsService &m_analytics;
    UsageViewModel m_usage;
    BudgetsModel m_budgets;
    bool m_shown = false;
    TaskHandle m_tabJob;
    TaskHandle m_usageJob;

    FieldNotifier<UsageSettingsModel, Field> m_notifier{*this, &UsageSettingsModel::changed};
    Tab m_selectedTab;
};

} // namespace quorell
