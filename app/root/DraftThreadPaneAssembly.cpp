/*
 * Builds the screen on which a new thread is written and ties its callbacks to the root's
 * services. The shell's pane and the member screen share one helper, which makes the view, hands
 * it a snapshot of the content model and hands it a new one when the model or its navigator
 * changes. The two differ in where the thread's people come from and in what follows a created
 * thread. Creating a thread, saving its settings and posting a message each check for an account
 * when they run, and fail with the missing-token error without one.
 */
#include "app/root/DraftThreadPaneAssembly.h"

#include "api/client/APIError.h"
#include "services/appstate/AppState.h"
#include "services/chat/ChatService.h"
#include "services/drafts/DraftSync.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamingSession.h"
#include "services/streaming/ThreadTurnSender.h"
#include "services/threads/ThreadService.h"
#include "services/wyrles/WyrleCollaborationService.h"
#include "ui/message/MessageBubbleServices.h"
#include "ui/thread/DraftWyrleChatView.h"
#include "viewmodels/shell/ShellContentModel.h"
#include "viewmodels/shell/ShellNavigator.h"
#include "viewmodels/shell/ShellPaneChoice.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include <utility>

namespace quorell {

namespace {

// A coroutine, so its strings are taken by value: they must live in its frame while the request is
// suspended. The wyrle id comes before the title here but after it in createThread; both are
// QString, so the compiler would not notice a swap.
QCoro::Task<Thread> draftPaneCreateThread(OptionalRef<ThreadService> threads, QString wyrleId, QString title,
    QString agentId, QStringList participantUserIds)
{
    // No thread service means nobody is signed in. Since this is a coroutine, the exception is
    // kept in the task and reaches the caller at its co_await, not at the call.
    if (!threads)
        throw APIError(apierror::NoAuthToken{});
    co_return co_await threads->createThread(std::move(title), std::move(wyrleId), std::move(agentId),
        std::move(participantUserIds));
}

QCoro::Task<Thread> draftPaneSaveClaude(OptionalRef<ThreadService> threads, QString threadId, ThreadClaude settings)
{
    // Same check as for creating: an account that went away after the thread was created fails the
    // save instead of dereferencing an empty reference.
    if (!threads)
        throw APIError(apierror::NoAuthToken{});
    co_return co_await threads->updateThreadClaude(std::move(threadId), std::move(settings));
}

// The chat service is held by reference across the suspension and has to outlive the task. The
// user id is checked here because, unlike the thread service, the chat service is present whether
// or not there is an account.
QCoro::Task<ChatMessage> draftPanePostMessage(ChatService &chat, QString userId, QString threadId, QString text,
    QStringList attachmentIds)
{
    if (userId.isEmpty())
        throw APIError(apierror::NoAuthToken{});
    co_return co_await chat.postUserMessage(std::move(threadId), std::move(text), std::nullopt,
        std::move(attachmentIds), std::move(userId));
}

// A complete set of inputs each time, not a difference, so the view can be given the result at any
// moment. The people are a parameter because the pane reads them from the navigator while the
// member screen keeps a fixed set.
DraftWyrleChatView::Inputs draftPaneInputs(const Wyrle &wyrle, const ShellContentModel &model,
    const QSet<QString> &participantUserIds)
{
    return {
        .wyrle = wyrle,
        .roles = model.inputs().roles,
        .isLoadingRoles = model.inputs().isLoadingRoles,
        .participantUserIds = participantUserIds,
    };
}

// The draft screen of the wyrle, following the content model's agents and
// the people participants() gives; none while nobody is signed in.
DraftWyrleChatView *draftPaneScreen(const DraftThreadPaneServices &services, const Wyrle &wyrle,
    ShellContentModel &model, std::function<QSet<QString>()> participants, DraftWyrleChatView::Callbacks callbacks,
    QWidget *parent)
{
    // The function itself may be unset, and calling an empty std::function throws, so an unset one
    // is treated like an account without bubbles.
    const OptionalRef<const MessageBubbleServices> bubbles =
        services.accountBubbles ? services.accountBubbles() : OptionalRef<const MessageBubbleServices>();
    // Decided before anything is allocated; callers pass the null on as "no screen".
    if (!bubbles)
        return nullptr;
    auto *view = new DraftWyrleChatView(draftThreadScreenServices(services, *bubbles),
        draftPaneInputs(wyrle, model, participants()), std::move(callbacks), parent);
    // Outlives this call inside the connections, so it copies the wyrle and the participants
    // function and holds just the model by reference. Calling participants() anew on each run is
    // what picks up changed people.
    const auto follow = [view, &model, wyrle, participants] {
        view->setInputs(draftPaneInputs(wyrle, model, participants()));
    };
    // The view is the connection's context, so the connection ends with it and the captured
    // pointer is not used afterwards. Changes to the model's sheet fields are skipped, as the
    // inputs take nothing but the agents and their loading flag from the model.
    QObject::connect(&model, &ShellContentModel::changed, view, [follow](ShellContentModel::Field field) {
        if (!ShellContentModel::sheetFields.contains(field))
            follow();
    });
    // Unfiltered, because the pane's people are kept by the navigator and their change is
    // announced there, not by the model. For the member screen it just sets the same people again.
    QObject::connect(&model.navigator(), &ShellNavigator::changed, view, follow);
    return view;
}

} // namespace

// The closures capture the services that s refers to, plus copies of its functions and account id,
// but not s itself. They can therefore be used after the struct is gone, as long as the services
// live.
DraftWyrleChatView::Services draftThreadScreenServices(const DraftThreadPaneServices &s,
    const MessageBubbleServices &bubbles)
{
    // A submitted draft is followed across two groups under one key: the composer's markSubmitted
    // takes a hold on it, then the submission's draftSent completes that hold or draftUnsent
    // cancels it. Both groups read the same draft generation from the app state, so their values
    // can be compared.
    return {
        .composer = {
            .defaults = s.defaults,
            .analytics = s.analytics,
            .notifications = s.notifications,
            .backendUser = bubbles.backendUser,
            .agentSendsBlocked = s.agentSendsBlocked,
            .loadMembers = [&collaboration = s.collaboration](
                               QString wyrleId) { return collaboration.members(std::move(wyrleId), false); },
            .createThread =
                [threads = s.accountThreads](QString wyrleId, QString title, QString agentId,
                    QStringList participants) {
                    // The account's service is looked up at each call, not when the screen is
                    // made, so a sign-out in between shows up as the missing-token error.
                    return draftPaneCreateThread(threads(), std::move(wyrleId), std::move(title), std::move(agentId),
                        std::move(participants));
                },
            .updateThreadClaude =
                [threads = s.accountThreads](QString threadId, ThreadClaude settings) {
                    return draftPaneSaveClaude(threads(), std::move(threadId), std::move(settings));
                },
            .postUserMessage =
                [&chat = s.chat, accountId = s.accountId](QString threadId, QString text, QStringList attachmentIds) {
                    // Here the account is the one the services were built for: the id is a copy
                    // and does not follow a later change of account.
                    return draftPanePostMessage(chat, accountId, std::move(threadId), std::move(text),
                        std::move(attachmentIds));
                },
            .sendAgentMessage = [&streaming = s.streaming](const QString &threadId, const QString &text,
                                    const QString &agentId, const QList<Role> &roles, const QStringList &attachmentIds,
                                    const std::optional<QString> &turnAttemptId) -> std::optional<ChatMessage> {
                // Starts the agent's turn through the streaming manager, while postUserMessage
                // above goes to the chat service and starts no session here.
                const ChatStreamingManager::SessionPtr session = streaming.sender().sendMessage({
                    .threadId = threadId,
                    .content = text,
                    .roleId = agentId,
                    .roles = roles,
                    .fileAttachmentIds = attachmentIds,
                    .fromComposer = true,
                    .analyticsAttemptID = turnAttemptId,
                });
                // A null session means no turn was started, which the composer sees as an absent
                // message. Otherwise it gets a copy of the session's pending user message, so it
                // needs no hold on the session.
                return session ? std::optional<ChatMessage>(session->pendingUserMessage) : std::nullopt;
            },
            .markSubmitted = [&drafts = s.drafts](const QString &key) { return drafts.hold(key); },
            .composerDraftGeneration = [&appState = s.appState] { return appState.composerDraftGeneration(); },
            .handleDeepLink = [&appState = s.appState](const QString &url,
                                  AnalyticsEntryPoint entryPoint) { appState.handleDeepLink(url, entryPoint); },
            .makeChoices = s.makeChoices,
            .clock = s.clock,
        },
        .submission = {
            .threadCreated = [&drafts = s.drafts](const QString &threadId, const QString &key,
                                 const QDateTime &at) { drafts.recordWyrleClear(threadId, key, at); },
            .draftSent = [&drafts = s.drafts](const QString &key,
                             const QDateTime &at) { drafts.completeHold(key, at); },
            .draftUnsent = [&drafts = s.drafts](const QString &key,
                               const QDateTime &at) { drafts.cancelHold(key, at); },
            .composerDraftGeneration = [&appState = s.appState] { return appState.composerDraftGeneration(); },
            .hasComposerDraft =
                [&appState = s.appState](const QString &key) { return appState.composerDraft(key).has_value(); },
            .setComposerDraft = [&appState = s.appState](const QString &text,
                                    const QList<FileAttachmentDetail> &attachments,
                                    const QString &key) { appState.setComposerDraft(text, attachments, key); },
        },
        .submitted =
            {
                .bubble = {.openDeepLink =
                               [&appState = s.appState](const QString &url) {
                                   // Links inside the bubble carry a fixed entry point; the
                                   // composer's own link callback passes on the one it was given.
                                   appState.handleDeepLink(url, AnalyticsEntryPoint::inlineContent);
                               },
                    .services = bubbles},
                .clock = s.clock,
                .announcer = s.announcer,
            },
        .editor =
            {
                .appState = s.appState,
                .announcer = s.announcer,
                .analytics = s.analytics,
                .clock = s.clock,
                .turnRecords = s.streaming.records(),
                .draftSync = s.drafts,
                .journeys = s.journeys,
                .accountId = s.accountId,
                .uploadFile = s.uploadFile,
            },
    };
}

ShellPaneFactory::Make makeDraftThreadPane(DraftThreadPaneServices services)
{
    // The services move into the factory, which can then make pane after pane from them. Whether
    // there is an account is asked on each run, so a factory that gave null while signed out can
    // give a screen later. The choice must hold a wyrle.
    return [services = std::move(services)](const ShellPaneChoice &choice, ShellContentModel &model,
               QWidget *parent) -> QWidget * {
        // The pane's identity holds the wyrle, so a screen never changes wyrle.
        const Wyrle wyrle = *choice.wyrle;
        // The callbacks below belong to the view and may run when the model is already gone; the
        // guarded pointer is then null and they do nothing.
        const QPointer<ShellContentModel> owner(&model);
        // Reads the navigator at each call, so the screen follows later edits. A wyrle without an
        // entry gives an empty set.
        const auto participants = [&navigator = model.navigator(), wyrleId = wyrle.id] {
            return navigator.draftParticipantUserIds().value(wyrleId);
        };
        return draftPaneScreen(services, wyrle, model, participants,
            {
                .onParticipantUserIdsChange =
                    [owner, wyrleId = wyrle.id](const QSet<QString> &ids) {
                        if (owner)
                            owner->setDraftParticipants(wyrleId, ids);
                    },
                // The thread's screen replaces this one after the draft has
                // settled, not from inside its creation.
                .onThreadCreated =
                    [owner](const Thread &thread) {
                        // The thread is copied because the reference is good only during the
                        // callback. With the model as context, the timer is dropped if the model
                        // is destroyed before the event loop gets to it.
                        QTimer::singleShot(0, owner, [owner, thread] {
                            if (owner)
                                owner->promoteDraftThread(thread);
                        });
                    },
            },
            parent);
    };
}

QWidget *makeMemberDraftThreadScreen(const DraftThreadPaneServices &services, const Wyrle &wyrle,
    ShellContentModel &content, const QSet<QString> &participantUserIds,
    std::function<void(const Thread &)> onThreadCreated, QWidget *parent)
{
    // The people are fixed: the function returns its own copy each time, and edits reported by the
    // screen are ignored. onThreadCreated is passed as given, without the zero timer that the pane
    // puts in between.
    return draftPaneScreen(
        services, wyrle, content, [participantUserIds] { return participantUserIds; },
        {.onParticipantUserIdsChange = [](const QSet<QString> &) {}, .onThreadCreated = std::move(onThreadCreated)},
        parent);
}

} // namespace quorell
