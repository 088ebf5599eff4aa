#include "platform/net/HTTPTransport.h"

#include "platform/net/HTTPStream.h"
#include "platform/net/TransportError.h"
#include "platform/net/detail/ManagerPool.h"
#include "platform/net/detail/OneShotBody.h"
#include "platform/net/detail/ReplyState.h"
#include "platform/net/detail/ResponseHead.h"

#include <QtCore/QPointer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>

namespace quorell::net {

namespace {

std::chrono::milliseconds transferTimeoutOf(const HTTPRequest &request)
{
    const auto timeout = request.transferTimeout.count() > 0 ? request.transferTimeout : kDefaultTransferTimeout;
    return std::min<std::chrono::milliseconds>(timeout, std::chrono::milliseconds(INT_MAX));
}

std::chrono::milliseconds deadlineOf(const HTTPRequest &request)
{
    return request.deadline.count() > 0 ? request.deadline : transferTimeoutOf(request) * kDefaultDeadlineFactor;
}

// Qt decodes gzip only when it chose the Accept-Encoding itself, and then
// hands out a cut or undecodable body as a good one: the coding is ours.
bool decodesBody(const HTTPRequest &request)
{
    return !request.headers.contains("Accept-Encoding");
}

qint64 maxBodyBytesOf(const HTTPRequest &request)
{
    return request.maxBodyBytes > 0 ? request.maxBodyBytes : kDefaultMaxBodyBytes;
}

QNetworkRequest networkRequest(const HTTPRequest &request)
{
    QNetworkRequest networkRequest(request.url);
    for (const auto &[name, value] : request.headers.fields()) {
        // QNetworkRequest keeps one field per name; repeats join as HTTP allows.
        const QByteArray joined = networkRequest.hasRawHeader(name) ? networkRequest.rawHeader(name) + ", " + value
                                                                    : value;
        networkRequest.setRawHeader(name, joined);
    }
    if (decodesBody(request))
        networkRequest.setRawHeader("Accept-Encoding", "gzip, deflate");
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    networkRequest.setTransferTimeout(static_cast<int>(transferTimeoutOf(request).count()));
    if (!request.keepsCookies) {
        networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    }
    return networkRequest;
}

QNetworkReply *issue(QNetworkAccessManager &manager, const QNetworkRequest &request, const QByteArray &method,
    const QByteArray &bytes)
{
    // Qt tells a HEAD's reply apart only when it was sent as one.
    if (method == "HEAD" && bytes.isEmpty())
        return manager.head(request);
    auto body = std::make_unique<detail::OneShotBody>(bytes, method == "GET");
    QNetworkReply *reply = manager.sendCustomRequest(request, method, body.get());
    body->follow(*reply);
    body.release()->setParent(reply);
    return reply;
}

bool isHttpUrl(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

} // namespace

HTTPTransport::HTTPTransport()
    : m_managers(std::make_shared<detail::ManagerPool>())
{
}

HTTPTransport::~HTTPTransport() = default;

QCoro::Task<HTTPResponse> HTTPTransport::send(HTTPRequest request, CancellationToken token)
{
    const std::unique_ptr<HTTPStream> stream = co_await openStream(std::move(request), std::move(token), true);
    HTTPResponse response{stream->status(), stream->headers(), {}, stream->url()};
    while (const std::optional<QByteArray> chunk = co_await stream->next())
        response.body += *chunk;
    co_return response;
}

QCoro::Task<std::unique_ptr<HTTPStream>> HTTPTransport::open(HTTPRequest request, CancellationToken token)
{
    const bool wholeExchange = request.deadline.count() > 0;
    return openStream(std::move(request), std::move(token), wholeExchange);
}

QCoro::Task<std::unique_ptr<HTTPStream>> HTTPTransport::openStream(HTTPRequest request, CancellationToken token,
    bool wholeExchange)
{
    // Only this part runs before the first suspension and may use the
    // transport; what follows holds the reply's state alone.
    const std::shared_ptr<detail::ReplyState> state = start(request, token);
    while (!state->hasHead())
        co_await state->activity();
    // A reply that already ended with nothing left to hand out fails here;
    // one with body bytes fails after they are read.
    const QNetworkReply *reply = state->reply();
    if (state->isAborted() || !reply || (reply->isFinished() && !state->hasBytes()))
        state->throwIfFailed();
    if (!detail::isUsableHead(state->headerFields())) {
        state->fail(TransportError::Code::badServerResponse);
        state->throwIfFailed();
    }
    if (!wholeExchange)
        state->clearDeadline();
    co_return std::unique_ptr<HTTPStream>(new HTTPStream(state, decodesBody(request), maxBodyBytesOf(request)));
}

std::shared_ptr<detail::ReplyState> HTTPTransport::start(const HTTPRequest &request, const CancellationToken &token)
{
    token.throwIfCancelled();
    if (!isHttpUrl(request.url))
        throw TransportError(TransportError::Code::badURL);
    QNetworkAccessManager &manager = m_managers->managerFor(request.url);
    QNetworkReply *reply = issue(manager, networkRequest(request), request.method, request.body);
    // A head that never ends holds the manager's network thread: later
    // requests to the origin get a fresh one.
    auto retire = [pool = std::weak_ptr<detail::ManagerPool>(m_managers), stalled = QPointer(&manager)] {
        if (const auto managers = pool.lock(); managers && stalled)
            managers->retire(stalled);
    };
    return std::make_shared<detail::ReplyState>(reply, token, deadlineOf(request), std::move(retire));
}

} // namespace quorell::net
