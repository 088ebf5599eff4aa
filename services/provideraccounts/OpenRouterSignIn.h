#pragma once

#include "base/async/Cancellation.h"
#include "base/error/AreaError.h"
#include "models/workspace/ProviderAccount.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class ProviderAccountService;
class WebAuthenticationSession;

enum class OpenRouterSignInFailure {
    // No secure random value or no authorize address: nothing was shown.
    cannotStart,
    // The page came back without a code for this sign-in's state.
    noCode,
};

class OpenRouterSignInError final : public AreaError<OpenRouterSignInFailure>
{
public:
    using Failure = OpenRouterSignInFailure;
    using AreaError::AreaError;

    Failure failure() const { return errorCase(); }

    QString typeName() const override { return QStringLiteral("OpenRouterSignInError"); }
    QString message() const override;
};

struct OpenRouterSignIn
{
    // OpenRouter's authorize page, from configuration.
    QString authorizeEndpoint;
    // The API base of the current environment (ending in "/api/v1").
    QString apiBaseURL;
    QString displayName;
    QStringList scopes;
    // The new account is made only while this user (none: whoever) is signed in.
    std::optional<QString> expectedIdentityUserId;
};

// An OpenRouter AI connection made by signing in at OpenRouter instead of
// pasting a key: shows the authorize page in the browser, reads the code the
// backend's callback hands back under the app's scheme, and has the backend
// exchange it with the verifier for a stored account. Fails with
// OpenRouterSignInError, the browser session's own error, or the exchange's.
QCoro::Task<ProviderAccount> signInWithOpenRouter(OpenRouterSignIn signIn, WebAuthenticationSession &browser,
    ProviderAccountService &accounts, CancellationToken token = {});

} // namespace quorell
