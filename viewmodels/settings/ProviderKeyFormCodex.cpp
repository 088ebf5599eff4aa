// The Codex device authorization: the backend hands out a code the user
// confirms in ChatGPT, and creates the connection once a poll finds it done.

#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include "api/provideraccounts/ProviderSignInRecords.h"
#include "base/async/GuardedAwait.h"
#include "services/provideraccounts/ProviderKeyFormManaging.h"
#include "viewmodels/settings/ProviderKeyFormLog.h"

#include <algorithm>
#include <limits>

namespace quorell {

namespace {

// Runs the Codex device sign-in in two steps that share the stored device auth id, user code and
// poll interval. startCodexAuthorization has to succeed first, because it stores the id without
// which pollCodexAuthorizationOnce returns at once. One poll call sends one request and does not
// loop, so repeating it is up to the caller. The phase goes from showingCode to polling, then back
// to showingCode while the user has not confirmed, or on to error or success.
const QString codexSheetContext = QStringLiteral("AddProviderKeySheet");

} // namespace

// Shared by the Codex and OpenRouter flows, which call it after setting their success phase, so a
// failed or pending sign-in is not counted as an added account.
void ProviderKeyFormViewModel::logProviderAccountAdded()
{
    const AnalyticsParameters parameters{{QStringLiteral("provider"), provider()}};
    m_analytics.logEvent(QStringLiteral("provider_account_add"), parameters, true);
}

// Does nothing for another provider. The stored interval is held between 3 and the int maximum: a
// reply of 2 is stored as 3 and 10 stays 10, while a larger 64-bit value is cut before the
// narrowing cast.
QCoro::Task<void> ProviderKeyFormViewModel::startCodexAuthorization()
{
    if (provider() != QLatin1String("codex"))
        co_return;
    setSaving(true);
    setErrorMessage(std::nullopt);

    const Settled<ProviderAccountsAPI::CodexDeviceCodeResponse> reply =
        co_await guarded(this, settled(m_manager.startCodexDeviceLogin(CancellationToken{})));
    if (reply.failure) {
        const QString text = userFacingErrorText(reply.failure);
        setErrorMessage(text);
        setCodexAuthPhase(CodexAuthPhase::error(text));
        m_analytics.trackError(QStringLiteral("codex_auth_start"), reply.failure, codexSheetContext);
        setSaving(false);
        co_return;
    }
    setCodexUserCode(reply.value->userCode);
    setCodexVerificationUrl(reply.value->verificationUrl);
    m_codexDeviceAuthId = reply.value->deviceAuthId;
    // Never under 3 s, so a stingy interval cannot make the add flow hammer the backend.
    m_codexPollIntervalSeconds =
        reply.value->interval >= 4 ? int(std::min<qint64>(reply.value->interval, std::numeric_limits<int>::max())) : 3;
    setCodexAuthPhase(CodexAuthCase::showingCode);
    setSaving(false);
}

// Returns false for a pending, a refused and a failed poll alike; the phase tells them apart,
// showingCode for pending and error for the other two.
QCoro::Task<bool> ProviderKeyFormViewModel::pollCodexAuthorizationOnce()
{
    if (provider() != QLatin1String("codex") || !m_codexDeviceAuthId)
        co_return false;
    setCodexWaiting(true);
    setCodexAuthPhase(CodexAuthCase::polling);

    // Members set by assignment: GCC 12 mishandles converted designated
    // initializers inside a coroutine.
    ProviderAccountsAPI::CodexPollRequest request;
    request.deviceAuthId = *m_codexDeviceAuthId;
    request.userCode = m_codexUserCode;
    request.displayName = m_displayName.trimmed();
    // A name of blanks alone trims to empty and takes the default too.
    if (request.displayName.isEmpty())
        request.displayName = QStringLiteral("OpenAI Codex");
    request.scopes = QStringList{QStringLiteral("chat"), QStringLiteral("tools")};
    const Settled<ProviderAccountsAPI::CodexPollResponse> reply =
        co_await guarded(this, settled(m_manager.pollCodexDeviceLogin(std::move(request), CancellationToken{})));
    if (reply.failure) {
        const QString text = userFacingErrorText(reply.failure);
        setErrorMessage(text);
        setCodexAuthPhase(CodexAuthPhase::error(text));
        m_analytics.trackError(QStringLiteral("codex_auth_poll"), reply.failure, codexSheetContext);
        setCodexWaiting(false);
        co_return false;
    }

    const ProviderAccountsAPI::CodexPollResponse &response = *reply.value;
    // Pending is no failure: it clears the message an earlier failed poll may have left and shows
    // the code again.
    if (response.status == QLatin1String("pending")) {
        setErrorMessage(std::nullopt);
        setCodexAuthPhase(CodexAuthCase::showingCode);
        setCodexWaiting(false);
        co_return false;
    }
    // A status other than pending or complete ends in the error phase, with the fixed sentence
    // when the backend sends no message.
    if (response.status != QLatin1String("complete")) {
        setCodexAuthPhase(CodexAuthPhase::error(
            response.message.value_or(QStringLiteral("Codex authorization failed."))));
        setCodexWaiting(false);
        co_return false;
    }

    // An empty id names no connection: there is nothing to initialize.
    if (response.accountId && !response.accountId->isEmpty()) {
        const QString accountId = *response.accountId;
        // Stored before the first model load, so the id is kept even when that load fails.
        m_createdAccountId = accountId;
        // The connection exists either way; a failed first model load only
        // leaves it to load later.
        const Settled<void> initialized = co_await guarded(this, settled(m_manager.initializeAccount(accountId, CancellationToken{})));
        if (initialized.failure) {
            qCInfo(lcProviderKeyForm).noquote()
                << QStringLiteral("⚠️ Failed to initialize Codex provider account after authorization: ")
                       + userFacingErrorText(initialized.failure);
            m_analytics.trackError(QStringLiteral("codex_model_initialization"), initialized.failure,
                codexSheetContext);
        }
    }
    // Also reached when the reply carried no account id or the model load failed, since completion
    // alone decides success.
    setCodexAuthPhase(CodexAuthCase::success);
    logProviderAccountAdded();
    setCodexWaiting(false);
    co_return true;
}

} // namespace quorell
