#include "localagent/discovery/HTTPLocalProviderProbeTransport.h"

#include "localagent/runtimes/BoundedBody.h"
#include "platform/net/HTTPStream.h"
#include "platform/net/HTTPTransport.h"

#include <QtNetwork/QHostAddress>

#include <memory>

namespace quorell {

namespace {

bool declaresBodyOverProbeLimit(const net::HTTPStream &stream)
{
    const std::optional<QByteArray> length = stream.headers().value("Content-Length");
    bool ok = false;
    const qlonglong bytes = length ? length->trimmed().toLongLong(&ok) : 0;
    return ok && bytes > HTTPLocalProviderProbeTransport::bodyLimit;
}

} // namespace

bool HTTPLocalProviderProbeTransport::mayCarryKey(const QUrl &url)
{
    if (url.scheme() == QLatin1String("https"))
        return true;
    // A name such as "localhost" may resolve anywhere: only a literal address.
    const QHostAddress address(url.host());
    return url.scheme() == QLatin1String("http") && !address.isNull() && address.isLoopback();
}

QCoro::Task<LocalProviderProbeResult> HTTPLocalProviderProbeTransport::fetch(QUrl url,
    std::optional<QString> bearerToken, CancellationToken token)
{
    const bool withKey = bearerToken && !bearerToken->isEmpty();
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        co_return LocalProviderProbeResult::none();
    if (withKey && !mayCarryKey(url))
        co_return LocalProviderProbeResult::none();

    net::HTTPRequest request;
    request.url = url;
    request.transferTimeout = m_timeout;
    request.deadline = m_timeout;
    request.keepsCookies = false;
    if (withKey)
        request.headers.set("Authorization", "Bearer " + bearerToken->toUtf8());

    net::HTTPTransport &transport = m_transport;
    try {
        const std::unique_ptr<net::HTTPStream> stream = co_await transport.open(std::move(request), token);
        // The transport follows a redirect within the origin; a probe takes none.
        if (stream->url() != url)
            co_return LocalProviderProbeResult::none();
        const int status = stream->status();
        if (status == 401 || status == 403)
            co_return LocalProviderProbeResult::refused();
        if (status < 200 || status > 299 || declaresBodyOverProbeLimit(*stream))
            co_return LocalProviderProbeResult::none();
        std::optional<QByteArray> body = co_await readBoundedBody(*stream, bodyLimit);
        if (!body)
            co_return LocalProviderProbeResult::none();
        co_return LocalProviderProbeResult::answered(std::move(*body));
    } catch (...) {
        co_return LocalProviderProbeResult::none();
    }
}

} // namespace quorell
