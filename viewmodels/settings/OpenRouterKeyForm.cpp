// The OpenRouter browser sign-in: OpenRouter issues a key to the backend for
// the code the browser brings back, and the backend keeps it as a new
// connection. The verifier and the code never leave this operation but to
// the backend's exchange; neither is logged.

#include "viewmodels/settings/OpenRouterKeyForm.h"

#include "api/client/APIError.h"
#include "api/provideraccounts/ProviderSignInRecords.h"
#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"
#include "base/text/Whitespace.h"
#include "platform/webauth/WebAuthenticationSessionError.h"
#include "services/provideraccounts/OpenRouterPKCE.h"
#include "services/provideraccounts/ProviderKeyFormManaging.h"
#include "viewmodels/settings/ProviderKeyFormLog.h"
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include <QtCore/QUrl>

#include <utility>

namespace quorell {

namespace {

using OpenRouterKeyFormField = ProviderKeyFormViewModel::Field;

const QString openRouterSheetContext = QStringLiteral("AddProviderKeySheet");

// The user closing the browser step ends the sign-in quietly.
bool isOpenRouterPageCancel(const std::exception_ptr &error)
{
    // Covers both a cancelled task and a web login the person closed.
    return isCancellationError(error) || isCanceledWebLogin(error);
}

} // namespace

OpenRouterKeyForm::OpenRouterKeyForm(ProviderKeyFormViewModel &form)
    : m_form(form)
{
}

void OpenRouterKeyForm::setOpenRouterSignInPhase(OpenRouterSignInPhase value)
{
    m_form.m_notifier.assign(m_openRouterSignInPhase, std::move(value), OpenRouterKeyFormField::openRouterSignInPhase);
}

// The error phase allows another try, while signingIn and success both bar a start. That keeps one
// form from running two sign-ins at once or making a second connection after the first.
bool OpenRouterKeyForm::canStartOpenRouterSignIn() const
{
    const OpenRouterSignInCase phase = m_openRouterSignInPhase.value();
    return !text::isBlank(m_form.m_displayName) && m_form.m_acceptedPrivacy && !m_form.m_saving
        && (phase == OpenRouterSignInCase::idle || phase == OpenRouterSignInCase::error);
}

// Either half can turn false while a coroutine is suspended, so signInWithOpenRouter() asks again
// after its awaits instead of keeping an earlier answer.
bool OpenRouterKeyForm::openRouterFormCurrent(const OpenRouterSignInRoute &route) const
{
    return m_form.m_addFormOnScreen && route.account.isCurrent();
}

QCoro::Task<void> OpenRouterKeyForm::signInWithOpenRouter(OpenRouterSignInRoute route)
{
    if (!canStartOpenRouterSignIn())
        co_return;
    // Two separate values from the same generator. The verifier goes into building the page
    // address and later into the exchange, which ties the two together; the state is checked
    // against the address the browser comes back with.
    const std::optional<QString> verifier = openRouterCodeVerifier();
    const std::optional<QString> state = openRouterCodeVerifier();
    if (!verifier || !state)
        co_return;
    const std::optional<QUrl> page =
        openRouterAuthorizeURL(route.authorizeEndpoint, route.apiBaseURL, *verifier, *state);
    // Up to here no phase has changed, so these early returns leave the form as it was.
    if (!page)
        co_return;
    // Taken before the first suspension and handed to both the exchange and a later deletion, so
    // that they name the user who began the sign-in even if the account changes meanwhile.
    const std::optional<QString> userAtStart = route.account.userId();
    // From here canStartOpenRouterSignIn() is false, so each exit below has to move the phase on,
    // or the form could not start again.
    setOpenRouterSignInPhase(OpenRouterSignInCase::signingIn);
    m_form.setErrorMessage(std::nullopt);

    const Settled<QUrl> callback = co_await guarded(&m_form, settled(route.authenticate(*page)));
    if (callback.failure) {
        // A cancel goes back to idle with no message, announcement or tracked error.
        if (isOpenRouterPageCancel(callback.failure)) {
            setOpenRouterSignInPhase(OpenRouterSignInCase::idle);
            co_return;
        }
        const QString text = QStringLiteral("OpenRouter's sign-in page didn't open. Try again.");
        setOpenRouterSignInPhase(OpenRouterSignInPhase::error(text));
        m_form.announce(text);
        m_form.m_analytics.trackError(QStringLiteral("openrouter_sign_in_page"), callback.failure,
            openRouterSheetContext);
        co_return;
    }
    // The browser step can take long. No connection exists yet, so a form that is no longer
    // current needs nothing deleted.
    if (!openRouterFormCurrent(route)) {
        setOpenRouterSignInPhase(OpenRouterSignInCase::idle);
        co_return;
    }
    // The fully encoded form keeps escapes inside values: a "%26" stays as it is instead of
    // becoming an "&" that would split the query.
    const std::optional<QString> code = openRouterCallbackCode(callback.value->toString(QUrl::FullyEncoded), *state);
    if (!code) {
        const QString text = QStringLiteral("The OpenRouter sign-in didn't finish. Try again.");
        setOpenRouterSignInPhase(OpenRouterSignInPhase::error(text));
        m_form.announce(text);
        co_return;
    }

    ProviderAccountsAPI::OpenRouterOAuthExchangeRequest exchange;
    exchange.code = *code;
    exchange.codeVerifier = *verifier;
    // Read only now, so a name edited during the browser step is the one sent.
    exchange.displayName = m_form.m_displayName.trimmed();
    exchange.scopes = QStringList{QStringLiteral("chat"), QStringLiteral("tools")};
    const Settled<ProviderAccount> account = co_await guarded(&m_form,
        settled(m_form.m_manager.exchangeOpenRouterCode(std::move(exchange), userAtStart, CancellationToken{})));
    if (account.failure) {
        // Nobody is left to read the failure, so it is neither shown nor tracked.
        if (!openRouterFormCurrent(route)) {
            setOpenRouterSignInPhase(OpenRouterSignInCase::idle);
            co_return;
        }
        // The server's own sentence of a refusal may quote what the person
        // typed, so it is redacted like every other shown failure.
        const std::optional<QString> refusal = m_form.badRequestMessage(account.failure);
        const QString text = refusal ? m_form.redacted(*refusal) : m_form.userFacingErrorText(account.failure);
        m_form.setErrorMessage(text);
        setOpenRouterSignInPhase(OpenRouterSignInPhase::error(text));
        m_form.m_analytics.trackError(QStringLiteral("openrouter_sign_in"), account.failure, openRouterSheetContext);
        co_return;
    }
    const QString accountId = account.value->id;
    // The connection now exists at the backend, so from here on leaving early means deciding
    // whether to delete it.
    if (!openRouterFormCurrent(route)) {
        co_await discardOffScreenOpenRouterAccount(accountId, userAtStart, route.account);
        co_return;
    }

    m_form.m_createdAccountId = accountId;
    // A connection whose models did not load yet still works; they load later.
    const Settled<void> initialized =
        co_await guarded(&m_form, settled(m_form.m_manager.initializeAccount(accountId, CancellationToken{})));
    // Only logged: the sign-in still goes on to success.
    if (initialized.failure)
        qCInfo(lcProviderKeyForm).noquote() << QStringLiteral("⚠️ OpenRouter account ") + accountId
                + QStringLiteral(" did not initialize after sign-in");
    // Initialization suspended the coroutine again, so the check is repeated. The id is cleared
    // before the discard so the form doesn't keep pointing at a connection that may be deleted.
    if (!openRouterFormCurrent(route)) {
        m_form.m_createdAccountId = std::nullopt;
        co_await discardOffScreenOpenRouterAccount(accountId, userAtStart, route.account);
        co_return;
    }
    setOpenRouterSignInPhase(OpenRouterSignInCase::success);
    m_form.announce(QStringLiteral("Signed in with OpenRouter"));
    m_form.logProviderAccountAdded();
}

// Called only when openRouterFormCurrent() was false. Of the cases that leaves, just one deletes:
// the sheet is gone and the account is still current.
QCoro::Task<void> OpenRouterKeyForm::discardOffScreenOpenRouterAccount(QString accountId,
    std::optional<QString> userAtStart, AccountHandle account)
{
    // Set before the early return, so the phase doesn't stay at signingIn whichever way this ends.
    setOpenRouterSignInPhase(OpenRouterSignInCase::idle);
    // Still on screen: the account ended meanwhile, and the connection is its
    // user's to keep. Another account now: it is not ours to delete.
    if (m_form.m_addFormOnScreen || !account.isCurrent())
        co_return;
    const Settled<void> deleted =
        co_await guarded(&m_form, settled(m_form.m_manager.deleteAccount(accountId, userAtStart, CancellationToken{})));
    // With the form off screen there is nowhere to show this, so a failed deletion ends in the
    // log.
    if (deleted.failure)
        qCInfo(lcProviderKeyForm).noquote() << QStringLiteral("⚠️ OpenRouter account ") + accountId
                + QStringLiteral(" from a form off screen was not deleted");
}

} // namespace quorell
