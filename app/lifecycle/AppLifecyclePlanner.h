#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <variant>

namespace quorell {

// Turns one lifecycle event (the root view appearing, a session change, a
// change of the account key's verification, a scene-phase change) into the
// background work it sets off, as an ordered list of actions. Pure: it reads
// nothing and does nothing, on any thread.
class AppLifecyclePlanner
{
public:
    enum class Phase { active, inactive, background };

    struct Action
    {
        // In the order of the executor's callables.
        enum class Kind {
            refreshProviderModels,
            requestRemotePushRegistration,
            startActivityBadgePolling,
            refreshActivityBadge,
            stopActivityBadgePolling, // served by the executor, planned for no event
            syncLocalAgentWithAuth,
            reconcileStreamingSessions,
            clearApplicationBadge,
            reportPushPresenceForeground,
            reportPushPresenceBackground,
            noteAppLeftForeground,
            reconcileAssets,
        };

        Kind kind;
        // The session a reconcileAssets is for; empty for every other kind.
        QString firebaseSessionID = {};

        friend bool operator==(const Action &, const Action &) = default;
    };

    // The root view came on screen.
    struct Launch
    {
        bool isAuthenticated = false;
    };
    // The sign-in service adopted another session, or none after sign-out.
    struct SessionChanged
    {
        std::optional<QString> firebaseSessionID;
    };
    struct KeyVerificationChanged
    {
        bool isActive = false; // the scene phase is active
        std::optional<QString> firebaseSessionID;
        bool isKeyVerified = false;
    };
    struct ScenePhaseChanged
    {
        Phase phase = Phase::inactive;
        std::optional<QString> firebaseSessionID;
        bool isKeyVerified = false;
    };
    using Event = std::variant<Launch, SessionChanged, KeyVerificationChanged, ScenePhaseChanged>;

    // Signed in means that the event carries a session id.
    static QList<Action> actions(const Event &event);

    // What the app runs once per signed-in session for its deferred launch
    // step, beside the planner.
    static QList<Action> deferredLaunchActions();
};

} // namespace quorell
