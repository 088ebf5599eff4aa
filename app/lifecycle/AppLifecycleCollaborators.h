#pragma once

#include "base/async/Cancellation.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

class QDateTime;

namespace quorell {

// The long-lived objects that the lifecycle actions reach, one step each.
// The live actions decide when a step runs; each object does its own step
// and handles its own failures. Main thread only.
class AppLifecycleCollaborators
{
public:
    virtual ~AppLifecycleCollaborators() = default;

    // Provider accounts: reloads the user's accounts and refreshes each one.
    virtual QCoro::Task<void> refreshAllProviderAccounts(CancellationToken token) = 0;

    // Push notifications.
    // Asks for permission where the status and prompt call for it, then
    // registers for remote pushes.
    virtual void pushRequestPermissionAndRegister(bool prompt) = 0;
    virtual void pushNoteAppReturned(const QDateTime &now) = 0;
    virtual void pushSetForegroundPresence(bool foreground) = 0;
    // Stops reporting foreground presence and reports background presence
    // for whoever is signed in, in a task of its own.
    virtual void pushReportBackgroundPresence() = 0;
    // Remembers when the app first left the foreground and marks it away.
    virtual void pushNoteAppLeftForeground() = 0;

    // Activity badge.
    virtual void activityBadgeStartPolling() = 0;
    // One unforced refresh pass.
    virtual QCoro::Task<void> activityBadgePerformRefresh() = 0;
    // No longer wants polling, and cancels and forgets the polling task.
    virtual void activityBadgeStopPolling() = 0;

    // Local agent: brings its account binding and relay in line with the
    // signed-in user, once, 0.4 s after the last of a burst of calls (the
    // agent's own debounce, which its sign-out reset drops).
    virtual void localAgentScheduleSync() = 0;

    // Starts reconciling every streaming session with the server; returns at once.
    virtual void streamingReconcileAllSessions() = 0;
    virtual QCoro::Task<bool> workspaceRefreshBootstrap(CancellationToken token) = 0;

    // Sets the application's badge label to none.
    virtual void clearApplicationBadge() = 0;

    // Asset reconciliation, one coordinator for automation assets and one for
    // resealing the default wyrle, both the signed-in account's.
    virtual void automationAssetsReconcile(const QString &firebaseSessionID) = 0;
    virtual void defaultWyrleResealReconcile(const QString &firebaseSessionID) = 0;
};

} // namespace quorell
