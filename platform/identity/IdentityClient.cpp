#include "platform/identity/IdentityClient.h"

namespace quorell {

IdentityCredential IdentityCredential::google(QString idToken, QString accessToken)
{
    return {.providerId = QStringLiteral("google.com"),
        .idToken = std::move(idToken),
        .accessToken = std::move(accessToken)};
}

IdentityCredential IdentityCredential::github(QString accessToken)
{
    return {.providerId = QStringLiteral("github.com"), .accessToken = std::move(accessToken)};
}

} // namespace quorell
