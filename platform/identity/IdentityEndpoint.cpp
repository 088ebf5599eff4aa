#include "platform/identity/IdentityEndpoint.h"

#include "platform/info/InfoDictionary.h"

#include <QtNetwork/QHostAddress>

namespace quorell {

namespace {

bool isLoopbackHost(const QString &host)
{
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

bool IdentityEndpoint::isAllowedOrigin(const QUrl &origin)
{
    if (!origin.isValid() || origin.host().isEmpty() || !origin.userInfo().isEmpty() || origin.hasQuery()
        || origin.hasFragment() || (!origin.path().isEmpty() && origin.path() != QLatin1String("/"))) {
        return false;
    }
    const QString scheme = origin.scheme();
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopbackHost(origin.host()));
}

std::optional<IdentityEndpoint> IdentityEndpoint::fromInfo(const InfoDictionary &info)
{
    const auto originText = info.value(InfoKey::identityOrigin);
    const auto apiKey = info.value(InfoKey::identityApiKey);
    if (!originText || !apiKey)
        return std::nullopt;
    QUrl origin(*originText, QUrl::StrictMode);
    if (!isAllowedOrigin(origin))
        return std::nullopt;
    origin.setPath(QString());
    return IdentityEndpoint{.origin = origin,
        .apiKey = *apiKey,
        .app = IdentityAppConfiguration{.oauthClientId = info.value(InfoKey::identityOauthClientId).value_or(QString()),
            .projectId = info.value(InfoKey::identityProjectId),
            .apiKey = *apiKey}};
}

QUrl IdentityEndpoint::methodUrl(QStringView method) const
{
    QUrl url = origin;
    url.setPath(QStringLiteral("/v1/%1").arg(method));
    url.setQuery(QStringLiteral("key=") + QString::fromLatin1(QUrl::toPercentEncoding(apiKey)), QUrl::StrictMode);
    return url;
}

} // namespace quorell
