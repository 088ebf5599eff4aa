#pragma once

#include "tools/fakebackend/Connection.h"
#include "tools/fakebackend/Limits.h"
#include "tools/fakebackend/Reply.h"
#include "tools/fakebackend/Request.h"
#include "tools/fakebackend/Route.h"
#include "tools/fakebackend/Router.h"
#include "tools/fakebackend/WebSocketRoute.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtNetwork/QTcpServer>

#include <chrono>
#include <memory>
#include <vector>

namespace quorell::fake {

class WebSocketSession;

// A scripted HTTP/1.1 server on 127.0.0.1 for tests and the demo. Routes
// answer by script (Route), the newest requests are recorded exactly as sent
// (within Limits), and unknown paths get a 404 JSON body. WebSocket
// addresses upgrade their requests to scripted sessions. When descriptors
// run out it stops accepting for a while rather than retry at once. Lives on
// the thread that made it.
class FakeBackend : public QObject, private RequestDispatcher
{
    Q_OBJECT
public:
    explicit FakeBackend(QObject *parent = nullptr);
    ~FakeBackend() override;

    // Binds 127.0.0.1 only; port 0 picks a free one.
    bool listen(quint16 port = 0);
    // Stops listening and drops every open connection, as a backend gone
    // from the network; listen() on the same port brings it back as it was.
    void goAway();
    // The bounds of the request record and of the closed sessions kept apply
    // at once, the others to connections and sessions made from now on.
    void setLimits(const Limits &limits) { m_limits = limits; }
    const Limits &limits() const { return m_limits; }
    QString errorString() const;
    quint16 port() const;
    QUrl baseUrl() const; // http://127.0.0.1:PORT
    QUrl apiUrl() const;  // baseUrl with the path "/api/v1"

    // The script of a method and path pattern such as
    // "/api/v1/threads/{id}/messages"; the same route on every call.
    Route &on(const QByteArray &method, const QByteArray &pathPattern);
    // The script of a WebSocket address, an exact path such as
    // "/api/v1/local-agents/ws"; it answers every request to the path, before
    // any HTTP route of it.
    WebSocketRoute &onWebSocket(const QByteArray &path);

    // The newest Limits::recordedRequests complete requests, in arrival
    // order, each body cut to Limits::recordedBodyBytes.
    const QList<Request> &requests() const { return m_requests; }
    // Those of one method and raw path (the query left out).
    QList<Request> requests(QByteArrayView method, QByteArrayView rawPath) const;
    void clearRequests() { m_requests.clear(); }
    // HTTP connections and WebSocket sessions.
    int openConnections() const { return m_connections; }

Q_SIGNALS:
    // A reply's head is going out, with the size of its body (of its parts
    // given beforehand: a body produced as it streams adds nothing); for one
    // line of log: never headers.
    void replied(const QByteArray &method, const QByteArray &path, int status, qsizetype bodyBytes);

private:
    bool needsBody(const Request &head) override;
    Outcome dispatch(Request &request) override;
    void replying(const Request &request, int status, qsizetype bodyBytes) override;
    void record(const Request &request);
    WebSocketRoute *webSocketRoute(const QByteArray &path) const;
    Outcome upgrade(WebSocketRoute &route, const Request &request);
    void openSession(WebSocketRoute &route, const Request &request, QTcpSocket *socket, QByteArray buffered);
    void keepClosed(WebSocketSession *session);
    void acceptConnections();
    void backOff();

    QTcpServer m_server;
    Router m_router;
    std::vector<std::unique_ptr<WebSocketRoute>> m_webSocketRoutes;
    // Closed sessions still readable, oldest first (Limits).
    QList<QPointer<WebSocketSession>> m_closedSessions;
    Limits m_limits;
    QList<Request> m_requests;
    int m_connections = 0;
    QTimer m_resumeAccepting;
    // Pauses between tries to accept while descriptors are out: short at
    // first, so a passing shortage costs little, then longer.
    static constexpr std::chrono::milliseconds kFirstAcceptPause{10};
    std::chrono::milliseconds m_acceptPause = kFirstAcceptPause;
};

} // namespace quorell::fake
