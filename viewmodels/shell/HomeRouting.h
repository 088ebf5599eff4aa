#pragma once

#include "base/async/TaskHandle.h"
#include "services/appstate/AppState.h"

#include <optional>

namespace quorell {

class HomeController;
enum class AnalyticsEntryPoint;
struct DeepLinkTarget;
struct DidDeleteThread;
struct DidDeleteWyrle;

// Turns what comes from outside the current screen into navigation and
// reloads: the app state's pending link (once the start-up load is done),
// its wyrle requests, and the notifications about wyrles, threads, agents,
// AI connections and saved documents. Keeps the running link actions, one
// of each kind, and cancels them at every new link. A part of HomeController.
class HomeRouting final
{
public:
    explicit HomeRouting(HomeController &home);

    // Starts following the app state and the notification bus.
    void observe();
    // Routes the pending link; it leaves the app state only when consumed.
    void routePendingDeepLink();
    bool routeDeepLink(const DeepLinkTarget &target, AnalyticsEntryPoint entryPoint);
    void cancelEditProviderKeyTask();
    void openRequestedWyrle(const AppState::WyrleNavigationRequest &request);

    const TaskHandle &assetDeepLinkTask() const { return m_assetDeepLinkTask; }
    const TaskHandle &agentDeepLinkTask() const { return m_agentDeepLinkTask; }
    const TaskHandle &editProviderKeyTask() const { return m_editProviderKeyTask; }

private:
    // A deletion posted for another account, or with nobody signed in, is
    // none of this session's business.
    bool concernsThisAccount(const QString &firebaseUserId) const;
    void wyrleDeleted(const DidDeleteWyrle &notification);
    void threadDeleted(const DidDeleteThread &notification);

    HomeController &m_home;
    TaskHandle m_assetDeepLinkTask;
    TaskHandle m_agentDeepLinkTask;
    TaskHandle m_editProviderKeyTask;
};

} // namespace quorell
