/*
 * Runs one OpenRouter sign-in as a single coroutine: it draws the secrets, builds the authorize
 * page, waits for the browser's callback, checks the state in it and hands the code to the account
 * service. The verifier and state live only in this coroutine's frame, so each call is an attempt
 * of its own. Errors of the browser or the exchange pass through untouched.
 */
#include "services/provideraccounts/OpenRouterSignIn.h"

#include "api/provideraccounts/ProviderSignInRecords.h"
#include "platform/webauth/WebAuthenticationSession.h"
#include "services/provideraccounts/OpenRouterPKCE.h"
#include "services/provideraccounts/ProviderAccountService.h"

#include <QtCore/QUrl>

namespace quorell {

QString OpenRouterSignInError::message() const
{
    switch (failure()) {
    case Failure::cannotStart:
        return QStringLiteral("The OpenRouter sign-in could not be started.");
    case Failure::noCode:
        return QStringLiteral("The OpenRouter sign-in did not finish. Try again.");
    }
    return QStringLiteral("The OpenRouter sign-in failed.");
}

QCoro::Task<ProviderAccount> signInWithOpenRouter(OpenRouterSignIn signIn, WebAuthenticationSession &browser,
    ProviderAccountService &accounts, CancellationToken token)
{
    // Two separate draws: the state travels openly in the page's address and the callback, so it
    // must not be the verifier.
    const std::optional<QString> verifier = openRouterCodeVerifier();
    const std::optional<QString> state = openRouterCodeVerifier();
    if (!verifier || !state)
        throw OpenRouterSignInError(OpenRouterSignInFailure::cannotStart);
    const std::optional<QUrl> page =
        openRouterAuthorizeURL(signIn.authorizeEndpoint, signIn.apiBaseURL, *verifier, *state);
    if (!page)
        throw OpenRouterSignInError(OpenRouterSignInFailure::cannotStart);

    // Named locals: GCC 12 destroys temporaries inside a co_await twice.
    QUrl pageUrl = *page;
    QString scheme = QStringLiteral("quorell");
    const QUrl callback = co_await browser.authenticate(std::move(pageUrl), std::move(scheme), false);
    // The browser is not given the token, so a cancellation during its wait takes effect here,
    // before the code is spent on an exchange.
    token.throwIfCancelled();
    // A callback with another state gives no code, just like one without a code, and both end as
    // noCode.
    const std::optional<QString> code = openRouterCallbackCode(callback.toString(QUrl::FullyEncoded), *state);
    if (!code)
        throw OpenRouterSignInError(OpenRouterSignInFailure::noCode);

    ProviderAccountsAPI::OpenRouterOAuthExchangeRequest exchange{
        .code = *code,
        .codeVerifier = *verifier,
        .displayName = std::move(signIn.displayName),
        .scopes = std::move(signIn.scopes),
    };
    co_return co_await accounts.exchangeOpenRouterCode(std::move(exchange), std::move(signIn.expectedIdentityUserId),
        std::move(token));
}

} // namespace quorell
