#pragma once

#include "viewmodels/automations/ScheduledTasksModel.h"

#include <memory>

namespace quorell {

class ScheduledTaskService;

// The automations list's work against the backend, through a scheduled-task
// service. Each call keeps the service alive until it ends, so a change
// outlives the page that started it.
namespace automationslive {

struct Sources
{
    std::shared_ptr<ScheduledTaskService> service;
    // The user of the content the page is made in.
    QString userId;
    AnalyticsService &analytics;
    AutomationChanges &changes;
};

ScheduledTasksModel::Dependencies listDependencies(Sources sources);

} // namespace automationslive

} // namespace quorell
