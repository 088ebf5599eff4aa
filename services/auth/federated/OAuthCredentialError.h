#pragma once

#include "base/error/AreaError.h"

#include <optional>

namespace quorell {

// Why a provider credential could not be obtained. None of these reaches the
// user as such: sign-in shows its own generic sentence for all of them.
enum class OAuthCredentialFailure {
    missingConfiguration,
    invalidAuthURL,
    noCallbackURL,
    unparsableCallback,
    invalidRESTURL,
    signInFailed,
    unparsableResponse,
    unsupportedProvider,
    noTokens,
};

class OAuthCredentialError final : public AreaError<OAuthCredentialFailure>
{
public:
    using Failure = OAuthCredentialFailure;
    using AreaError::AreaError;

    // The exchange answered with status instead of 200.
    static OAuthCredentialError signInFailed(int status);
    // The tokens that came back do not make a credential of providerId.
    static OAuthCredentialError unsupportedProvider(QString providerId);

    Failure failure() const { return errorCase(); }

    QString typeName() const override { return QStringLiteral("OAuthCredentialError"); }
    // The status of a failed exchange, never its body: messages are logged.
    QString message() const override;
    std::optional<int> httpStatus() const override { return m_status; }

private:
    std::optional<int> m_status;
    QString m_providerId;
};

} // namespace quorell
