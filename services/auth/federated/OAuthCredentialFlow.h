#pragma once

#include "platform/identity/IdentityClient.h"
#include "services/auth/FederatedProvider.h"

#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtCore/QUuid>
#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>

namespace quorell {

class WebAuthenticationSession;
namespace net {
class HTTPTransport;
}

// Obtains a Google or GitHub credential for the identity client: the
// identity service's hosted sign-in page runs in a web authentication
// session, and the callback it ends with is exchanged for the provider's
// OAuth tokens. Main thread only.
class OAuthCredentialFlow
{
public:
    struct Dependencies
    {
        const IdentityClient &identity;
        WebAuthenticationSession &webAuthentication;
        net::HTTPTransport &transport;
        // Where the token exchange goes: a bare https origin (http only on a
        // loopback address).
        QUrl identityAPIOrigin;
        // Follows the project id in the hosted sign-in page's domain.
        QString hostedDomainSuffix;
        QString bundleIdentifier;
        std::function<QUuid()> makeUuid;
    };

    static constexpr std::chrono::milliseconds kExchangeTimeout = std::chrono::seconds(60);

    explicit OAuthCredentialFlow(Dependencies dependencies);

    // Fails with OAuthCredentialError, the session's
    // WebAuthenticationSessionError (canceledLogin when the user gave up),
    // the exchange's transport error or a reply that is no JSON's JSONError.
    QCoro::Task<IdentityCredential> credential(FederatedProvider provider, QStringList scopes);

private:
    Dependencies m_deps;
};

} // namespace quorell
