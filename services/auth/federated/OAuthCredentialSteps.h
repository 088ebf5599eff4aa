#pragma once

#include "platform/identity/IdentityClient.h"
#include "services/auth/FederatedProvider.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <optional>

class QJsonObject;

// The pure steps of obtaining a provider credential through the identity
// service's hosted sign-in page.
namespace quorell::oauth {

// What the hosted handler page is asked for.
struct HandlerRequest
{
    QString domain{}; // the project id followed by the hosting suffix
    QString apiKey{};
    QString bundleIdentifier{};
    QString clientId{};
    QString sessionId{};
    QString eventId{};
    QString providerId{};
    QStringList scopes{};
};

// The nine-character client tag the handler page is given as "v".
inline constexpr QLatin1StringView kClientTag{"Quorell/1"};

// The app's callback scheme: the OAuth client id's dot-separated parts in
// reverse order ("c.b.a" for "a.b.c").
QString callbackScheme(const QString &clientId);

// The handler page's URL, or none when the text is no valid URL.
std::optional<QUrl> hostedHandlerUrl(const HandlerRequest &request);

// The "link" inside the callback's "deep_link_id" URL, or none when either
// is missing or not a URL.
std::optional<QString> linkFromCallback(const QUrl &callback);

// The token exchange URL at apiOrigin, which must be a bare https origin
// (http only on a loopback address), or none. The key goes in as it is.
std::optional<QUrl> exchangeUrl(const QUrl &apiOrigin, const QString &apiKey);
// The exchange request's compact JSON body.
QByteArray exchangeBody(const QString &requestUri, const QString &sessionId);

// The provider's credential from the exchange reply's tokens; fails with
// OAuthCredentialError when they do not make one.
IdentityCredential credentialFromExchange(FederatedProvider provider, const QJsonObject &reply);

} // namespace quorell::oauth
