/*
 * Builds the credential errors that carry a detail and words the message of each case. The
 * factories fill in the status or the provider id; an error made from the bare case has neither,
 * and message() must cope with that.
 */
#include "services/auth/federated/OAuthCredentialError.h"

namespace quorell {

OAuthCredentialError OAuthCredentialError::signInFailed(int status)
{
    OAuthCredentialError error(Failure::signInFailed);
    error.m_status = status;
    return error;
}

OAuthCredentialError OAuthCredentialError::unsupportedProvider(QString providerId)
{
    OAuthCredentialError error(Failure::unsupportedProvider);
    error.m_providerId = std::move(providerId);
    return error;
}

QString OAuthCredentialError::message() const
{
    // Without a default label, compilers that check enum switches can warn about a case that has
    // no message; the return after the switch covers values outside the enum.
    switch (failure()) {
    case Failure::missingConfiguration:
        return QStringLiteral("The identity service's app configuration is missing.");
    case Failure::invalidAuthURL:
        return QStringLiteral("Failed to construct auth URL");
    case Failure::noCallbackURL:
        return QStringLiteral("No callback URL received");
    case Failure::unparsableCallback:
        return QStringLiteral("Failed to parse OAuth callback");
    case Failure::invalidRESTURL:
        return QStringLiteral("Failed to construct REST API URL");
    case Failure::signInFailed:
        // signInFailed(400) reads "status 400"; an error built without the factory reads "status
        // 0".
        return QStringLiteral("Sign-in with the identity provider failed with status %1.").arg(m_status.value_or(0));
    case Failure::unparsableResponse:
        return QStringLiteral("Failed to parse REST API response");
    case Failure::unsupportedProvider:
        return QStringLiteral("Unsupported generic OAuth provider in desktop flow: ") + m_providerId;
    case Failure::noTokens:
        return QStringLiteral("The identity service returned no OAuth tokens.");
    }
    return QStringLiteral("The provider credential could not be obtained.");
}

} // namespace quorell
