#pragma once

#include "base/async/TaskGroup.h"
#include "base/ref/OptionalRef.h"

#include <QtCore/QByteArray>
#include <QtCore/QLatin1StringView>
#include <QtCore/QObject>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>

namespace quorell {

class CancellationToken;
class HelperAppLauncher;
class Clock;
class PlaceStore;
class QuitCoordinator;
class RemotePushChannel;

// The application's answers to the platform: push tokens and remote
// notifications passed on, the Claude helper started after launch, whether a
// quit may happen now or must first send the place changes and the
// composers' drafts and tell the helper this process launched to quit, and
// whether the program outlives its last window. Scene phases are not its
// business. Made once by the composition root; main thread only.
class AppDelegate final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        Clock &clock;
        // The process's environment, read for the test-host key.
        QProcessEnvironment environment;
        RemotePushChannel &push;
        // The signed-in account's place, read at each quit; none while
        // signed out.
        const OptionalRef<PlaceStore> &place;
        // A composer's text waits to be written to the server, or is being
        // written.
        std::function<bool()> hasUnsentDrafts;
        // Writes the drafts' unsent text and waits for its answers.
        std::function<QCoro::Task<void>()> sendUnsentDrafts;
        HelperAppLauncher &helper;
        // The user has switched local tools on for this machine.
        std::function<bool()> isLocalToolsEnabled;
        // The local agent's relay is wanted for the signed-in account.
        std::function<bool()> isRelayWantedForCurrentUser;
        // The push service takes the desktop notifications' callbacks.
        std::function<void()> installNotificationCenterDelegate;
        // The push service takes the platform's push token.
        std::function<void(const QByteArray &)> handleAPNsToken;
        // Refreshes what a remote notification's payload names.
        std::function<void(const QVariantMap &)> handleRemotePushPayload;
    };

    // Whether a quit may go ahead; never a refusal.
    enum class TerminateReply { now = 1, later = 2 };

    // Under a test host the helper is not launched.
    static constexpr QLatin1StringView testHostKey{"XCTestConfigurationFilePath"};
    // Every wait of a deferred quit ends by these limits: a quit never waits
    // for a network time-out. The place changes and the drafts are sent
    // together, within the one limit.
    static constexpr std::chrono::milliseconds unsentChangesLimit{2000};
    static constexpr std::chrono::milliseconds helperQuitLimit{2000};

    explicit AppDelegate(Dependencies dependencies, QObject *parent = nullptr);
    // A deferred quit still running ends without a reply.
    ~AppDelegate() override;

    // Before anything else of launch: the push service gets the notifications.
    void applicationWillFinishLaunching();
    // Once launch is done: starts the helper in a task of its own, except
    // under a test host.
    void applicationDidFinishLaunching();
    // A quit request. `now` when no place change or draft is unsent and no
    // helper of ours runs; otherwise `later`, and a task sends the place
    // changes and the drafts (at most unsentChangesLimit), then asks the
    // helper to quit (at most helperQuitLimit), then replies to the sender.
    // What counts is taken now; changes while the task runs do not.
    TerminateReply applicationShouldTerminate(QuitCoordinator &sender);
    // The program stays in the tray while local tools are on or the relay
    // is wanted for the signed-in account.
    bool applicationShouldTerminateAfterLastWindowClosed() const;

private:
    void didRegisterForRemoteNotifications(const QByteArray &token);
    void didFailToRegisterForRemoteNotifications(const QString &description);
    void didReceiveRemoteNotification(const QVariantMap &userInfo);
    // What a deferred quit does first, as the request found it.
    struct QuitWork
    {
        bool flushPlace = false;
        bool sendDrafts = false;
        bool quitHelper = false;
    };
    QCoro::Task<void> finishBeforeQuit(QuitWork work, CancellationToken token);
    // The place changes and the drafts, sent side by side.
    QCoro::Task<void> sendUnsentChanges(QuitWork work, CancellationToken token);

    Dependencies m_deps;
    TaskGroup m_tasks;
};

} // namespace quorell
