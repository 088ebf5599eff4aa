/*
 * Judges from the URL's text alone, with no name lookup, whether credentials may go there; the
 * origin check adds its rules on shape to that same test.
 */
#include "platform/net/SecureOrigin.h"

#include <QtCore/QUrl>
#include <QtNetwork/QHostAddress>

namespace quorell::net {

bool maySendCredentials(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool isCredentialOrigin(const QUrl &url)
{
    const bool bare = url.userInfo().isEmpty() && !url.hasQuery() && !url.hasFragment()
        && (url.path().isEmpty() || url.path() == QLatin1String("/"));
    return bare && maySendCredentials(url);
}

} // namespace quorell::net
