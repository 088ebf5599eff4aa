// The live session's turn as the timeline shows it: its renderer state as far
// as it may be shown, the agent's name, and whether the Mac that runs it is
// asleep or has its local agents switched off.
#include "viewmodels/chat/ChatTimelineInput.h"

#include "base/text/Whitespace.h"
#include "models/common/SharedOptional.h"
#include "models/turn/TurnRendererState.h"
#include "models/workspace/LatestTurn.h"
#include "models/workspace/ThreadRules.h"
#include "services/streaming/StreamingSession.h"
#include "viewmodels/chat/ChatAddressing.h"
#include "viewmodels/chat/ChatTimeline.h"

namespace quorell {

namespace {

// The approval's run, else the newest run named in the debug timeline.
std::optional<QString> liveTurnRunId(const TurnRendererState &state)
{
    if (state.approvalRequest && state.approvalRequest->runId)
        return state.approvalRequest->runId;
    for (auto event = state.debugTimeline.crbegin(); event != state.debugTimeline.crend(); ++event) {
        if (std::optional<QString> runId = text::trimmedNonEmpty(event->runId))
            return runId;
    }
    return std::nullopt;
}

} // namespace

std::optional<ChatTimelineTurnInput> ChatTimelineInput::liveTurnInput() const
{
    const std::shared_ptr<StreamingSession> session = m_chat.currentSession();
    if (!session || (session->cancelRequested && !session->isSending) || !session->hasTurnToShow())
        return std::nullopt;

    TurnRendererState state = session->visibleRendererState();
    if (const std::optional<QString> &question = session->clarificationQuestion())
        state.clarificationQuestion = question;

    ChatTimelineTurnInput turn;
    turn.turnId = session->turnId().value_or(session->pendingUserMessage.id);
    turn.runId = liveTurnRunId(state);
    turn.agentRunId = session->logicalAgentRunId;
    turn.agentDisplayName = sessionAgentName(*session);
    turn.isSettled = false;
    turn.rendererState = std::move(state);
    turn.turnStatus = session->effectiveStatus();
    // A question asked live has no fact time of its own yet.
    const bool liveQuestionShown = session->liveQuestion && session->liveQuestion == session->clarificationQuestion();
    turn.lastFactAt = liveQuestionShown ? std::nullopt : session->lastFactAt();
    turn.startedAt = session->serverStartedAt();
    turn.lastHeardAt = session->lastHeardAt;
    turn.stopUnconfirmed = session->stopUnconfirmed;
    const std::optional<LocalAgentPresence> presence = localAgentPresence(turn.turnId);
    turn.macAsleep = presence && isAsleepAfter(*presence, turn.lastHeardAt);
    turn.agentsOffHere = agentsOffHere(turn.turnId);
    return turn;
}

std::optional<QString> ChatTimelineInput::agentDisplayName(const std::optional<QString> &turnId) const
{
    if (turnId) {
        for (const TurnsAPI::ActiveTurnSummary &active : m_chat.timeline().activeTimelineTurns()) {
            if (active.turnId != *turnId)
                continue;
            if (const std::optional<QString> roleId = text::trimmedNonEmpty(active.roleId)) {
                if (std::optional<QString> name = m_chat.addressing().roleName(*roleId))
                    return name;
            }
            break;
        }
        const SharedOptional<LatestTurn> &latest = m_chat.thread().latestTurn;
        if (latest && latest->turnId == *turnId) {
            if (std::optional<QString> name = text::trimmedNonEmpty(latest->agentName))
                return name;
        }
    }
    if (const std::optional<Role> &role = m_chat.addressing().currentRole()) {
        if (std::optional<QString> name = text::trimmedNonEmpty(role->name))
            return name;
    }
    return text::trimmedNonEmpty(m_chat.thread().agentName);
}

std::optional<QString> ChatTimelineInput::sessionAgentName(const StreamingSession &session) const
{
    if (const std::optional<QString> roleId = text::trimmedNonEmpty(session.roleId)) {
        if (const std::optional<Role> role = m_chat.addressing().sessionRole(*roleId, session))
            return role->name;
    }
    if (std::optional<QString> name = agentDisplayName(session.turnId()))
        return name;
    // A turn sent to no agent by name is answered by the one its session was
    // named for: the same name its reply will carry once it is stored.
    return text::trimmedNonEmpty(session.agentDisplayName);
}

std::optional<LocalAgentPresence> ChatTimelineInput::localAgentPresence(const QString &turnId) const
{
    for (const TurnsAPI::ActiveTurnSummary &active : m_chat.timeline().activeTimelineTurns()) {
        if (active.turnId == turnId)
            return active.localAgent;
    }
    const SharedOptional<LatestTurn> &latest = m_chat.thread().latestTurn;
    if (latest && latest->turnId == turnId)
        return latest->localAgent;
    return std::nullopt;
}

bool ChatTimelineInput::agentsOffHere(const QString &turnId) const
{
    const std::optional<LocalAgentPresence> presence = localAgentPresence(turnId);
    return presence && isAsleepOnThisMac(*presence, m_chat.services().switchedOffLocalAgentId());
}

} // namespace quorell
