// What a thread's screens reach: the thread screen, the draft thread, the
// proposal cards and composer, and the composers' upload.
#include "app/root/RootScreens.h"

#include "api/client/APIError.h"
#include "api/tasks/TaskMentionsAPI.h"
#include "app/ChatViewModelFactory.h"
#include "app/root/RootObjects.h"
#include "services/account/BackendUser.h"
#include "services/account/SignedInObject.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/assets/WyrleSendApps.h"
#include "services/changefeed/ChangeFeedLive.h"
#include "services/notifications/PushNotificationService.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/threads/ThreadService.h"
#include "services/upload/UploadService.h"
#include "services/workspace/WorkspaceStore.h"
#include "services/wyrles/WyrleCollaborationService.h"
#include "ui/message/MessageBubbleServices.h"
#include "ui/message/NotificationAskLine.h"

#include <QtCore/QUuid>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>
#include <stdexcept>

namespace quorell {

namespace {

// A thread's participants through the signed-in account's thread service;
// fails while nobody is signed in.
QCoro::Task<QList<ThreadParticipant>> accountThreadParticipants(OptionalRef<ThreadService> threads, QString threadId,
    bool force, CancellationToken token)
{
    // The function is a coroutine, so this throw does not leave the call itself. The exception is
    // kept in the returned task and comes out where that task is awaited, which gives callers one
    // error path for a signed-out call and for a failed request.
    if (!threads)
        throw std::runtime_error("nobody is signed in");
    // The parameters are taken by value because the coroutine may still be suspended after the
    // caller's locals are gone. Reference parameters for the thread id or the token could then
    // point at nothing.
    co_return co_await threads->listParticipants(std::move(threadId), force, std::move(token));
}

// A file uploaded through the signed-in account's upload service; refused
// like an upload whose user is no longer signed in while nobody is.
QCoro::Task<FileAttachmentDetail> accountUpload(OptionalRef<UploadService> uploads, QByteArray data, QString fileName,
    QString mimeType, QString firebaseUserId, CancellationToken token)
{
    // An APIError here, where accountThreadParticipants throws a plain runtime_error: code that
    // sorts upload failures by their API kind gets a kind it can match for a signed-out upload
    // too.
    if (!uploads)
        throw APIError(apierror::NoAuthToken{});
    co_return co_await uploads->uploadFile(std::move(data), std::move(fileName), std::move(mimeType),
        std::move(firebaseUserId), std::move(token));
}

// The wyrle's connected apps into the signed-in account's cache; signed out
// there is none to load into.
QCoro::Task<void> loadSignedInSendApps(OptionalRef<WyrleSendApps> apps, QString wyrleId)
{
    // With no cache the task simply finishes, so whoever awaits it gets neither an error nor a
    // sign that nothing was loaded.
    if (apps)
        co_await apps->load(std::move(wyrleId));
}

} // namespace

// Call this while an account is signed in: accountReadiness, accountSharedProposals and
// accountBackendUser are dereferenced while the struct is built. The callbacks that capture this
// read their slot again at each call and so follow a sign-out or a change of account, while the
// dereferenced services stay those of the account present now.
ThreadScreenServices RootScreens::threadScreenServices()
{
    return {
        .makeViewModel =
            [this](const Thread &thread, const Wyrle &wyrle, const QList<Role> &roles) {
                // The factory is looked up at each call. A null view model means that nobody is
                // signed in, and the caller has to check for it.
                const OptionalRef<ChatViewModelFactory> factory = session.accountChatViewModels;
                return factory ? factory->make(thread, wyrle, roles) : nullptr;
            },
        .registerOpenThread =
            [this](const QString &threadId, ChangeFeedClient::Reload reload) {
                return session.changeFeed.registerOpenThread(threadId, std::move(reload));
            },
        .unregisterOpenThread = [this](const QUuid &token) { session.changeFeed.unregisterOpenThread(token); },
        .loadMembers =
            [this](QString wyrleId, bool force, CancellationToken token) {
                return callSignedIn(session.accountCollaboration, &WyrleCollaborationService::members,
                    std::move(wyrleId), force, std::move(token));
            },
        .listParticipants =
            [this](QString threadId, bool force, CancellationToken token) {
                return accountThreadParticipants(session.accountThreads, std::move(threadId), force, std::move(token));
            },
        .invalidateParticipants =
            [this](const QString &threadId) {
                // Signed out there is no participant cache to drop, so the call does nothing.
                if (const OptionalRef<ThreadService> threads = session.accountThreads)
                    threads->invalidateParticipants(threadId);
            },
        .handledDeletedThreadIds = session.handledDeletedThreadIds,
        .audioCapture = session.threadAudioCapture,
        .temporaryFolder = platform.folders.temporary,
        .accountThreads = [this] { return session.accountThreads; },
        .accountBubbles = [this]() -> OptionalRef<const MessageBubbleServices> { return session.accountBubbles; },
        .notificationAskLine = [this](QWidget *parent) -> QWidget * {
            return new NotificationAskLine({.push = session.push,
                                               .defaults = *platform.userDefaults,
                                               .clock = platform.clock,
                                               .entryPoint = AnalyticsEntryPoint::inlineContent},
                parent);
        },
        .createTasksFromSource =
            [this](QString threadId, CreateTasksFromSourceRequest request, std::optional<QString> accountId) {
                // This goes out through the session-wide client, which asks who is signed in, and
                // not through the client that makeAccountObjects builds for one account.
                return TaskMentionsAPI::createTasksFromThread(std::move(threadId), std::move(request),
                    std::move(accountId), session.api);
            },
        .loadConnectedApps =
            [this](QString wyrleId) { return loadSignedInSendApps(session.accountSendApps, std::move(wyrleId)); },
        .makeChoices = agentModelChoicesMaker(),
        .agentSendsBlocked = [&readiness = *session.accountReadiness] { return readiness.agentSendsBlocked(); },
        .draftSync = session.accountDrafts,
        .uploadFile = accountUploadFile(),
        .proposals = *session.accountSharedProposals,
        .backendUser = *session.accountBackendUser,
        .makeProposalCard = proposalCardMaker(),
    };
}

// The draft pane binds most of its account services at once, so each dereferenced slot must be
// filled here and the account id is the one of this moment. Threads and bubbles are handed over as
// functions instead and are read from their slots when the pane asks.
DraftThreadPaneServices RootScreens::draftThreadPaneServices()
{
    return {.clock = platform.clock,
        .defaults = *platform.userDefaults,
        .analytics = platform.analytics,
        .notifications = platform.notifications,
        .collaboration = *session.accountCollaboration,
        .chat = *session.accountChat,
        .streaming = *session.accountStreaming,
        .drafts = *session.accountDrafts,
        .appState = chats.appState,
        .announcer = platform.announcer,
        .journeys = platform.journeys,
        .accountThreads = [this] { return session.accountThreads; },
        .agentSendsBlocked = [&readiness = *session.accountReadiness] { return readiness.agentSendsBlocked(); },
        .accountBubbles = [this]() -> OptionalRef<const MessageBubbleServices> { return session.accountBubbles; },
        .makeChoices = agentModelChoicesMaker(),
        .uploadFile = accountUploadFile(),
        .accountId = contentAccountId()};
}

std::function<QWidget *(const QString &proposalId, QWidget *parent)> RootScreens::proposalCardMaker()
{
    // The card services are built once, as the maker is made, and the closure keeps them. Each
    // card from the same maker therefore works for the same account, even if it is made much
    // later; a new account needs a new maker.
    return [services = sharedProposalCardServices()](const QString &proposalId, QWidget *parent) -> QWidget * {
        return new SharedProposalCardView(services, proposalId, parent);
    };
}

// The proposals, the collaboration service and the backend user are dereferenced here, so the
// composer needs a signed-in account from the start and stays with that account.
ProposalComposerServices RootScreens::proposalComposerServices()
{
    return {.proposals = *session.accountSharedProposals,
        .collaboration = *session.accountCollaboration,
        .analytics = platform.analytics,
        .appState = chats.appState,
        .backendUser = *session.accountBackendUser,
        .accountId = contentAccountId(),
        .announcer = platform.announcer};
}

SharedProposalCardView::Services RootScreens::sharedProposalCardServices()
{
    // The namespace is spelled out because this member has the same name as the free function.
    // Inside the class the plain name finds the member first and lookup stops there, so the call
    // would not reach the free function.
    return quorell::sharedProposalCardServices({.proposals = *session.accountSharedProposals,
        .analytics = platform.analytics,
        .announcer = platform.announcer,
        .notifications = platform.notifications,
        .clock = platform.clock,
        .accountId = contentAccountId(),
        .backendUser = *session.accountBackendUser,
        .workspace = *session.accountWorkspace,
        .appState = chats.appState,
        .roles = *session.accountRoles});
}

ComposerUploads::UploadFile RootScreens::accountUploadFile()
{
    // The upload slot is read when a file is sent, not when the composer is built. A composer that
    // is still open after a sign-out thus gets the NoAuthToken refusal from accountUpload. The
    // user id comes from the composer with each file and is passed on unchanged.
    return
        [this](QByteArray data, QString fileName, QString mimeType, QString firebaseUserId, CancellationToken token) {
            return accountUpload(session.accountUploads, std::move(data), std::move(fileName), std::move(mimeType),
                std::move(firebaseUserId), std::move(token));
        };
}

} // namespace quorell
