#include "services/turnstream/TurnRunner.h"

#include "api/client/APIError.h"
#include "api/client/APIPath.h"
#include "platform/net/HTTPRequest.h"
#include "platform/net/HTTPStream.h"
#include "platform/net/HTTPTransport.h"
#include "platform/net/SecureOrigin.h"

#include <utility>

namespace quorell {

namespace {

[[noreturn]] void throwStreamNoAuthToken()
{
    throw APIError(apierror::NoAuthToken{});
}

} // namespace

QCoro::Task<TurnRunner::StreamCredentials> TurnRunner::streamCredentials() const
{
    const QString uid = m_dependencies.userId;
    if (uid.isEmpty())
        throwStreamNoAuthToken();
    const std::optional<QString> idToken = co_await m_dependencies.getIDToken(uid);
    if (!idToken)
        throwStreamNoAuthToken();
    // Had last, and refused by its getter once another user signed in
    // meanwhile: nothing is awaited between it and the request.
    const std::optional<QString> key = co_await m_dependencies.getWyrleKey(uid);
    if (!key)
        throw APIError(apierror::EncryptionKeyUnavailable{});

    StreamCredentials credentials;
    credentials.uid = uid;
    credentials.idToken = *idToken;
    credentials.wyrleKey = *key;
    co_return credentials;
}

std::optional<QUrl> TurnRunner::streamAddress(const QString &turnId, qint64 after) const
{
    // The turn id comes from the server's facts: as one encoded segment it
    // can never point a request that carries the token and key elsewhere.
    QString segment;
    try {
        segment = apiPathSegment(turnId);
    } catch (const APIError &) {
        return std::nullopt;
    }
    const QString text = m_dependencies.apiBaseURL() + QStringLiteral("/turns/") + segment
        + QStringLiteral("/events?after=") + QString::number(after);
    const QUrl address(text, QUrl::StrictMode);
    // The request carries the bearer token and the account key, which never
    // cross a network in the clear (as with every request of the API client).
    if (!address.isValid() || !net::maySendCredentials(address))
        return std::nullopt;
    return address;
}

net::HTTPRequest TurnRunner::streamRequest(const QUrl &address, const StreamCredentials &credentials)
{
    net::HTTPRequest request;
    request.method = QByteArrayLiteral("GET");
    request.url = address;
    request.transferTimeout = std::chrono::seconds(60);
    request.headers.set(QByteArrayLiteral("Accept"), QByteArrayLiteral("text/event-stream"));
    request.headers.set(QByteArrayLiteral("X-Quorell-Default-Wyrle"), QByteArrayLiteral("1"));
    request.headers.set(QByteArrayLiteral("Authorization"),
        QByteArrayLiteral("Bearer ") + credentials.idToken.toUtf8());
    request.headers.set(QByteArrayLiteral("X-Wyrle-Key"), credentials.wyrleKey.toUtf8());
    return request;
}

QCoro::Task<std::unique_ptr<net::HTTPStream>> TurnRunner::sendStreamRequest(net::HTTPRequest request,
    net::HTTPTransport &session, CancellationToken token)
{
    std::unique_ptr<net::HTTPStream> stream = co_await session.open(std::move(request), token);
    const int status = stream->status();
    if (status >= 200 && status <= 299)
        co_return std::move(stream);
    // Dropping the stream aborts it: a 404 body is never read.
    if (status == 404)
        co_return std::unique_ptr<net::HTTPStream>();
    apierror::HTTPError failure;
    failure.statusCode = status;
    throw APIError(failure);
}

QCoro::Task<TurnRunner::ConnectionOutcome> TurnRunner::openConnection(FactCursor cursor, net::HTTPTransport &session,
    CancellationToken token) const
{
    const std::optional<QUrl> address = streamAddress(cursor.turnId, cursor.lastSeq);
    if (!address)
        co_return ConnectionOutcome(NoStreamAddress{});
    try {
        const StreamCredentials credentials = co_await streamCredentials();
        token.throwIfCancelled();
        net::HTTPRequest request = streamRequest(*address, credentials);
        std::unique_ptr<net::HTTPStream> body = co_await sendStreamRequest(std::move(request), session, token);
        if (!body)
            co_return ConnectionOutcome(StreamNotFound{});
        OpenedStream opened;
        opened.body = std::move(body);
        opened.uid = credentials.uid;
        co_return ConnectionOutcome(std::move(opened));
    } catch (...) {
        co_return ConnectionOutcome(std::current_exception());
    }
}

} // namespace quorell
