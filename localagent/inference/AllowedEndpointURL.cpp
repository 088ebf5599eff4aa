#include "localagent/inference/AllowedEndpointURL.h"

#include <QtCore/QUrl>
#include <QtNetwork/QHostAddress>

#include <array>
#include <utility>

namespace quorell {

namespace {

bool isPrivateIPv4(const QHostAddress &address)
{
    static constexpr std::array<std::pair<const char *, int>, 5> networks{{
        {"10.0.0.0", 8},
        {"100.64.0.0", 10},
        {"127.0.0.0", 8},
        {"172.16.0.0", 12},
        {"192.168.0.0", 16},
    }};
    for (const auto &[network, prefix] : networks)
        if (address.isInSubnet(QHostAddress(QLatin1StringView(network)), prefix))
            return true;
    return false;
}

// A unique local address: the first seven bits are 1111110.
bool isUniqueLocalIPv6(const QHostAddress &address) { return (address.toIPv6Address()[0] & 0xfe) == 0xfc; }

bool isLocalHost(const QString &host)
{
    if (host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost"))
        || host.endsWith(QLatin1String(".local")) || host.endsWith(QLatin1String(".ts.net")))
        return true;
    // QUrl has already read a numeric host (IPv4 in any of its spellings,
    // IPv6 without its brackets) into its canonical form.
    const QHostAddress address(host);
    switch (address.protocol()) {
    case QAbstractSocket::IPv4Protocol:
        return isPrivateIPv4(address);
    case QAbstractSocket::IPv6Protocol:
        return address == QHostAddress(QHostAddress::LocalHostIPv6) || isUniqueLocalIPv6(address);
    default:
        return false;
    }
}

} // namespace

bool isAllowedEndpointURL(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    const QString host = url.host().toLower();
    if (scheme.isEmpty() || host.isEmpty())
        return false;
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && isLocalHost(host);
}

} // namespace quorell
