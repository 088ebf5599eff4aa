/*
 * Makes the objects that run one account's chat turns and hands them to the session, which owns
 * them. The order of the make calls is also the teardown rule, since what is made later goes
 * earlier. The manager and the send queue are also exposed in the root's account slots, where the
 * rest of the app reaches them. The collaborators and the queue depend on each other's side, so
 * the queue is set on the collaborators once it exists.
 */
#include "app/root/AccountStreaming.h"

#include "api/client/AppEnvironment.h"
#include "app/root/RootObjects.h"
#include "services/account/AccountSession.h"
#include "services/account/BackendUser.h"
#include "services/auth/AuthService.h"
#include "services/notifications/LocalNotificationSource.h"
#include "services/providers/ProviderReadinessStore.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/LiveTurnBackend.h"
#include "services/streaming/SendQueue.h"
#include "services/workspace/WorkspaceEventService.h"

#include <QtGui/QGuiApplication>

#include <utility>

namespace quorell {

namespace {

// Ends the manager's turns as its session ends; made after the send queue,
// so it goes before it.
class StreamingSessionsEnd final
{
public:
    explicit StreamingSessionsEnd(ChatStreamingManager &streaming)
        : m_streaming(streaming)
    {
    }
    // A copy would end the turns a second time when destroyed, so copying is ruled out.
    StreamingSessionsEnd(const StreamingSessionsEnd &) = delete;
    StreamingSessionsEnd &operator=(const StreamingSessionsEnd &) = delete;
    ~StreamingSessionsEnd() { m_streaming.endSessions(); }

private:
    ChatStreamingManager &m_streaming;
};

} // namespace

// Everything in inputs is held by reference in the objects made here, so those services must
// outlive the session's streaming objects.
AccountStreaming makeAccountStreaming(AccountSession &session, AccountStreamingInputs inputs, RootObjects &root)
{
    APIClient &api = inputs.api;
    ChatService &chat = inputs.chat;
    // A reference to the person itself, not to the inputs parameter, so the lambda that captures
    // it below still works after this function returns.
    const BackendUser &backendUser = inputs.backendUser;
    RootPlatform &platform = root.platform;
    RootSession &account = root.session;
    RootChat &chats = root.chats;
    // Requests go out as the session's user, through its client, which
    // refuses them once another user signed in before the session ended.
    const QString accountId = session.userId();

    // Taken before the send queue exists, because the backend and the manager need these parts
    // first and the queue needs the manager.
    const StreamingCollaborators collaborators = chats.streamingCollaborators.parts();
    // Made before the manager, which takes its parts, and therefore still there while the manager
    // is torn down.
    LiveTurnBackend &backend = session.make<LiveTurnBackend>(chat, api, platform.clock, collaborators.start, accountId);
    ChatStreamingManager &streaming = session.make<ChatStreamingManager>(ChatStreamingManager::liveDependencies(
        {
            .chat = chat,
            .api = api,
            .clock = platform.clock,
            .collaborators = collaborators,
            .backend = backend.parts(),
            .runner =
                {
                    .chat = chat,
                    .api = api,
                    .encryption = account.encryption,
                    .sharedSession = platform.transport,
                    .info = *platform.info,
                    .clock = platform.clock,
                    .journeys = platform.journeys,
                    .userId = accountId,
                    .idToken =
                        [&platform](QString uid) { return AuthService::idToken(platform.identity, std::move(uid)); },
                },
            .userId = accountId,
            .backendUser = backendUser,
        },
        platform.analytics,
        {
            .clock = platform.clock,
            .appEnvironment = [&platform] { return currentAppEnvironment(*platform.info); },
            .deviceAhead = [&serverClock = account.serverClock] { return serverClock.deviceAhead(); },
            .userId = accountId,
            .recordEvidenceFromMessages =
                [&platform, &backendUser](const QList<ChatMessage> &messages,
                    const std::optional<QString> &firebaseUserID, const QDateTime &now) {
                    // The backend user's id is read when evidence is recorded, while the Firebase
                    // id comes from the caller.
                    ProviderReadinessStore::recordEvidenceFromMessages(platform.notifications, messages,
                        backendUser.id(), firebaseUserID, now);
                },
            .journeys = platform.journeys,
        }));
    session.expose(account.accountStreaming, streaming);

    // The event service is captured through the reference in inputs, so the lambda holds the
    // service and not the parameter, which is gone after the return.
    SendQueue &sendQueue = session.make<SendQueue>(SendQueue::Dependencies{
        .manager = streaming,
        .sendVoiceEvent =
            [&events = inputs.workspaceEvents](QString threadId, QString audioFileId, QString firebaseUserID) {
                return events.sendVoiceEvent(threadId, audioFileId, firebaseUserID);
            },
    });
    session.expose(account.accountSendQueue, sendQueue);
    // Closes the loop left open above: from here on the collaborators can reach the queue.
    chats.streamingCollaborators.setSendQueue(sendQueue);
    // Its place is what matters. Made after the queue and the manager, it ends the turns while
    // both still exist. The notification source comes later still, so it is already gone when the
    // turns are ended.
    session.make<StreamingSessionsEnd>(streaming);

    // The desktop has no remote push: the turns' completions and approvals
    // are delivered to the notification centre from here.
    session.make<LocalNotificationSource>(LocalNotificationSource::Dependencies{
        .streaming = streaming,
        .center = account.notificationCenter,
        .appState = chats.appState,
        .notifications = platform.notifications,
        .activity = platform.activity,
        .applicationIsActive = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; },
    });
    // Both references point at objects the session owns and are valid no longer than it is.
    return {streaming, sendQueue};
}

} // namespace quorell
