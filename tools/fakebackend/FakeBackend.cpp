/*
 * Runs a scripted HTTP and WebSocket server on the loopback address. Accepted sockets become
 * connections, which call back into needsBody, dispatch and replying; dispatch records the
 * request, then picks the answer from a WebSocket route or a router match. An accepted upgrade
 * moves the socket into a session, and closed sessions stay in a bounded list. Connections and
 * sessions are children of the backend and leave the open count through their closed signals.
 */
#include "tools/fakebackend/FakeBackend.h"

#include "tools/fakebackend/Gate.h"
#include "tools/fakebackend/WebSocketSession.h"

#include <QtCore/QJsonObject>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpSocket>

#include <algorithm>
#include <exception>

namespace quorell::fake {

namespace {

using namespace std::chrono_literals;

// The longest pause between tries to accept while descriptors are out.
constexpr std::chrono::milliseconds kLongestAcceptPause = 500ms;

Reply detailReply(const QString &detail, int status)
{
    return Reply::json(QJsonObject{{QStringLiteral("detail"), detail}}, status);
}

} // namespace

FakeBackend::FakeBackend(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakeBackend::acceptConnections);
    connect(&m_server, &QTcpServer::acceptError, this, &FakeBackend::backOff);
    m_resumeAccepting.setSingleShot(true);
    connect(&m_resumeAccepting, &QTimer::timeout, &m_server, &QTcpServer::resumeAccepting);
}

FakeBackend::~FakeBackend() = default;

// Port 0 lets the system choose a free port, which port() then tells.
bool FakeBackend::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

void FakeBackend::goAway()
{
    // Closed first, so no new client gets in while the sockets are aborted. The search below is
    // recursive, which it has to be: a socket is the child of its connection, not of the backend.
    m_server.close();
    // Each connection and session hears its socket close and ends as at a peer's close.
    for (QTcpSocket *socket : findChildren<QTcpSocket *>())
        socket->abort();
}

QString FakeBackend::errorString() const
{
    return m_server.errorString();
}

quint16 FakeBackend::port() const
{
    return m_server.serverPort();
}

QUrl FakeBackend::baseUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port());
    return url;
}

QUrl FakeBackend::apiUrl() const
{
    QUrl url = baseUrl();
    url.setPath(QStringLiteral("/api/v1"));
    return url;
}

Route &FakeBackend::on(const QByteArray &method, const QByteArray &pathPattern)
{
    return m_router.route(method, pathPattern);
}

// The routes are held by pointer, so a reference returned here stays valid when more are added.
// Asking for a known path again gives the same route.
WebSocketRoute &FakeBackend::onWebSocket(const QByteArray &path)
{
    if (WebSocketRoute *known = webSocketRoute(path))
        return *known;
    return *m_webSocketRoutes.emplace_back(std::make_unique<WebSocketRoute>(path));
}

// Searches the requests still kept, so one already dropped by record() is not found. Method and
// undecoded path have to match exactly.
QList<Request> FakeBackend::requests(QByteArrayView method, QByteArrayView rawPath) const
{
    QList<Request> matching;
    for (const Request &request : m_requests) {
        if (request.method == method && request.path() == rawPath)
            matching.append(request);
    }
    return matching;
}

// Asked on the head, before dispatch, with the same order of lookup: WebSocket paths first, then
// the router. An unknown path answers false, as its 404 reads no body.
bool FakeBackend::needsBody(const Request &head)
{
    if (webSocketRoute(head.path()))
        return false;
    const std::optional<Router::Match> match = m_router.match(head.method, head.path());
    return match && match->route->nextNeedsBody();
}

RequestDispatcher::Outcome FakeBackend::dispatch(Request &request)
{
    if (WebSocketRoute *route = webSocketRoute(request.path())) {
        record(request);
        return upgrade(*route, request);
    }
    const std::optional<Router::Match> match = m_router.match(request.method, request.path());
    if (match)
        request.pathParams = match->params;
    // After the path parameters are set, so the kept copy has them, and before the 404, so
    // unmatched requests are recorded too.
    record(request);
    if (!match)
        return detailReply(QStringLiteral("Not Found"), 404);

    // A known route with no responder to give is a 500 that names the route, which tells a gap in
    // the script from an unknown path.
    std::optional<Route::Responder> responder = match->route->takeResponder();
    if (!responder) {
        return detailReply(QStringLiteral("No reply scripted for ") + QString::fromLatin1(match->route->method())
                + QLatin1Char(' ') + QString::fromLatin1(match->route->pattern()),
            500);
    }
    if (auto *reply = std::get_if<Reply>(&*responder))
        return *reply;
    // The gate hears of the request first; the connection then attaches to it and waits for the
    // reply.
    if (auto *gate = std::get_if<std::shared_ptr<Gate>>(&*responder)) {
        (*gate)->arrive(request);
        return *gate;
    }
    // A handler is test or demo code; its failure becomes a 500, never an
    // exception through the socket's slot.
    try {
        return std::get<Handler>(*responder)(request);
    } catch (const std::exception &error) {
        return detailReply(QStringLiteral("Handler failed: ") + QString::fromUtf8(error.what()), 500);
    } catch (...) {
        return detailReply(QStringLiteral("Handler failed"), 500);
    }
}

