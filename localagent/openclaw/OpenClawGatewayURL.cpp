#include "localagent/openclaw/OpenClawGatewayURL.h"

namespace quorell {

namespace {

bool isLoopbackHost(const QString &host)
{
    const QString lowered = host.toLower();
    return lowered == QLatin1String("localhost") || lowered == QLatin1String("127.0.0.1")
        || lowered == QLatin1String("::1");
}

} // namespace

std::optional<QUrl> validatedGatewayURL(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("wss") || (scheme == QLatin1String("ws") && isLoopbackHost(url.host())))
        return url;
    return std::nullopt;
}

bool isLoopbackWebSocketURL(const QUrl &url)
{
    return url.scheme().toLower() == QLatin1String("ws") && isLoopbackHost(url.host());
}

} // namespace quorell
