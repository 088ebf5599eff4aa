/*
 * Decides whether an upgrade request to one address may become a session, and hands the sessions
 * that result to the script. A request goes through refusal() first, where the protocol handshake
 * comes before the script's own check, so the check sees only valid upgrades. An accepted session
 * then reaches adopt(), which records it and runs the handler. Sessions are held by weak pointers,
 * as others own and delete them.
 */
#include "tools/fakebackend/WebSocketRoute.h"

#include "base/websocket/WebSocketFrame.h"
#include "tools/fakebackend/WebSocketHandshake.h"
#include "tools/fakebackend/WebSocketSession.h"

#include <QtCore/QJsonObject>

#include <utility>

namespace quorell::fake {

WebSocketRoute::WebSocketRoute(QByteArray path)
    : m_path(std::move(path))
{
}

WebSocketRoute &WebSocketRoute::checking(Check check)
{
    m_check = std::move(check);
    return *this;
}

WebSocketRoute &WebSocketRoute::onSession(SessionHandler handler)
{
    m_handler = std::move(handler);
    return *this;
}

QList<WebSocketSession *> WebSocketRoute::sessions() const
{
    QList<WebSocketSession *> kept;
    for (const QPointer<WebSocketSession> &session : m_sessions) {
        if (session)
            kept.append(session);
    }
    return kept;
}

WebSocketSession *WebSocketRoute::lastSession() const
{
    // Searches from the newest back, skipping sessions that were deleted in the meantime.
    for (auto it = m_sessions.crbegin(); it != m_sessions.crend(); ++it) {
        if (*it)
            return *it;
    }
    return nullptr;
}

std::optional<Reply> WebSocketRoute::refusal(const Request &request)
{
    ++m_calls;
    if (std::optional<Reply> refused = webSocketHandshakeRefusal(request))
        return refused;
    if (!m_check)
        return std::nullopt;
    std::optional<Reply> refused;
    // The check is test or demo code: its failure is a 500, never an
    // exception through the socket's slot.
    try {
        refused = m_check(request);
    } catch (...) {
        refused = Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("WebSocket check failed")}}, 500);
    }
    // A refused upgrade ends its connection, as the handshake's own refusals do.
    if (refused && !hasField(refused->headers, "Connection"))
        refused->withHeader("Connection", "close");
    return refused;
}

void WebSocketRoute::adopt(WebSocketSession &session)
{
    // The backend deletes sessions it no longer keeps.
    m_sessions.removeIf([](const QPointer<WebSocketSession> &kept) { return kept.isNull(); });
    // Recorded before the handler runs, so the handler already finds the session through
    // lastSession().
    m_sessions.append(&session);
    if (!m_handler)
        return;
    try {
        m_handler(session);
    } catch (...) {
        // Has no effect if the handler closed or dropped the session before it threw.
        session.close(WebSocketCloseCode::internalError, QStringLiteral("Session handler failed"));
    }
}

} // namespace quorell::fake
