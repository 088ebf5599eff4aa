/*
 * Reads the chat's current streaming session afresh at every call and turns it into what the
 * steering overlay asks for. Each method first takes its own shared pointer, which keeps the
 * session alive while it is read, and answers with nothing, or false, when there is none.
 */
#include "viewmodels/chat/ChatLivePrompts.h"

#include "models/timeline/ActiveRun.h"
#include "models/workspace/Thread.h"
#include "services/streaming/StreamingSessionWaits.h"

namespace quorell {

// Paused is tested first, so an open approval or an ended wait does not hide that mode. An
// awaiting turn without a clarification question gives no mode.
std::optional<TurnSteeringMode> ChatLivePrompts::turnSteeringMode() const
{
    const std::shared_ptr<StreamingSession> session = m_chat.currentSession();
    if (!session)
        return std::nullopt;
    if (session->turnStatus == QStringLiteral("paused"))
        return TurnSteeringMode::paused(session->tasks);
    // An approval asks through its own card; an answered question no longer waits.
    if (session->turnStatus != QStringLiteral("awaiting_user") || session->approvalRequest
        || session->waits().shownWaitEnded())
        return std::nullopt;
    if (const std::optional<QString> &question = session->clarificationQuestion())
        return TurnSteeringMode::awaitingUser(*question);
    return std::nullopt;
}

std::optional<QString> ChatLivePrompts::liveAgentName() const
{
    const std::shared_ptr<StreamingSession> session = m_chat.currentSession();
    if (!session)
        return std::nullopt;
    return session->answeringAgentName(std::nullopt);
}

// Does not look at the turn's status, so it can give an answer while turnSteeringMode gives no
// mode.
std::optional<RecoveredAnswer> ChatLivePrompts::clarificationRecovery() const
{
    const std::shared_ptr<StreamingSession> session = m_chat.currentSession();
    if (!session || !session->clarificationQuestion())
        return std::nullopt;
    return session->waits().recoveredAnswer(*session->clarificationQuestion());
}

bool ChatLivePrompts::onlyThreadStateUpdateLeft() const
{
    const std::shared_ptr<StreamingSession> session = m_chat.currentSession();
    return session && isActivelyRunning(session->turnSessionStore().rendererState(), session->effectiveStatus());
}

} // namespace quorell
