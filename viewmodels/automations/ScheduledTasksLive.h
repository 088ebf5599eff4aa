#pragma once

#include "viewmodels/automations/ScheduledTasksModel.h"

#include <memory>

namespace quorell {

class APIClient;
class ScheduledTaskService;

// The automations list's work against the backend: its loads and changes
// through a scheduled-task service, and re-authorize through the endpoint.
// Each call keeps the service alive until it ends, so a change outlives
// the page that started it.
namespace automationslive {

struct Sources
{
    std::shared_ptr<ScheduledTaskService> service;
    // The client the service sends through, for re-authorize.
    APIClient &api;
    std::function<std::optional<QString>()> currentUserId;
    std::function<quint64()> signInEpoch;
    AnalyticsService &analytics;
    AutomationChanges &changes;
};

ScheduledTasksModel::Dependencies listDependencies(Sources sources);

} // namespace automationslive

} // namespace quorell
