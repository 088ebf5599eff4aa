/*
 * Builds the timeline entries for one layout. The kept content is first brought up to date from
 * the thread's events and shown messages, because both the builder input and the choice of the
 * backend's turn read from it. One turn is then chosen, the live session's before the backend's,
 * and marked settled if its reply is already among the messages. The result goes to a builder that
 * is kept between calls for the same thread.
 */
#include "viewmodels/chat/ChatTimelineInput.h"

#include "base/text/Whitespace.h"
#include "models/chat/EnhancedChatMessage.h"
#include "models/timeline/ChatTimelineBackendMapper.h"
#include "models/timeline/ChatTimelineBuilderInput.h"
#include "models/timeline/ChatTimelineEntry.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamingSession.h"
#include "viewmodels/chat/ChatDisplayMessages.h"
#include "viewmodels/chat/ChatMessagePredicates.h"
#include "viewmodels/chat/ChatTimeline.h"

#include <algorithm>

namespace quorell {

namespace {

// The first source that describes a turn: the active-turn list, then the
// events, then the activity.
std::optional<ChatTimelineTurnInput> timelineInputBackendTurn(const ChatContext &chat,
    const ChatTimelineContent &content)
{
    const QString &threadId = chat.thread().id;
    if (const std::optional<TurnsAPI::ActiveTurnSummary> active =
            ChatTimelineBackendMapper::currentActiveTurn(threadId, chat.timeline().activeTimelineTurns())) {
        return ChatTimelineBackendMapper::turnFromActiveTurn(*active);
    }
    const bool authoritative = chat.timeline().activeTurnSnapshotIsAuthoritative();
    // An authoritative active list without this turn means it no longer runs.
    const std::optional<ChatTimelineTurnInput> &eventTurn = content.eventTurn();
    // Only a running turn is overruled by an authoritative list: a terminal event turn is still
    // returned, and without such a list a running one is too.
    if (eventTurn && !(authoritative && !eventTurn->rendererState.isTerminal))
        return eventTurn;
    // The last argument is true only when the thread has no events and the active list is not
    // authoritative, so that neither source could speak for the turn.
    return ChatTimelineBackendMapper::turnFromActivity(chat.timeline().threadTimelineActivityEvents(), threadId,
        content.events().isEmpty() && !authoritative);
}

bool timelineInputRepliesTo(const EnhancedChatMessage &message, const ChatTimelineTurnInput &turn)
{
    if (message.role != QStringLiteral("assistant") || message.isIntermediate)
        return false;
    // Both run ids must be present to match, so two missing ones do not pair a reply with a turn.
    // The run match accepts a reply stored under another turn id of the same run.
    return (message.turnId && *message.turnId == turn.turnId)
        || (message.agentRunId && turn.agentRunId && *message.agentRunId == *turn.agentRunId);
}

} // namespace

QList<ChatTimelineEntry> ChatTimelineInput::timelineEntries(const QList<SystemStatusCardViewModel> &systemStatuses)
{
    const QString &threadId = m_chat.thread().id;
    m_content.update(threadId, m_chat.timeline().threadTimelineEvents(), m_chat.displayMessages().timelineMessages());
    const std::optional<ChatTimelineTurnInput> backendTurn = timelineInputBackendTurn(m_chat, m_content);

    ChatTimelineBuilderInput input;
    input.threadId = threadId;
    m_content.fill(input);
    input.systemStatuses = systemStatuses;
    input.traces = m_chat.streamingManager().finishedTracesForThread(threadId);
    input.approvalRecords = m_chat.streamingManager().records().approvalRecordsForThread(threadId);
    input.finishedArtifacts = m_chat.streamingManager().records().finishedArtifactsForThread(threadId);

    std::optional<ChatTimelineTurnInput> turn = liveTurnInput();
    // Stays true for a backend turn. A live turn is checked only if its session was rehydrated;
    // otherwise it keeps the unsettled state that liveTurnInput gave it, even with a matching
    // reply in the list.
    bool checkSettled = true;
    if (turn) {
        // A session rebuilt after a relaunch may describe a turn whose reply
        // is already here.
        const std::shared_ptr<StreamingSession> session = m_chat.currentSession();
        checkSettled = session && session->isRehydrated();
    } else {
        turn = backendTurnForDisplay(backendTurn, idleSessionTurnId());
    }
    // Needs the messages that fill put into the input above.
    input.turn = markingSettledTurn(std::move(turn), input.messages.toList(), checkSettled);
    // Groups made for another thread are no use to this one.
    if (!m_builder || m_builderThreadId != threadId) {
        m_builder.emplace();
        m_builderThreadId = threadId;
    }
    return m_builder->build(input);
}

std::optional<QString> ChatTimelineInput::idleSessionTurnId() const
{
    const std::shared_ptr<StreamingSession> session = m_chat.currentSession();
    // A session that is still sending, or that holds a completed message, is not idle, and the
    // backend's turn is then not held back on its account.
    if (!session || session->isSending || session->completedMessage())
        return std::nullopt;
    return text::trimmedNonEmpty(session->turnId());
}

std::optional<ChatTimelineTurnInput> ChatTimelineInput::backendTurnForDisplay(std::optional<ChatTimelineTurnInput> turn,
    const std::optional<QString> &idleTurnId) const
{
    // The live session already ended the idle turn here; the backend's copy
    // is not shown.
    if (!turn || (idleTurnId && *idleTurnId == turn->turnId))
        return std::nullopt;
    // A name the backend turn already carries is kept; the lookup only fills a gap.
    if (!turn->agentDisplayName)
        turn->agentDisplayName = agentDisplayName(turn->turnId);
    turn->agentsOffHere = agentsOffHere(turn->turnId);
    return turn;
}

std::optional<ChatTimelineTurnInput> ChatTimelineInput::markingSettledTurn(std::optional<ChatTimelineTurnInput> turn,
    const QList<EnhancedChatMessage> &messages, bool checkSettled) const
{
    if (!turn || !checkSettled)
        return turn;
    // Points into messages, so the list must stay unchanged while these are in use.
    QList<const EnhancedChatMessage *> replies;
    for (const EnhancedChatMessage &message : messages) {
        if (timelineInputRepliesTo(message, *turn))
            replies << &message;
    }
    if (replies.isEmpty())
        return turn;
    // For a turn that waits on nobody, one reply is enough, whatever its date.
    if (!isWaitingOnUser(*turn)) {
        turn->isSettled = true;
        return turn;
    }
    // A reply from before the question does not settle a turn that waits
    // for the user.
    if (!turn->lastFactAt)
        return turn;
    const QDateTime &lastFactAt = *turn->lastFactAt;
    // The comparison is strict: with a last fact at 10:05, a reply from 10:03 or 10:05 leaves the
    // turn open and one from 10:06 settles it. A reply without a date does not count.
    if (std::any_of(replies.cbegin(), replies.cend(),
            [&](const EnhancedChatMessage *reply) { return reply->createdAt && *reply->createdAt > lastFactAt; }))
        turn->isSettled = true;
    return turn;
}

} // namespace quorell
