// The addresses a person types for a model server.

#include "localagent/discovery/LocalProviderDiscoveryService.h"

#include "base/text/Whitespace.h"
#include "localagent/discovery/DecimalInteger.h"

#include <algorithm>

namespace quorell {

namespace {

std::optional<int> serverPort(QStringView text)
{
    const std::optional<qint64> port = LocalProviderDiscovery::decimalInteger(text);
    if (!port || *port < 1 || *port > 65535)
        return std::nullopt;
    return static_cast<int>(*port);
}

} // namespace

std::optional<LocalServerAddress> LocalProviderDiscoveryService::parseAddress(QStringView text)
{
    const QString trimmed = text::trimWhitespaceAndNewlines(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    QString scheme = QStringLiteral("http");
    QString rest = trimmed;
    for (const QLatin1StringView prefix : {QLatin1StringView("https://"), QLatin1StringView("http://")}) {
        if (trimmed.startsWith(prefix, Qt::CaseInsensitive)) {
            scheme = prefix.first(prefix.size() - 3).toString();
            rest = text::trimWhitespaceAndNewlines(QStringView(trimmed).sliced(prefix.size()));
            break;
        }
    }
    const auto endOfAuthority =
        std::find_if(rest.cbegin(), rest.cend(), [](QChar c) { return c == u'/' || c == u'?' || c == u'#'; });
    const QStringView authority = QStringView(rest).first(endOfAuthority - rest.cbegin());
    if (authority.isEmpty() || authority.contains(u' '))
        return std::nullopt;

    QStringView host;
    std::optional<int> port;
    if (authority.startsWith(u'[')) {
        const qsizetype close = authority.indexOf(u']');
        if (close < 0 || !authority.sliced(close + 1).startsWith(u':'))
            return std::nullopt;
        host = authority.sliced(1, close - 1);
        port = serverPort(authority.sliced(close + 2));
    } else if (const qsizetype colon = authority.lastIndexOf(u':'); colon >= 0) {
        host = authority.first(colon);
        port = serverPort(authority.sliced(colon + 1));
    } else {
        host = u"127.0.0.1";
        port = serverPort(authority);
    }
    if (host.isEmpty() || !port)
        return std::nullopt;
    return LocalServerAddress{.scheme = std::move(scheme), .host = host.toString(), .port = *port};
}

QString LocalProviderDiscoveryService::hostPort(const QString &host, int port)
{
    return host.contains(u':') ? u'[' + host + QStringLiteral("]:") + QString::number(port)
                               : host + u':' + QString::number(port);
}

} // namespace quorell
