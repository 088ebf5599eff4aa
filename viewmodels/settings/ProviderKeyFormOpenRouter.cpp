// The OpenRouter browser sign-in: OpenRouter issues a key to the backend for
// the code the browser brings back, and the backend keeps it as a new
// connection. The verifier and the code never leave this operation but to
// the backend's exchange; neither is logged.

#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include "api/client/APIError.h"
#include "api/provideraccounts/ProviderSignInRecords.h"
#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"
#include "platform/webauth/WebAuthenticationSessionError.h"
#include "services/provideraccounts/OpenRouterPKCE.h"
#include "services/provideraccounts/ProviderKeyFormManaging.h"
#include "viewmodels/settings/ProviderKeyFormLog.h"

#include <QtCore/QUrl>

namespace quorell {

namespace {

const QString openRouterSheetContext = QStringLiteral("AddProviderKeySheet");

// The user closing the browser step ends the sign-in quietly.
bool isOpenRouterPageCancel(const std::exception_ptr &error)
{
    return isCancellationError(error) || isCanceledWebLogin(error);
}

} // namespace

bool ProviderKeyFormViewModel::openRouterFormCurrent(const OpenRouterSignInRoute &route,
    const std::optional<QString> &userAtStart) const
{
    return m_addFormOnScreen && route.currentUserId() == userAtStart;
}

QCoro::Task<void> ProviderKeyFormViewModel::signInWithOpenRouter(OpenRouterSignInRoute route)
{
    if (!canStartOpenRouterSignIn())
        co_return;
    const std::optional<QString> verifier = openRouterCodeVerifier();
    const std::optional<QString> state = openRouterCodeVerifier();
    if (!verifier || !state)
        co_return;
    const std::optional<QUrl> page = openRouterAuthorizeURL(route.authorizeEndpoint, route.apiBaseURL, *verifier, *state);
    if (!page)
        co_return;
    const std::optional<QString> userAtStart = route.currentUserId();
    setOpenRouterSignInPhase(OpenRouterSignInCase::signingIn);
    setErrorMessage(std::nullopt);

    const Settled<QUrl> callback = co_await guarded(this, settled(route.authenticate(*page)));
    if (callback.failure) {
        if (isOpenRouterPageCancel(callback.failure)) {
            setOpenRouterSignInPhase(OpenRouterSignInCase::idle);
            co_return;
        }
        const QString text = QStringLiteral("OpenRouter's sign-in page didn't open. Try again.");
        setOpenRouterSignInPhase(OpenRouterSignInPhase::error(text));
        announce(text);
        m_analytics.trackError(QStringLiteral("openrouter_sign_in_page"), callback.failure, openRouterSheetContext);
        co_return;
    }
    if (!openRouterFormCurrent(route, userAtStart)) {
        setOpenRouterSignInPhase(OpenRouterSignInCase::idle);
        co_return;
    }
    const std::optional<QString> code = openRouterCallbackCode(callback.value->toString(QUrl::FullyEncoded), *state);
    if (!code) {
        const QString text = QStringLiteral("The OpenRouter sign-in didn't finish. Try again.");
        setOpenRouterSignInPhase(OpenRouterSignInPhase::error(text));
        announce(text);
        co_return;
    }

    ProviderAccountsAPI::OpenRouterOAuthExchangeRequest exchange;
    exchange.code = *code;
    exchange.codeVerifier = *verifier;
    exchange.displayName = m_displayName.trimmed();
    exchange.scopes = QStringList{QStringLiteral("chat"), QStringLiteral("tools")};
    const Settled<ProviderAccount> account =
        co_await guarded(this, settled(m_manager.exchangeOpenRouterCode(std::move(exchange), userAtStart, CancellationToken{})));
    if (account.failure) {
        if (!openRouterFormCurrent(route, userAtStart)) {
            setOpenRouterSignInPhase(OpenRouterSignInCase::idle);
            co_return;
        }
        // The server's own sentence of a refusal may quote what the person
        // typed, so it is redacted like every other shown failure.
        const std::optional<QString> refusal = badRequestMessage(account.failure);
        const QString text = refusal ? redacted(*refusal) : userFacingErrorText(account.failure);
        setErrorMessage(text);
        setOpenRouterSignInPhase(OpenRouterSignInPhase::error(text));
        m_analytics.trackError(QStringLiteral("openrouter_sign_in"), account.failure, openRouterSheetContext);
        co_return;
    }
    const QString accountId = account.value->id;
    if (!openRouterFormCurrent(route, userAtStart)) {
        co_await discardOffScreenOpenRouterAccount(accountId, userAtStart, route.currentUserId);
        co_return;
    }

    m_createdAccountId = accountId;
    // A connection whose models did not load yet still works; they load later.
    const Settled<void> initialized = co_await guarded(this, settled(m_manager.initializeAccount(accountId, CancellationToken{})));
    if (initialized.failure)
        qCInfo(lcProviderKeyForm).noquote()
            << QStringLiteral("⚠️ OpenRouter account ") + accountId + QStringLiteral(" did not initialize after sign-in");
    if (!openRouterFormCurrent(route, userAtStart)) {
        m_createdAccountId = std::nullopt;
        co_await discardOffScreenOpenRouterAccount(accountId, userAtStart, route.currentUserId);
        co_return;
    }
    setOpenRouterSignInPhase(OpenRouterSignInCase::success);
    announce(QStringLiteral("Signed in with OpenRouter"));
    logProviderAccountAdded();
}

QCoro::Task<void> ProviderKeyFormViewModel::discardOffScreenOpenRouterAccount(QString accountId,
    std::optional<QString> userAtStart, std::function<std::optional<QString>()> currentUserId)
{
    setOpenRouterSignInPhase(OpenRouterSignInCase::idle);
    // Still on screen: the user changed meanwhile, and the account is theirs
    // to keep. Another user now: it is not ours to delete.
    if (m_addFormOnScreen || currentUserId() != userAtStart)
        co_return;
    const Settled<void> deleted =
        co_await guarded(this, settled(m_manager.deleteAccount(accountId, userAtStart, CancellationToken{})));
    if (deleted.failure)
        qCInfo(lcProviderKeyForm).noquote() << QStringLiteral("⚠️ OpenRouter account ") + accountId
                + QStringLiteral(" from a form off screen was not deleted");
}

} // namespace quorell
