#pragma once

#include "app/lifecycle/AppLifecycleActionExecutor.h"
#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"

namespace quorell {

class AppLifecycleCollaborators;
class Clock;

// The lifecycle actions as the app runs them on its long-lived objects, and
// what they keep between runs: the pending provider-model refresh. Made once
// by the composition root; the tasks it starts end with it. Main thread only.
class AppLifecycleLiveActions
{
public:
    AppLifecycleLiveActions(AppLifecycleCollaborators &collaborators, Clock &clock);
    AppLifecycleLiveActions(const AppLifecycleLiveActions &) = delete;
    AppLifecycleLiveActions &operator=(const AppLifecycleLiveActions &) = delete;

    // A fresh executor over the collaborators; it must not outlive this object.
    AppLifecycleActionExecutor executor();

private:
    void refreshProviderModels();
    void refreshActivityBadge();
    void reconcileStreamingSessions();
    void clearApplicationBadge();
    void reportPushPresenceForeground();
    void reconcileAssets(const QString &firebaseSessionID);

    AppLifecycleCollaborators &m_collaborators;
    Clock &m_clock;
    TaskHandle m_pendingProviderRefresh;
    TaskGroup m_tasks;
};

} // namespace quorell
