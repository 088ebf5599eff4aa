/*
 * Turns a request into a running exchange and hands the answer back as a stream or as one complete
 * body. Both send and open go through openStream, which has start check and normalise the request,
 * waits for the head and wraps the exchange in an HTTPStream. The coroutine shares ownership of
 * the exchange, so it no longer touches the transport once it has suspended.
 */
#include "platform/net/HTTPTransport.h"

#include "platform/net/HTTPStream.h"
#include "platform/net/TransportError.h"
#include "platform/net/detail/ConnectionPool.h"
#include "platform/net/detail/Exchange.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>

namespace quorell::net {

namespace {

// A timeout of 0 or -5 becomes 60 s, and the cap keeps the count within an int.
std::chrono::milliseconds transferTimeoutOf(const HTTPRequest &request)
{
    const auto timeout = request.transferTimeout.count() > 0 ? request.transferTimeout : kDefaultTransferTimeout;
    return std::min<std::chrono::milliseconds>(timeout, std::chrono::milliseconds(INT_MAX));
}

// With both request values unset this gives 60 s * 5 = 300 s. The product starts from the capped
// timeout, so it cannot overflow.
std::chrono::milliseconds deadlineOf(const HTTPRequest &request)
{
    return request.deadline.count() > 0 ? request.deadline : transferTimeoutOf(request) * kDefaultDeadlineFactor;
}

// Without a coding of the caller's, the transport asks for gzip and deflate
// and decodes them itself.
bool decodesBody(const HTTPRequest &request)
{
    return !request.headers.contains("Accept-Encoding");
}

qint64 maxBodyBytesOf(const HTTPRequest &request)
{
    return request.maxBodyBytes > 0 ? request.maxBodyBytes : kDefaultMaxBodyBytes;
}

bool isHttpUrl(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

} // namespace

HTTPTransport::HTTPTransport()
    : m_connections(std::make_unique<detail::ConnectionPool>())
{
}

HTTPTransport::HTTPTransport(AddressFilter allowsAddress)
    : m_connections(std::make_unique<detail::ConnectionPool>(std::move(allowsAddress)))
{
}

// Defined here because unique_ptr needs the complete ConnectionPool to delete it, and the header
// only declares it.
HTTPTransport::~HTTPTransport() = default;

QCoro::Task<HTTPResponse> HTTPTransport::send(HTTPRequest request, CancellationToken token)
{
    const std::unique_ptr<HTTPStream> stream = co_await openStream(std::move(request), std::move(token), true);
    HTTPResponse response{stream->status(), stream->headers(), {}, stream->url()};
    // Only nullopt ends the loop; an empty chunk would not. If next() throws, the bytes gathered
    // so far are dropped with the frame.
    while (const std::optional<QByteArray> chunk = co_await stream->next())
        response.body += *chunk;
    co_return response;
}

QCoro::Task<std::unique_ptr<HTTPStream>> HTTPTransport::open(HTTPRequest request, CancellationToken token)
{
    // Read before the request is moved away. Only a deadline set by the caller goes on to cover
    // the body.
    const bool wholeExchange = request.deadline.count() > 0;
    return openStream(std::move(request), std::move(token), wholeExchange);
}

QCoro::Task<std::unique_ptr<HTTPStream>> HTTPTransport::openStream(HTTPRequest request, CancellationToken token,
    bool wholeExchange)
{
    // Only this part runs before the first suspension and may use the
    // transport; what follows holds the exchange alone.
    const bool decodes = decodesBody(request);
    // Like decodes, this has to be taken before start consumes the request.
    const qint64 maxBodyBytes = maxBodyBytesOf(request);
    const std::shared_ptr<detail::Exchange> exchange = start(std::move(request), token);
    while (!exchange->hasHead())
        co_await exchange->activity();
    // An exchange that already ended with nothing left to hand out fails
    // here; one with body bytes fails after they are read.
    if (exchange->isAborted() || (exchange->hasEnded() && !exchange->isComplete() && !exchange->hasBytes()))
        exchange->throwIfFailed();
    if (!wholeExchange)
        exchange->clearDeadline();
    // make_unique can't reach the private constructor; the friend declaration lets this class call
    // it.
    co_return std::unique_ptr<HTTPStream>(new HTTPStream(exchange, decodes, maxBodyBytes));
}

std::shared_ptr<detail::Exchange> HTTPTransport::start(HTTPRequest request, const CancellationToken &token)
{
    // This and the URL check throw inside openStream's coroutine, so the caller sees them on
    // awaiting the task, before any exchange exists.
    token.throwIfCancelled();
    if (!isHttpUrl(request.url))
        throw TransportError(TransportError::Code::badURL);
    if (decodesBody(request))
        request.headers.set("Accept-Encoding", "gzip, deflate");
    const std::chrono::milliseconds deadline = deadlineOf(request);
    request.transferTimeout = transferTimeoutOf(request);
    return std::make_shared<detail::Exchange>(*m_connections, std::move(request), token, deadline);
}

} // namespace quorell::net
