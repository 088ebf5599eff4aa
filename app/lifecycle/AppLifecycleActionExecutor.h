#pragma once

#include "app/lifecycle/AppLifecyclePlanner.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

namespace quorell {

// One callable per lifecycle action, in the order of the action kinds; each
// returns at once and leaves longer work to tasks it starts. The callables
// capture what they act on. Unset ones do nothing. Main thread only.
struct AppLifecycleActionExecutor
{
    std::function<void()> refreshProviderModels = {};
    std::function<void()> requestRemotePushRegistration = {};
    std::function<void()> startActivityBadgePolling = {};
    std::function<void()> refreshActivityBadge = {};
    std::function<void()> stopActivityBadgePolling = {};
    std::function<void()> syncLocalAgentWithAuth = {};
    std::function<void()> reconcileStreamingSessions = {};
    std::function<void()> clearApplicationBadge = {};
    std::function<void()> reportPushPresenceForeground = {};
    std::function<void()> reportPushPresenceBackground = {};
    std::function<void()> noteAppLeftForeground = {};
    std::function<void(const QString &firebaseSessionID)> reconcileAssets = {};

    // Calls the callable of each action, first to last; reconcileAssets gets
    // its action's session id.
    void execute(const QList<AppLifecyclePlanner::Action> &actions) const;
};

} // namespace quorell
