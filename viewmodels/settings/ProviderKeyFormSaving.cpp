// Saving a new AI connection: the preflight probe of the candidate
// credential, the create request and the initialization that follows.
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include "base/async/GuardedAwait.h"
#include "base/text/StandardOutput.h"
#include "services/analytics/FailureCategory.h"
#include "services/provideraccounts/ProviderKeyFormManaging.h"
#include "viewmodels/settings/AzureOpenAIKeyForm.h"
#include "viewmodels/settings/CodexKeyForm.h"
#include "viewmodels/settings/LocalServerKeyForm.h"
#include "viewmodels/settings/OpenRouterKeyForm.h"

#include <QtCore/QLatin1StringView>

#include <utility>

namespace quorell {

using namespace Qt::StringLiterals;

// Gives true for a skipped probe, for the statuses "healthy" and "unknown", and for a warning
// confirmed for the same input; everything else stops the save.
QCoro::Task<bool> ProviderKeyFormViewModel::preflightProbe(bool confirmingWarning)
{
    if (skipsPreflightProbe()) {
        setPreflightProbeMessage(std::nullopt);
        co_return true;
    }
    if (!hasRequiredFields()) {
        recordSetupResult(m_saveAttempt, SetupOutcome::cancelled, std::nullopt);
        co_return false;
    }

    // Set before the first suspension, so that a second save() meanwhile returns false at once.
    // Each return below has to clear it, or the form could not be saved again.
    setProbingCandidate(true);
    // The snapshot that is sent is also what the answer is compared with after the await, when the
    // form's own fields may have changed.
    const ProbeInput input = currentProbeInput();
    // Reported only after the field check, so an attempt that ends for missing fields is never
    // counted as started.
    trackSetupStarted();
    // Named before the await: GCC 12 destroys some temporaries of a co_await twice.
    ProviderAccountsAPI::KeyProbeRequest request;
    request.provider = input.provider;
    request.apiKey = input.apiKey;
    request.accountConfig = input.accountConfig;
    QCoro::Task<ProviderAccountsAPI::KeyProbeResponse> probing =
        m_manager.testKey(std::move(request), CancellationToken());
    // The error arrives as a value beside the response. The response is dereferenced only after
    // the failure branch below has returned.
    const auto [response, failure] = co_await guarded(this, settled(std::move(probing)));
    // The user changed the form while the probe ran: its answer is for another input.
    if (currentProbeInput() != input) {
        // Even a healthy answer is dropped: if the key grew from "abc1" to "abc12" meanwhile, the
        // longer one was never tested. The message and any earlier warning stay as they are.
        recordSetupResult(m_saveAttempt, SetupOutcome::cancelled, std::nullopt);
        setProbingCandidate(false);
        co_return false;
    }

    if (failure) {
        // An earlier warning is forgotten, so it cannot be confirmed after a probe that gave no
        // answer.
        setWarnedProbeInput(std::nullopt);
        setPreflightProbeMessage(userFacingErrorText(failure));
        if (m_addFormOnScreen && m_saveAttempt) {
            const AnalyticsFailureCategory category = analyticsFailureCategory(failure);
            recordSetupResult(m_saveAttempt, SetupOutcome::failure, category);
            // Has to come after setPreflightProbeMessage, which clears this value on every
            // assignment.
            setShownPreflightFailure(ProviderSetupFailure{*m_saveAttempt, category});
        } else {
            recordSetupResult(m_saveAttempt, SetupOutcome::cancelled, std::nullopt);
        }
        setProbingCandidate(false);
        co_return false;
    }

    const QString &status = response->status;
    // "unknown" passes like "healthy": a check that reached no verdict does not hold up the save.
    if (status == "healthy"_L1 || status == "unknown"_L1) {
        setWarnedProbeInput(std::nullopt);
        setPreflightProbeMessage(std::nullopt);
        setProbingCandidate(false);
        co_return true;
    }

    const ProviderAccountsAPI::TextMap details = response->details.value_or(ProviderAccountsAPI::TextMap{});
    if (status == "invalid"_L1 && m_localServer)
        m_localServer->setLocalEndpointRequiresKey(true);
    // The server's own words, with the typed secrets kept off the screen.
    setPreflightProbeMessage(details.contains(u"message"_s)
            ? redacted(details.value(u"message"_s))
            : "Could not verify this credential (status: "_L1 + status + ")."_L1);

    // These two statuses block the save, confirmed or not. Any other status that gets this far,
    // including one this code does not know, is treated as a warning.
    if (status == "invalid"_L1 || status == "error"_L1) {
        setWarnedProbeInput(std::nullopt);
        if (m_addFormOnScreen && m_saveAttempt) {
            const AnalyticsFailureCategory category = failureCategoryForHealthStatus(status, details);
            recordProbeFailureResult(*m_saveAttempt, input, *response, category);
            setShownPreflightFailure(ProviderSetupFailure{*m_saveAttempt, category});
        } else if (!m_addFormOnScreen) {
            recordSetupResult(m_saveAttempt, SetupOutcome::cancelled, std::nullopt);
        }
        setProbingCandidate(false);
        co_return false;
    }

    // A warning the user may override by saving again, unchanged, with confirmation.
    if (confirmingWarning && m_warnedProbeInput == input) {
        setProbingCandidate(false);
        co_return true;
    }
    // Remembering the input is what makes a confirmation possible. save(false) stores it and
    // stops; save(true) with nothing changed probes again and passes on the same kind of warning;
    // with an edited key it stops here once more.
    setWarnedProbeInput(input);
    recordSetupResult(m_saveAttempt, SetupOutcome::cancelled, std::nullopt);
    setProbingCandidate(false);
    co_return false;
}

QCoro::Task<bool> ProviderKeyFormViewModel::save(bool confirmingWarning)
{
    // Tested before an attempt is opened, so a double click cannot replace the attempt of the save
    // in progress.
    if (m_probingCandidate || m_saving)
        co_return false;
    // Without an attempt, the later recordSetupResult calls do nothing, and an attempt left from
    // an earlier save is not reported again.
    if (skipsPreflightProbe())
        m_saveAttempt.reset();
    else
        openSaveAttempt();
    setErrorMessage(std::nullopt);
    QCoro::Task<bool> probing = preflightProbe(confirmingWarning);
    if (!co_await std::move(probing))
        co_return false;
    co_return co_await submitNewConnection();
}

QCoro::Task<bool> ProviderKeyFormViewModel::submitNewConnection()
{
    // Asked after the probe's await, during which the sheet may have been closed; no connection is
    // created for a form that is gone.
    if (!m_addFormOnScreen) {
        recordSetupResult(m_saveAttempt, SetupOutcome::cancelled, std::nullopt);
        co_return false;
    }
    // The device authorization and the OpenRouter sign-in made the account already.
    if (m_codex)
        co_return m_codex->codexAuthPhase() == CodexKeyForm::CodexAuthCase::success;
    // Going on to the create request here would add a second connection for the same sign-in.
    if (m_openRouter && m_openRouter->openRouterSignInPhase() == OpenRouterKeyForm::OpenRouterSignInCase::success)
        co_return true;
    if (usesAzureEntra())
        co_return co_await m_azure->finishEntraSave();
    // Must stay ahead of setSaving(true): saveDisabled counts a running save as a reason to
    // refuse, so in the other order each save would stop itself.
    if (saveDisabled()) {
        recordSetupResult(m_saveAttempt, SetupOutcome::cancelled, std::nullopt);
        co_return false;
    }

    setSaving(true);
    setErrorMessage(std::nullopt);
    QCoro::Task<ProviderAccount> creating = m_manager.createAccount(buildCreateRequest(), CancellationToken());
    const auto [account, failure] = co_await guarded(this, settled(std::move(creating)));
    if (failure) {
        const AnalyticsFailureCategory category = analyticsFailureCategory(failure);
        recordSetupResult(m_saveAttempt, SetupOutcome::failure, category);
        if (m_addFormOnScreen && m_saveAttempt)
            reportShownFailure(ProviderSetupFailure{*m_saveAttempt, category});
        setErrorMessage(userFacingErrorText(failure));
        m_analytics.trackError(u"provider_add"_s, failure, u"AddProviderKeySheet"_s);
        setSaving(false);
        co_return false;
    }

    recordSetupResult(m_saveAttempt, SetupOutcome::success, std::nullopt);
    // Kept before the initialization starts, so the id is known even when that step fails.
    m_createdAccountId = account->id;
    // The connection exists either way; the server initialises it later when this fails.
    QCoro::Task<void> initializing = m_manager.initializeAccount(account->id, CancellationToken());
    const Settled<void> initialized = co_await guarded(this, settled(std::move(initializing)));
    // Only printed, and the save still returns true. The text goes through userFacingErrorText so
    // that typed secrets are redacted in the output as well.
    if (initialized.failure) {
        printToStandardOutput(u"⚠️ Failed to initialize provider account after creation: "_s
            + userFacingErrorText(initialized.failure));
    }
    logProviderAccountAdded();
    setSaving(false);
    co_return true;
}

void ProviderKeyFormViewModel::logProviderAccountAdded()
{
    const AnalyticsParameters parameters{{u"provider"_s, provider()}};
    m_analytics.logEvent(u"provider_account_add"_s, parameters, true);
}

} // namespace quorell
