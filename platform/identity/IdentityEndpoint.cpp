#include "platform/identity/IdentityEndpoint.h"

#include "platform/info/InfoDictionary.h"
#include "platform/net/SecureOrigin.h"

namespace quorell {

bool IdentityEndpoint::isAllowedOrigin(const QUrl &origin)
{
    return net::isCredentialOrigin(origin);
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
