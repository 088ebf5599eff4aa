#pragma once

#include "tools/fakebackend/Reply.h"
#include "tools/fakebackend/Request.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPointer>

#include <functional>
#include <optional>

namespace quorell::fake {

class WebSocketSession;

// The script of one WebSocket address: an exact path, the query aside. An
// upgrade request that passes the handshake (WebSocketHandshake.h) meets the
// check, whose reply refuses it (a 401, say); otherwise it becomes a session
// that the handler gets before the client's first frame is read. A refused
// upgrade ends its connection. A check or handler that throws refuses with
// a 500, or closes the session with 1011.
class WebSocketRoute
{
public:
    using Check = std::function<std::optional<Reply>(const Request &)>;
    using SessionHandler = std::function<void(WebSocketSession &)>;

    explicit WebSocketRoute(QByteArray path);

    WebSocketRoute &checking(Check check);
    WebSocketRoute &onSession(SessionHandler handler);

    const QByteArray &path() const { return m_path; }
    // Upgrade requests that came to the path, valid or not.
    int calls() const { return m_calls; }
    // The sessions it opened that the backend still keeps, oldest first, and
    // the newest of them (none before the first).
    QList<WebSocketSession *> sessions() const;
    WebSocketSession *lastSession() const;

private:
    friend class FakeBackend;

    // Counts the call; the reply that refuses it, if any.
    std::optional<Reply> refusal(const Request &request);
    void adopt(WebSocketSession &session);

    QByteArray m_path;
    Check m_check;
    SessionHandler m_handler;
    int m_calls = 0;
    QList<QPointer<WebSocketSession>> m_sessions;
};

} // namespace quorell::fake
