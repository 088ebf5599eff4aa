/*
 * Turns the message list into what the timeline shows: stopped turns merged in, the session's
 * pending message reconciled, system messages left out, and each message marked with its sender
 * and steering state. timelineMessages gathers the inputs and compares them with the last ones. If
 * the list merely grew at one end, growShown adds the new messages; otherwise the shown list is
 * built again. The conversion then goes through a memo keyed by the display context. A new input
 * must join either the sources or that context, or an outdated result may be reused.
 */
#include "viewmodels/chat/ChatDisplayMessages.h"

#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamingSession.h"
#include "viewmodels/chat/ChatAddressing.h"
#include "viewmodels/chat/ChatMessageList.h"
#include "viewmodels/chat/ChatMessageMerging.h"
#include "viewmodels/chat/ChatMessagePredicates.h"
#include "viewmodels/chat/ChatPages.h"
#include "viewmodels/chat/ChatStopLines.h"
#include "viewmodels/chat/ChatStoppedTurnLines.h"

#include <algorithm>
#include <span>
#include <utility>

namespace quorell {

namespace {

const QString displayUserRole = QStringLiteral("user");

} // namespace

MessageHistory ChatDisplayMessages::timelineMessages()
{
    const ChatMessageList &list = m_chat.messageList();
    const std::shared_ptr<StreamingSession> session = m_chat.currentSession();
    ShownSources sources{.messages = list.mark(),
        .stoppedTurns = m_chat.streamingManager().records().stoppedTurnsForThread(m_chat.thread().id),
        .currentUserId = m_chat.currentUserId()};
    if (session) {
        // The session's own stopped turn is added to the recorded ones, so both kinds are merged
        // in the same way.
        if (std::optional<StoppedTurn> own = session->stoppedTurn())
            sources.stoppedTurns.append(std::move(*own));
        sources.pending = session->pendingUserMessage;
    }
    const ChatViewModel::StopRequests stops = m_chat.stopLines().stopRequestedTurnIds();
    // With stops asked for turns A and B, and A asked by this person, only B remains.
    sources.stoppedByOthers = QSet<QString>(stops.all).subtract(stops.byMe);

    // The last sources are empty before the first call, so that call builds the list.
    if (sources != m_lastSources) {
        if (!growShown(sources, list.history())) {
            QList<ChatMessage> shown =
                mergeStoppedTurns(sources.stoppedTurns, list.messages(), sources.stoppedByOthers);
            shown = reconcilePendingForDisplay(shown, sources.pending, sources.currentUserId);
            shown.removeIf([](const ChatMessage &message) { return message.role == QLatin1String("system"); });
            // Later messages may be added singly only while the shown ones do not depend on them.
            // A stopped turn or a shown pending message could be affected by a newcomer, so either
            // one forces a full build at the next change.
            m_appendsAlone = sources.stoppedTurns.isEmpty()
                && (!sources.pending || std::none_of(shown.cbegin(), shown.cend(), [&](const ChatMessage &message) {
                       return message.id == sources.pending->id;
                   }));
            // A list that shows every message is the message list itself.
            m_lastShown = shown == list.messages() ? list.history() : GrowingList<ChatMessage>(std::move(shown));
        }
        // Stored only now, because growShown compares the new sources with the old ones.
        m_lastSources = std::move(sources);
    }
    // The memo is asked even when the sources are unchanged, as the context can change alone, for
    // instance when the roles are replaced.
    return m_memo.converted(m_lastShown, displayContext(), [this](const ChatMessage &message) {
        EnhancedChatMessage enhanced = enhancedMessage(message);
        enhanced.origin = m_origins.shared(std::move(enhanced.origin));
        return enhanced;
    });
}

// Answers false when a full build is needed, and leaves m_lastShown untouched in that case.
bool ChatDisplayMessages::growShown(const ShownSources &sources, const GrowingList<ChatMessage> &messages)
{
    // A change in any of these inputs could alter messages already shown, not just the added ones.
    if (!m_appendsAlone || !m_lastSources || !sources.stoppedTurns.isEmpty()
        || sources.stoppedByOthers != m_lastSources->stoppedByOthers || sources.pending != m_lastSources->pending
        || sources.currentUserId != m_lastSources->currentUserId)
        return false;
    const ListMark &last = m_lastSources->messages;
    const qsizetype front = sources.messages.frontOf(last);
    if (front == 0 && !sources.messages.isGrownFrom(last))
        return false;
    // Suppose the last list had 50 messages. If 20 older ones came in before them, front is 20 and
    // the first 20 are taken. If 2 came in at the end, front is 0 and the items from index 50 on
    // are taken.
    const std::span<const ChatMessage> all = messages.items();
    const std::span<const ChatMessage> added =
        front > 0 ? all.first(std::size_t(front)) : all.subspan(std::size_t(last.size));
    // Without stop lines or a pending copy among them, each message is shown
    // or left out on its own: a cancelled reply only when someone else asked
    // its turn to stop, no system message.
    QList<ChatMessage> shown;
    for (const ChatMessage &message : added) {
        // The stored form of the pending message has arrived, so the two must be reconciled by a
        // full build.
        if (sources.pending && message.id == sources.pending->id)
            return false;
        if (message.role == QLatin1String("system"))
            continue;
        if (message.isCancelledTurnOutcome()) {
            // Without a turn id the cancelled reply cannot be matched to anyone's stop request, so
            // it is left out.
            const std::optional<QString> turnId = message.turnId();
            if (!turnId || !sources.stoppedByOthers.contains(*turnId))
                continue;
        }
        shown.append(message);
    }
    // Shown whole, as those before them were, the messages stay the message
    // list's own, held once.
    const bool showsAll = shown.size() == qsizetype(added.size()) && m_lastShown.size() == last.size;
    // Equal sizes alone do not prove that the shown list is the message list, hence the second
    // test. With 50 of 50 shown and 2 more added, both visible, the 52-message list is taken over
    // whole. Were one of them a system message, 51 would be shown, and later growth would no
    // longer match the size of the list.
    if (showsAll && (front > 0 ? messages.frontOf(m_lastShown) == front : messages.isKnownToGrowFrom(m_lastShown))) {
        m_lastShown = messages;
        return true;
    }
    const std::span<const ChatMessage> grown(shown.constData(), std::size_t(shown.size()));
    if (front > 0)
        m_lastShown.prepend(grown);
    else
        m_lastShown.append(grown);
    return true;
}

// Lists what the conversion reads besides the message itself. If enhancedMessage or its helpers
// come to read something more, add it here, or the memo cannot notice the change.
DisplayMessageMemo::Context ChatDisplayMessages::displayContext() const
{
    return DisplayMessageMemo::Context{.roles = m_chat.roles(),
        .agentName = m_chat.thread().agentName,
        .wyrleType = m_chat.wyrle().wyrleType,
        .members = m_chat.wyrleMembers(),
        .currentUserId = m_chat.currentUserId(),
        .lateMessageRefusedHere = m_chat.pages().lateMessageRefusedHere()};
}

EnhancedChatMessage ChatDisplayMessages::enhancedMessage(const ChatMessage &message) const
{
    EnhancedChatMessage enhanced = EnhancedChatMessage::fromChatMessage(message);
    // The message's own agent role comes first, then the name of its role_id, then the thread's
    // agent, which also serves when the role id is unknown.
    if (!enhanced.agentRole) {
        const std::optional<QString> roleId = message.metadataText(QStringLiteral("role_id"));
        const std::optional<QString> roleName = roleId ? m_chat.addressing().roleName(*roleId) : std::nullopt;
        enhanced.agentRole = roleName ? roleName : m_chat.thread().agentName;
    }
    // Cleared first because applyingMessageMarkers returns early for a message that was not sent
    // into a run, and leaves most of these fields as they are.
    MessageOrigin &origin = enhanced.origin.edit();
    origin.isFromSlack = false;
    origin.sentIntoRunAgentName.reset();
    origin.sentIntoRunPending = false;
    origin.sentIntoRunMayAnswerNext = false;
    origin.sentIntoRunLate.reset();
    origin.answersSentIntoRun = false;
    return applyingMessageMarkers(std::move(enhanced), message);
}

EnhancedChatMessage ChatDisplayMessages::applyingMessageMarkers(EnhancedChatMessage decorated,
    const ChatMessage &message) const
{
    MessageOrigin &origin = decorated.origin.edit();
    origin.senderName = senderName(message);
    origin.isFromSlack = message.metadataText(QStringLiteral("source")) == QLatin1String("slack");
    origin.answersSentIntoRun =
        message.role == QLatin1String("assistant") && message.metadataFlag(QStringLiteral("steering_reply"));

    const bool isSentIntoRun = message.role == displayUserRole && message.metadata && !message.metadata->isEmpty()
        && message.metadataFlag(QStringLiteral("steering"));
    if (!isSentIntoRun)
        return decorated;
    const std::optional<QString> steeredRoleId = message.metadataText(QStringLiteral("steering_role_id"));
    const std::optional<QString> steeredName =
        steeredRoleId ? m_chat.addressing().roleName(*steeredRoleId) : std::nullopt;
    // A name is set even for an unknown role, so this field is empty only when the message was not
    // sent into a run.
    origin.sentIntoRunAgentName = steeredName.value_or(QStringLiteral("The agent"));
    origin.sentIntoRunPending = message.metadataFlag(QStringLiteral("steering_pending"));
    const std::optional<QString> route = message.metadataText(QStringLiteral("steering_route"));
    // A message without a route matches neither name and gives false.
    origin.sentIntoRunMayAnswerNext = route == QLatin1String("cloud") || route == QLatin1String("openclaw");
    origin.sentIntoRunLate = sentIntoRunLate(message);
    return decorated;
}

// Gives nullopt for a message that is not late. Until the user record is in, a late message that
// has an author id counts as someone else's, and so as not delivered.
std::optional<SentIntoRunLate> ChatDisplayMessages::sentIntoRunLate(const ChatMessage &message) const
{
    if (!isLateSteeringMessage(message))
        return std::nullopt;
    // Only the signed-in author's own late message is sent again as new.
    const bool notDelivered = message.authorId != m_chat.currentUserId()
        || message.metadataFlag(QStringLiteral("steering_late_refused"))
        || m_chat.pages().lateMessageRefusedHere() == message.id;
    return notDelivered ? SentIntoRunLate::notDelivered : SentIntoRunLate::sendingAsNew;
}

// Names the sender only where it helps: an agent's request in any workspace, a person's message
// only in a shared one. The result is nullopt when the id is missing, empty or not among the
// members.
std::optional<QString> ChatDisplayMessages::senderName(const ChatMessage &message) const
{
    if (message.role != displayUserRole)
        return std::nullopt;
    if (message.authorType == QLatin1String("agent")) {
        const std::optional<QString> name =
            message.authorId ? m_chat.addressing().roleName(*message.authorId) : std::nullopt;
        return name.value_or(QStringLiteral("Another agent")) + QStringLiteral(" asked");
    }
    if (m_chat.wyrle().wyrleType != WyrleType::shared)
        return std::nullopt;
    // The metadata is consulted only when the author id is absent; an empty author id is not
    // replaced by it.
    const std::optional<QString> senderId =
        message.authorId ? message.authorId : message.metadataText(QStringLiteral("sender_id"));
    if (!senderId || senderId->isEmpty())
        return std::nullopt;
    // Both sides are lowercased, so an id written "AB12" still finds the member "ab12".
    const QString wanted = senderId->toLower();
    const QList<WyrleMember> &members = m_chat.wyrleMembers();
    const auto member = std::find_if(members.cbegin(), members.cend(),
        [&](const WyrleMember &candidate) { return candidate.userId.toLower() == wanted; });
    return member == members.cend() ? std::nullopt : std::optional<QString>(member->displayName());
}

} // namespace quorell
