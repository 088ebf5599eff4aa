#pragma once

#include <QtCore/QString>

#include <functional>

class QWidget;

namespace quorell {

class APIClient;
class AccessibilityAnnouncer;
class AnalyticsService;
class AppState;
class AutomationChanges;
class Clock;
class SignedInAccount;

// What a wyrle's automations page and the detail it opens reach.
struct ScheduledTasksPageServices
{
    APIClient &api;
    const SignedInAccount &signedIn;
    const AppState &appState;
    AnalyticsService &analytics;
    AutomationChanges &changes;
    AccessibilityAnnouncer &announcer;
    Clock &clock;
};

// A wyrle's automations page, its changes sent for whoever is signed in.
// Both layouts host it.
std::function<QWidget *(const QString &wyrleId, QWidget *parent)> scheduledTasksPageMaker(
    ScheduledTasksPageServices services);

} // namespace quorell
