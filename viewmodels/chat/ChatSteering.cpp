/*
 * Decides by which run and route a message may enter the current session's turn, and sends it
 * there. steerRunningTurn does not ask steeringTarget again but takes the run id and route as
 * given. While the request runs, a placeholder stands both in the message list and in the list
 * awaiting a page, so each outcome has to change the two together. A stored message is followed by
 * one refresh and, on two of the routes, by a loop that refreshes for as long as the same session
 * keeps sending.
 */
#include "viewmodels/chat/ChatSteering.h"

#include "base/async/GuardedAwait.h"
#include "base/async/TaskGroup.h"
#include "base/text/UUID.h"
#include "base/text/Whitespace.h"
#include "base/time/Clock.h"
#include "models/timeline/ActiveRun.h"
#include "services/streaming/StreamingSession.h"
#include "viewmodels/chat/ChatAddressing.h"
#include "viewmodels/chat/ChatClaude.h"
#include "viewmodels/chat/ChatComposer.h"
#include "viewmodels/chat/ChatMessageList.h"

#include <QtCore/QPointer>

#include <chrono>
#include <memory>

namespace quorell {

namespace {

using namespace std::chrono_literals;

// The loop sleeps before it refreshes, so its first refresh comes 30 seconds after the start; the
// one right after sending is steerRunningTurn's own.
constexpr auto kReplyFollowInterval = 30s;

bool isSteerableRoute(TurnRoute route)
{
    // There is no default label, so that a compiler's switch warning can point here when a route
    // is added; a value not listed ends in false.
    switch (route) {
    case TurnRoute::hermes:
    case TurnRoute::openclaw:
    case TurnRoute::byokCloud:
    case TurnRoute::openaiCompatible:
        return true;
    case TurnRoute::localAgent:
    case TurnRoute::unknown:
        break;
    }
    return false;
}

// The route as the backend names it in the metadata; none for Hermes.
std::optional<QString> steeringRouteName(TurnRoute route)
{
    // Both cloud kinds share one name, so this entry alone does not tell byokCloud from
    // openaiCompatible.
    switch (route) {
    case TurnRoute::openclaw:
        return QStringLiteral("openclaw");
    case TurnRoute::byokCloud:
    case TurnRoute::openaiCompatible:
        return QStringLiteral("cloud");
    case TurnRoute::hermes:
    case TurnRoute::localAgent:
    case TurnRoute::unknown:
        break;
    }
    return std::nullopt;
}

// Built twice per message with the same client id, first pending and then not. What does not apply
// is left out instead of stored as false or empty: a pending Hermes message with a role has
// client_message_id, steering, steering_role_id and steering_pending, but no steering_route.
QMap<QString, AnyCodable> steeringMetadata(const QString &clientMessageId, const std::optional<QString> &roleId,
    TurnRoute route, bool isPending)
{
    QMap<QString, AnyCodable> metadata{
        {QStringLiteral("client_message_id"), AnyCodable{clientMessageId}},
        {QStringLiteral("steering"), AnyCodable{true}},
    };
    if (roleId)
        metadata.insert(QStringLiteral("steering_role_id"), AnyCodable{*roleId});
    if (const std::optional<QString> name = steeringRouteName(route))
        metadata.insert(QStringLiteral("steering_route"), AnyCodable{*name});
    if (isPending)
        metadata.insert(QStringLiteral("steering_pending"), AnyCodable{true});
    return metadata;
}

// Works on its own copy, so the caller has to set the result back; a list without the id comes
// back unchanged.
QList<ChatMessage> withoutPlaceholder(QList<ChatMessage> messages, const QString &id)
{
    messages.removeIf([&id](const ChatMessage &message) { return message.id == id; });
    return messages;
}

// The list with the first message of that id replaced by replacement; none
// when no message has the id.
std::optional<QList<ChatMessage>> replacingPlaceholder(QList<ChatMessage> messages, const QString &id,
    const ChatMessage &replacement)
{
    for (ChatMessage &message : messages) {
        if (message.id == id) {
            message = replacement;
            return messages;
        }
    }
    return std::nullopt;
}

} // namespace

// Every condition that fails gives no target, and no state is changed. In a shared wyrle an absent
// author refuses by itself, since an absent author and an absent current user would otherwise
// compare equal.
std::optional<ChatViewModel::SteeringTarget> steeringTargetOf(const StreamingSession &session,
    const std::optional<QString> &addressedRoleId, const std::function<std::optional<Role>(const QString &)> &findRole,
    bool threadHasClaude, WyrleType wyrleType, const std::optional<QString> &currentUserId)
{
    if (!session.isSending || session.stopRequestedAt)
        return std::nullopt;
    const TurnRendererState &renderer = session.turnSessionStore().rendererState();
    if (isActivelyRunning(renderer, session.effectiveStatus()))
        return std::nullopt;
    // An approval request may stand in the session or in the renderer state, and either one is
    // enough to refuse.
    if (session.approvalRequest || renderer.approvalRequest || renderer.clarificationQuestion)
        return std::nullopt;
    // A blank id counts as absent, and the target carries the trimmed run id.
    const std::optional<QString> runId = text::trimmedNonEmpty(session.logicalAgentRunId);
    const std::optional<QString> roleId = text::trimmedNonEmpty(session.roleId);
    if (!runId || !roleId)
        return std::nullopt;
    // Only the session's id was trimmed, so addressedRoleId has to come without surrounding spaces
    // to match.
    if (addressedRoleId && *addressedRoleId != *roleId)
        return std::nullopt;
    const std::optional<Role> role = findRole(*roleId);
    // An agent that findRole does not know is no refusal yet: turnRoute then gets no provider and
    // decides with threadHasClaude.
    const TurnRoute route = turnRoute(role ? role->provider : std::nullopt, threadHasClaude);
    if (!isSteerableRoute(route))
        return std::nullopt;
    // People cannot steer a turn that someone else started.
    if (wyrleType == WyrleType::shared
        && (!session.pendingUserMessage.authorId || session.pendingUserMessage.authorId != currentUserId))
        return std::nullopt;
    return ChatViewModel::SteeringTarget{.runId = *runId, .route = route};
}

std::optional<ChatViewModel::SteeringTarget> ChatSteering::steeringTarget(
    const std::optional<QString> &addressedRoleId) const
{
    const std::shared_ptr<StreamingSession> session = m_chat.currentSession();
    if (!session)
        return std::nullopt;
    // Holds session by reference, which is enough because steeringTargetOf uses it only during the
    // call.
    const auto findRole = [this, &session](const QString &roleId) {
        return m_chat.addressing().sessionRole(roleId, *session);
    };
    return steeringTargetOf(*session, addressedRoleId, findRole,
        m_chat.claude().claude() || m_chat.claude().savedClaude(), m_chat.wyrle().wyrleType, m_chat.currentUserId());
}

// Answers for the message as it stands in the composer: its text and the message replied to decide
// the addressed agent, so the result can change with each edit.
std::optional<TurnRoute> ChatSteering::steerableRoute() const
{
    const std::optional<ChatViewModel::SteeringTarget> target = steeringTarget(
        m_chat.addressing().addressedAgentId(m_chat.composer().messageText(), m_chat.composer().replyingTo()));
    return target ? std::optional<TurnRoute>(target->route) : std::nullopt;
}

// Gives true once the backend answered, and false for a blank run id, a failed request or a view
// model that went meanwhile. After a failure the placeholder is gone from both lists, so the
// caller can queue the text without showing it twice.
QCoro::Task<bool> ChatSteering::steerRunningTurn(QString text, QString runId, TurnRoute route)
{
    // A run without an id has nothing to take the message; the caller queues it.
    if (runId.trimmed().isEmpty())
        co_return false;
    const QPointer<ChatViewModel> self(&m_chat.facade());
    // One id serves the placeholder's id, the metadata and the request, which ties the three
    // together.
    const QString clientMessageId = text::newUuid(text::LetterCase::upper);
    const QString placeholderId = QStringLiteral("sent-into-run-") + clientMessageId;
    // Read before the wait, because the current session may be another one afterwards; placeholder
    // and stored message so name the same role.
    const std::optional<QString> roleId = runningRoleId();

    const ChatMessage placeholder{
        .id = placeholderId,
        .threadId = m_chat.thread().id,
        .role = QStringLiteral("user"),
        .content = text,
        .metadata = steeringMetadata(clientMessageId, roleId, route, true),
        .createdAt = m_chat.services().clock.now(),
        .isEncrypted = false,
        .authorId = m_chat.currentUserId(),
        .authorType = QStringLiteral("user"),
    };
    ChatMessageList &list = m_chat.messageList();
    list.setSentIntoRunAwaitingPage(list.sentIntoRunAwaitingPage() + QList<ChatMessage>{placeholder});
    m_chat.messageList().appendMessage(placeholder);
    m_chat.messagesDidChange();

    std::optional<TurnsAPI::SteeringResponse> response;
    try {
        response = co_await m_chat.dependencies().steerRun(runId, text, clientMessageId);
    } catch (...) {
        // Nothing to show: the caller queues the message instead.
    }
    // Comes before any look at the response: with the view model gone, neither m_chat nor list may
    // be used.
    if (!self)
        co_return false;

    if (!response) {
        list.setSentIntoRunAwaitingPage(withoutPlaceholder(list.sentIntoRunAwaitingPage(), placeholderId));
        m_chat.messageList().setMessages(withoutPlaceholder(m_chat.messageList().messages(), placeholderId));
        m_chat.messagesDidChange();
        co_return false;
    }

    // Other flows may have moved the placeholder meanwhile; found again by its id.
    ChatMessage stored = placeholder;
    // The backend's id takes the place of the "sent-into-run-" one, so from here on the
    // placeholder's id finds nothing in the lists.
    stored.id = response->messageId;
    stored.metadata = steeringMetadata(clientMessageId, roleId, route, false);
    stored.createdAt = m_chat.services().clock.now();
    stored.authorId = m_chat.currentUserId();
    // Each list is searched on its own, and one that no longer has the placeholder is left as it
    // is; nothing is appended in its stead.
    if (std::optional<QList<ChatMessage>> awaiting =
            replacingPlaceholder(list.sentIntoRunAwaitingPage(), placeholderId, stored))
        list.setSentIntoRunAwaitingPage(std::move(*awaiting));
    if (std::optional<QList<ChatMessage>> messages =
            replacingPlaceholder(m_chat.messageList().messages(), placeholderId, stored)) {
        m_chat.messageList().setMessages(std::move(*messages));
        m_chat.messagesDidChange();
    }
    requestMessagesRefresh();
    // The other steerable routes get just the single refresh above.
    if (route == TurnRoute::hermes || route == TurnRoute::openclaw)
        startReplyFollow();
    co_return true;
}

std::optional<QString> ChatSteering::runningRoleId() const
{
    const std::shared_ptr<StreamingSession> session = m_chat.currentSession();
    return session ? text::trimmedNonEmpty(session->roleId) : std::nullopt;
}

void ChatSteering::startReplyFollow()
{
    // One loop serves all messages sent while it runs, so a second one does not double the
    // refreshes.
    if (m_replyFollowTask)
        return;
    const std::shared_ptr<StreamingSession> session = m_chat.currentSession();
    if (!session)
        return;
    // The loop holds the session weakly, so that following a reply does not keep a released
    // session alive.
    m_replyFollowTask = m_chat.tasks().startLater(
        [this, followed = std::weak_ptr<StreamingSession>(session)](CancellationToken token) -> QCoro::Task<void> {
            const QPointer<ChatViewModel> self(&m_chat.facade());
            while (!token.isCancelled()) {
                // Cut short or failed: the checks below decide.
                co_await guarded(self, ignoringFailure(m_chat.services().clock.sleep(kReplyFollowInterval, token)));
                // Checked after each pause and before the refresh. If the turn stops sending 70
                // seconds after the start, refreshes come at 30 and 60 seconds, and the check at
                // 90 ends the loop.
                const std::shared_ptr<StreamingSession> session = followed.lock();
                if (!session || session != m_chat.currentSession() || !session->isSending)
                    break;
                requestMessagesRefresh();
            }
            // Without this the check at the top of startReplyFollow would turn away every later
            // follow.
            m_replyFollowTask.reset();
        });
}

void ChatSteering::requestMessagesRefresh()
{
    m_chat.tasks().startLater([this](CancellationToken) -> QCoro::Task<void> {
        m_chat.services().requestMessagesRefresh(m_chat.wyrle().id, m_chat.thread().id);
        // Makes the lambda a coroutine, which its return type needs since nothing in it awaits.
        co_return;
    });
}

} // namespace quorell
