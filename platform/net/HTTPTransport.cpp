#include "platform/net/HTTPTransport.h"

#include "platform/net/HTTPStream.h"
#include "platform/net/TransportError.h"
#include "platform/net/detail/ReplyState.h"

#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <algorithm>
#include <climits>
#include <utility>

namespace quorell::net {

namespace {

QNetworkRequest networkRequest(const HTTPRequest &request)
{
    QNetworkRequest networkRequest(request.url);
    for (const auto &[name, value] : request.headers.fields()) {
        // QNetworkRequest keeps one field per name; repeats join as HTTP allows.
        const QByteArray joined = networkRequest.hasRawHeader(name) ? networkRequest.rawHeader(name) + ", " + value
                                                                    : value;
        networkRequest.setRawHeader(name, joined);
    }
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    const auto timeout = request.transferTimeout.count() > 0 ? request.transferTimeout : kDefaultTransferTimeout;
    networkRequest.setTransferTimeout(static_cast<int>(std::min<qint64>(timeout.count(), INT_MAX)));
    return networkRequest;
}

QNetworkReply *issue(QNetworkAccessManager &manager, const QNetworkRequest &request, const QByteArray &method,
    const QByteArray &body)
{
    if (method == "GET" && body.isEmpty())
        return manager.get(request);
    if (method == "HEAD" && body.isEmpty())
        return manager.head(request);
    if (method == "POST")
        return manager.post(request, body);
    if (method == "PUT")
        return manager.put(request, body);
    if (method == "DELETE" && body.isEmpty())
        return manager.deleteResource(request);
    return manager.sendCustomRequest(request, method, body);
}

bool isHttpUrl(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

} // namespace

HTTPTransport::HTTPTransport()
    : m_manager(std::make_unique<QNetworkAccessManager>())
{
}

HTTPTransport::~HTTPTransport() = default;

QCoro::Task<HTTPResponse> HTTPTransport::send(HTTPRequest request, CancellationToken token)
{
    const std::unique_ptr<HTTPStream> stream = co_await open(std::move(request), std::move(token));
    HTTPResponse response{stream->status(), stream->headers(), {}, stream->url()};
    while (const std::optional<QByteArray> chunk = co_await stream->next())
        response.body += *chunk;
    co_return response;
}

QCoro::Task<std::unique_ptr<HTTPStream>> HTTPTransport::open(HTTPRequest request, CancellationToken token)
{
    // Only this part runs before the first suspension and may use the
    // transport; what follows holds the reply's state alone.
    const std::shared_ptr<detail::ReplyState> state = start(request, token);
    while (!state->hasHead())
        co_await state->activity();
    // A reply that already ended with nothing left to hand out fails here;
    // one with body bytes fails after they are read.
    const QNetworkReply *reply = state->reply();
    if (state->isCancelled() || !reply || (reply->isFinished() && reply->bytesAvailable() == 0))
        state->throwIfFailed();
    co_return std::unique_ptr<HTTPStream>(new HTTPStream(state));
}

std::shared_ptr<detail::ReplyState> HTTPTransport::start(const HTTPRequest &request, const CancellationToken &token)
{
    token.throwIfCancelled();
    if (!isHttpUrl(request.url))
        throw TransportError(TransportError::Code::badURL);
    QNetworkReply *reply = issue(*m_manager, networkRequest(request), request.method, request.body);
    return std::make_shared<detail::ReplyState>(reply, token);
}

} // namespace quorell::net