void FakeBackend::replying(const Request &request, int status, qsizetype bodyBytes)
{
    Q_EMIT replied(request.method, request.path(), status, bodyBytes);
}

void FakeBackend::record(const Request &request)
{
    // The copy is cut and not the request, so a handler still gets the body as it was read.
    Request kept = request;
    if (kept.body.size() > m_limits.recordedBodyBytes)
        kept.body.truncate(m_limits.recordedBodyBytes);
    m_requests.append(std::move(kept));
    // With a limit of 3, a fourth request makes the excess 1 and drops the oldest. A negative
    // limit counts as 0 and keeps none.
    const qsizetype excess = m_requests.size() - std::max<qsizetype>(m_limits.recordedRequests, 0);
    if (excess > 0)
        m_requests.remove(0, excess);
}

WebSocketRoute *FakeBackend::webSocketRoute(const QByteArray &path) const
{
    for (const auto &route : m_webSocketRoutes) {
        if (route->path() == path)
            return route.get();
    }
    return nullptr;
}

RequestDispatcher::Outcome FakeBackend::upgrade(WebSocketRoute &route, const Request &request)
{
    // A refusal is an ordinary reply, so the socket stays with its connection.
    if (std::optional<Reply> refusal = route.refusal(request))
        return *std::move(refusal);
    return ProtocolSwitch{[this, &route, request](QTcpSocket *socket, QByteArray buffered) {
        openSession(route, request, socket, std::move(buffered));
    }};
}

void FakeBackend::openSession(WebSocketRoute &route, const Request &request, QTcpSocket *socket, QByteArray buffered)
{
    auto *session = new WebSocketSession(socket, request, m_limits, std::move(buffered), this);
    // The old connection reports closed() after the takeover, so with one client the count goes 1,
    // 2, 1 and does not touch 0 in between.
    ++m_connections;
    connect(session, &WebSocketSession::closed, this, [this, session] {
        --m_connections;
        keepClosed(session);
    });
    // Last, so that a session closing during this call is already counted and heard.
    route.adopt(*session);
}

void FakeBackend::keepClosed(WebSocketSession *session)
{
    m_closedSessions.append(session);
    // Sessions deleted elsewhere leave null entries, which would use up places within the limit.
    m_closedSessions.removeIf([](const QPointer<WebSocketSession> &kept) { return kept.isNull(); });
    // The oldest go first. With a limit of 0 that is the session just closed, which is still
    // emitting its signal, hence the deferred deletion.
    while (m_closedSessions.size() > std::max<qsizetype>(m_limits.keptClosedWebSocketSessions, 0)) {
        if (WebSocketSession *oldest = m_closedSessions.takeFirst())
            oldest->deleteLater();
    }
}

void FakeBackend::acceptConnections()
{
    // Accepting works again, so the next shortage starts from the first pause.
    m_acceptPause = kFirstAcceptPause;
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto *connection = new Connection(socket, *this, m_limits, this);
        ++m_connections;
        connect(connection, &Connection::closed, this, [this, connection] {
            --m_connections;
            connection->deleteLater();
        });
    }
}

void FakeBackend::backOff()
{
    // Out of descriptors, the pending connection stays ready: trying again at
    // once would spin, and never trying again (what QTcpServer does on its
    // own) would leave the server deaf. The pause doubles while it lasts.
    m_server.pauseAccepting();
    // The current pause is used, then doubled for the next failure: 200 ms would be followed by
    // 400, then by 500 at the cap.
    m_resumeAccepting.start(m_acceptPause);
    m_acceptPause = std::min(m_acceptPause * 2, kLongestAcceptPause);
}

} // namespace quorell::fake
