#pragma once

#include "base/ref/Required.h"
#include "viewmodels/tasks/TasksPageInputs.h"
#include "viewmodels/tasks/TasksViewModel.h"

#include <QtCore/QString>

#include <functional>

class QWidget;

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;
class APIClient;
class NotificationBus;
class TaskOpenRequests;
class TaskSortPreference;
class TasksView;
enum class AnalyticsEntryPoint;

// What every tasks page reaches: the list's live services, the client its
// mention stores ask, the app's bus, open requests and shared sort, analytics,
// announcements and the app's link handling. Made inside one account's
// content, for accountId.
struct TasksPageServices
{
    TasksViewModel::LiveServices tasks;
    APIClient &api;
    QString accountId;
    NotificationBus &bus;
    TaskOpenRequests &openRequests;
    TaskSortPreference &sort;
    AnalyticsService &analytics;
    AccessibilityAnnouncer &announcer;
    std::function<void(const QString &url, AnalyticsEntryPoint entryPoint)> handleDeepLink;
};

using TasksPageMaker = Required<TasksView *(TasksPageInputs inputs, QWidget *parent)>;

// A tasks page for the content's user. Both layouts host it: a wyrle's
// tasks and "On me".
TasksPageMaker tasksPageMaker(TasksPageServices services);

} // namespace quorell
