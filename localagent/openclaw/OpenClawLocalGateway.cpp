#include "localagent/openclaw/OpenClawLocalGateway.h"

namespace quorell {

bool isLocalOpenClawGatewayURL(const QUrl &url)
{
    if (url.scheme().toLower() != QLatin1StringView("ws"))
        return false;
    // An IPv6 literal comes without its brackets.
    const QString host = url.host().toLower();
    return host == QLatin1StringView("localhost") || host == QLatin1StringView("127.0.0.1")
        || host == QLatin1StringView("::1");
}

} // namespace quorell
