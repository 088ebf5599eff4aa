#include "localagent/inference/AllowedEndpointURL.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtNetwork/QHostAddress>

#include <array>
#include <optional>
#include <utility>

namespace quorell {

namespace {

// Four decimal numbers of 0 to 255, each without a leading zero, joined by
// single dots; anything else is no IPv4 address here.
std::optional<QHostAddress> dottedDecimalIPv4(const QString &host)
{
    const QStringList pieces = host.split(u'.');
    if (pieces.size() != 4)
        return std::nullopt;
    for (const QString &piece : pieces) {
        if (piece.isEmpty() || piece.size() > 3 || (piece.size() > 1 && piece.front() == u'0'))
            return std::nullopt;
        for (const QChar c : piece)
            if (c < u'0' || c > u'9')
                return std::nullopt;
        if (piece.toInt() > 255)
            return std::nullopt;
    }
    return QHostAddress(host);
}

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

// A unique local address: the first seven bits are 1111110. Judged on the
// address, not its text: "fc::1" is 00fc::1, no unique local address.
bool isUniqueLocalIPv6(const QHostAddress &address)
{
    return (address.toIPv6Address()[0] & 0xfe) == 0xfc;
}

bool isLocalHost(const QString &host)
{
    if (host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost"))
        || host.endsWith(QLatin1String(".local")) || host.endsWith(QLatin1String(".ts.net")))
        return true;
    // QUrl reports an IPv6 literal without its brackets.
    if (host.contains(u':')) {
        const QHostAddress address(host);
        return address.protocol() == QAbstractSocket::IPv6Protocol
            && (address == QHostAddress(QHostAddress::LocalHostIPv6) || isUniqueLocalIPv6(address));
    }
    const std::optional<QHostAddress> address = dottedDecimalIPv4(host);
    return address && isPrivateIPv4(*address);
}

// The host as the text writes it (RFC 3986's authority without user
// information and port), lowercased; an IP literal keeps its brackets.
QString writtenHost(const QString &urlText)
{
    static const QRegularExpression authority(QStringLiteral("^[^:/?#]+://([^/?#]*)"));
    const QRegularExpressionMatch match = authority.match(urlText);
    if (!match.hasMatch())
        return {};
    QString host = match.captured(1);
    host.remove(0, host.lastIndexOf(u'@') + 1);
    if (!host.startsWith(u'[')) {
        const qsizetype port = host.indexOf(u':');
        if (port >= 0)
            host.truncate(port);
    }
    return host.toLower();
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

bool isAllowedEndpointURL(const QString &urlText)
{
    const QUrl url(urlText, QUrl::StrictMode);
    if (!url.isValid() || !isAllowedEndpointURL(url))
        return false;
    // QUrl rewrites every numeric spelling it reads as IPv4 into the dotted
    // decimal form, so a written host that differs from a reported IPv4 one
    // was spelled some other way.
    const QHostAddress reported(url.host());
    return reported.protocol() != QAbstractSocket::IPv4Protocol || writtenHost(urlText) == url.host();
}

} // namespace quorell
