#pragma once

#include "app/lifecycle/AppLifecycleActionExecutor.h"
#include "platform/session/ScenePhase.h"

#include <QtCore/QString>
#include <QtCore/Qt>

#include <functional>
#include <optional>

class QDateTime;

namespace quorell {

class Clock;

// The scene phase of the application's state: hidden and suspended count as
// out of sight.
ScenePhase scenePhaseOf(Qt::ApplicationState state);

// What the main window's root does when the app learns of launch, a session
// change, the account key's verification, workspace readiness or a
// scene-phase change: it hands each event to the lifecycle planner, runs its
// actions, and starts the few small tasks of its own. It keeps whether the
// deferred launch step ran for the current session, and the scene phase.
// Main thread only.
class AppRootReactions final
{
public:
    struct Dependencies
    {
        std::function<std::optional<QString>()> firebaseSessionID;
        std::function<bool()> isAuthenticated;
        std::function<bool()> isWorkspaceReady;
        std::function<bool()> isKeyVerified;
        std::function<void(const std::optional<QString> &sessionId)> handleFirebaseSessionChange;
        std::function<void(ScenePhase oldPhase, ScenePhase newPhase, const QDateTime &at)> noteScenePhaseChange;
        // Each starts a task and returns at once.
        std::function<void()> flushDrafts;
        std::function<void()> renewSlackAnswersIfDue;
        // Only the first call acts.
        std::function<void()> installChangeFeedEligibilityMonitor;
        // A fresh executor of the live actions.
        std::function<AppLifecycleActionExecutor()> executor;
        Clock &clock;
        ScenePhase scenePhase;
    };

    explicit AppRootReactions(Dependencies dependencies);

    // The root came on screen.
    void rootAppeared();
    // The sign-in service adopted another session, or none.
    void firebaseSessionChanged();
    // The app state's key verification status was written.
    void keyVerificationChanged();
    void workspaceReadinessChanged();
    void scenePhaseChanged(ScenePhase phase);

    ScenePhase scenePhase() const { return m_scenePhase; }
    bool hasRunDeferredLaunchEnrichment() const { return m_hasRunDeferredLaunchEnrichment; }

private:
    void execute(const QList<AppLifecyclePlanner::Action> &actions) const;
    void runDeferredLaunchEnrichmentIfReady();

    Dependencies m_dependencies;
    ScenePhase m_scenePhase;
    // Key changes are reacted to when the status turns verified, not at
    // every write of the same status.
    bool m_isKeyVerified;
    bool m_hasRunDeferredLaunchEnrichment = false;
};

} // namespace quorell
