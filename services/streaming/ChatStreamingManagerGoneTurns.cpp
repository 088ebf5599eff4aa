// Turns the server no longer knows. A 404 for a turn's state, once the load
// asked again and kept hearing it, is the server's last word on it: what
// follows the turn here ends, and nothing asks after it
// again, so that a stale listing cannot keep a stream and its reconciliation
// polling a turn that is not there.
#include "services/streaming/ChatStreamingManager.h"

#include "api/client/APIError.h"
#include "models/turn/TurnSessionStore.h"
#include "services/streaming/StreamingLog.h"

namespace quorell {

bool ChatStreamingManager::isGoneTurn(const QString &turnId) const
{
    return m_records.goneTurnIds.contains(turnId.toLower());
}

bool ChatStreamingManager::letGoOfTurnIfGone(const QString &turnId, const std::exception_ptr &failure)
{
    if (!isHTTPStatus(failure, 404))
        return false;
    const QString gone = turnId.toLower();
    m_records.goneTurnIds.insert(gone);
    // A copy: each removal rewrites the registry.
    const Sessions sessions = m_registry.sessions();
    for (auto entry = sessions.cbegin(); entry != sessions.cend(); ++entry) {
        const SessionPtr &session = entry.value();
        const std::optional<QString> &followed = session->turnId();
        if (followed && followed->toLower() == gone && !session->turnSessionStore().terminalState()) {
            qCInfo(lcStreaming).noquote()
                << QStringLiteral("The server no longer knows turn ") + turnId + QStringLiteral("; its session ends");
            removeSession(entry.key());
        }
    }
    return true;
}

} // namespace quorell
