/*
 * Decides how a URL is reached, from the host, then the environment, then the desktop's setting.
 * proxyRouteFor() returns a direct route for local and exempted hosts before it looks at any
 * proxy. The first proxy variable that is set then settles the matter, even if its value is
 * unusable; the desktop is asked only when none is set. Nothing is cached: the environment is read
 * again on each call.
 */
#include "platform/net/detail/ProxyRule.h"

#include <QtCore/QUrl>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QNetworkProxyFactory>

#include <array>

namespace quorell::net::detail {

namespace {

bool isLocal(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || host.endsWith(QLatin1String(".localhost"), Qt::CaseInsensitive)) {
        return true;
    }
    // A host name gives a null address here: names are not resolved, so one that points to a
    // loopback address doesn't count as local.
    const QHostAddress address(host);
    return !address.isNull() && (address.isLoopback() || address.isLinkLocal());
}

bool matchesNoProxyEntry(const QString &host, QString entry)
{
    if (entry == QLatin1String("*"))
        return true;
    if (entry.startsWith(QLatin1Char('['))) {
        // "[::1]:8080" becomes "::1"; without the closing bracket the entry is emptied and matches
        // nothing.
        const qsizetype close = entry.indexOf(QLatin1Char(']'));
        // A single colon means a port; a bare IPv6 address has at least two and stays whole.
        entry = close < 0 ? QString() : entry.mid(1, close - 1);
    } else if (entry.count(QLatin1Char(':')) == 1) {
        entry.truncate(entry.indexOf(QLatin1Char(':'))); // host:port
    }
    if (entry.isEmpty())
        return false;
    const QHostAddress address(host);
    if (!address.isNull()) {
        if (entry.contains(QLatin1Char('/'))) {
            const std::pair<QHostAddress, int> subnet = QHostAddress::parseSubnet(entry);
            return !subnet.first.isNull() && address.isInSubnet(subnet);
        }
        const QHostAddress listed(entry);
        return !listed.isNull() && listed.isEqual(address, QHostAddress::TolerantConversion);
    }
    if (entry.startsWith(QLatin1String("*.")))
        entry.remove(0, 2);
    else if (entry.startsWith(QLatin1Char('.')))
        entry.remove(0, 1);
    // The added dot keeps the match on a label boundary: "example.com" covers "api.example.com"
    // but not "notexample.com".
    return host.compare(entry, Qt::CaseInsensitive) == 0
        || host.endsWith(QLatin1Char('.') + entry, Qt::CaseInsensitive);
}

bool isExempt(const QString &host)
{
    for (const char *name : {"no_proxy", "NO_PROXY"}) {
        for (const QString &entry : qEnvironmentVariable(name).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (matchesNoProxyEntry(host, entry.trimmed()))
                return true;
        }
    }
    return false;
}

// The variable that names the proxy for a scheme, the first set: curl's
// names, then http_proxy for https too, as Qt read it before.
std::optional<QByteArray> proxyVariableFor(const QString &scheme)
{
    const bool secure = scheme == QLatin1String("https");
    const std::array<const char *, 5> secureNames{"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "http_proxy"};
    // Padded with nullptr to the size of secureNames, as both arms of the conditional below need
    // one type; the loop skips the padding.
    const std::array<const char *, 5> plainNames{"http_proxy", "all_proxy", "ALL_PROXY", nullptr, nullptr};
    for (const char *name : secure ? secureNames : plainNames) {
        if (name && !qEnvironmentVariable(name).trimmed().isEmpty())
            return QByteArray(name);
    }
    return std::nullopt;
}

// The route's proxy stays NoProxy, so a caller must check unusable first or it would connect
// directly.
ProxyRoute unusable(const QByteArray &variable, const std::optional<QString> &shown)
{
    ProxyRoute route;
    const QString name = QString::fromLatin1(variable);
    route.unusable = shown
        ? QStringLiteral("%1 names %2; the app goes through HTTP and SOCKS5 proxies only").arg(name, *shown)
        : QStringLiteral("%1 is not a proxy's address").arg(name);
    return route;
}

ProxyRoute routeOfVariable(const QByteArray &variable)
{
    QString value = qEnvironmentVariable(variable.constData()).trimmed();
    // A bare "proxy:3128" would otherwise be parsed with "proxy" as its scheme.
    if (!value.contains(QLatin1String("://")))
        value.prepend(QLatin1String("http://"));
    const QUrl url(value, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty())
        return unusable(variable, std::nullopt);
    // What is shown of the setting leaves its login out.
    const QString shown = url.toString(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery);
    ProxyRoute route;
    const QString user = url.userName(QUrl::FullyDecoded);
    const QString password = url.password(QUrl::FullyDecoded);
    if (scheme == QLatin1String("http")) {
        route.proxy = QNetworkProxy(QNetworkProxy::HttpProxy, url.host(), quint16(url.port(1080)), user, password);
    } else if (scheme == QLatin1String("socks5") || scheme == QLatin1String("socks5h")) {
        route.proxy = QNetworkProxy(QNetworkProxy::Socks5Proxy, url.host(), quint16(url.port(1080)), user, password);
        // Without this capability names are resolved on this side and the proxy is given
        // addresses; socks5h keeps it.
        if (scheme == QLatin1String("socks5"))
            route.proxy.setCapabilities(route.proxy.capabilities() & ~QNetworkProxy::HostNameLookupCapability);
    } else {
        return unusable(variable, shown);
    }
    return route;
}

ProxyRoute routeOfDesktop(const QUrl &url)
{
    ProxyRoute route;
    // Takes the first entry of a type the transport can use, a direct connection included. If
    // there is none, the route stays direct and unusable stays unset, unlike with a variable.
    for (const QNetworkProxy &proxy : QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url))) {
        const QNetworkProxy::ProxyType type = proxy.type();
        if (type == QNetworkProxy::NoProxy || type == QNetworkProxy::HttpProxy || type == QNetworkProxy::Socks5Proxy) {
            route.proxy = proxy;
            break;
        }
    }
    return route;
}

} // namespace

ProxyRoute proxyRouteFor(const QUrl &url)
{
    const QString host = url.host();
    if (isLocal(host) || isExempt(host))
        return {};
    if (const std::optional<QByteArray> variable = proxyVariableFor(url.scheme()))
        return routeOfVariable(*variable);
    return routeOfDesktop(url);
}

} // namespace quorell::net::detail
