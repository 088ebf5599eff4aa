#include "tools/fakebackend/FakeBackend.h"

#include "tools/fakebackend/Gate.h"

#include <QtCore/QJsonObject>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpSocket>

#include <exception>

namespace quorell::fake {

namespace {

Reply detailReply(const QString &detail, int status)
{
    return Reply::json(QJsonObject{{QStringLiteral("detail"), detail}}, status);
}

} // namespace

FakeBackend::FakeBackend(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakeBackend::acceptConnections);
}

FakeBackend::~FakeBackend() = default;

bool FakeBackend::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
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

QList<Request> FakeBackend::requests(QByteArrayView method, QByteArrayView rawPath) const
{
    QList<Request> matching;
    for (const Request &request : m_requests) {
        if (request.method == method && request.path() == rawPath)
            matching.append(request);
    }
    return matching;
}

RequestDispatcher::Outcome FakeBackend::dispatch(Request &request)
{
    const std::optional<Router::Match> match = m_router.match(request.method, request.path());
    if (match)
        request.pathParams = match->params;
    m_requests.append(request);
    if (!match)
        return detailReply(QStringLiteral("Not Found"), 404);

    std::optional<Route::Responder> responder = match->route->takeResponder();
    if (!responder) {
        return detailReply(QStringLiteral("No reply scripted for ") + QString::fromLatin1(match->route->method())
                + QLatin1Char(' ') + QString::fromLatin1(match->route->pattern()),
            500);
    }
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

void FakeBackend::replying(const Request &request, int status)
{
    Q_EMIT replied(request.method, request.path(), status);
}

void FakeBackend::acceptConnections()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto *connection = new Connection(socket, *this, this);
        ++m_connections;
        connect(connection, &Connection::closed, this, [this, connection] {
            --m_connections;
            connection->deleteLater();
        });
    }
}

} // namespace quorell::fake
