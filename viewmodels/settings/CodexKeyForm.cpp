// The Codex device authorization: the backend hands out a code the user
// confirms in ChatGPT, and creates the connection once a poll finds it done.

#include "viewmodels/settings/CodexKeyForm.h"

#include "api/provideraccounts/ProviderSignInRecords.h"
#include "base/async/GuardedAwait.h"
#include "services/provideraccounts/ProviderKeyFormManaging.h"
#include "viewmodels/settings/ProviderKeyFormLog.h"
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace quorell {

namespace {

using CodexKeyFormField = ProviderKeyFormViewModel::Field;

// The context passed with each error this part reports to analytics.
const QString codexSheetContext = QStringLiteral("AddProviderKeySheet");

} // namespace

CodexKeyForm::CodexKeyForm(ProviderKeyFormViewModel &form)
    : m_form(form)
{
}

void CodexKeyForm::setCodexAuthPhase(CodexAuthPhase value)
{
    // The value lives here but is announced by the form's notifier, so a listener needs to watch
    // the form alone.
    m_form.m_notifier.assign(m_codexAuthPhase, std::move(value), CodexKeyFormField::codexAuthPhase);
}

void CodexKeyForm::setCodexUserCode(QString value)
{
    m_form.m_notifier.assign(m_codexUserCode, std::move(value), CodexKeyFormField::codexUserCode);
}

void CodexKeyForm::setCodexVerificationUrl(QString value)
{
    m_form.m_notifier.assign(m_codexVerificationUrl, std::move(value), CodexKeyFormField::codexVerificationUrl);
}

void CodexKeyForm::setCodexWaiting(bool value)
{
    m_form.m_notifier.assign(m_codexWaiting, value, CodexKeyFormField::codexWaiting);
}

// Nothing of an earlier flow is cleared up front: its code and id stay until a reply replaces
// them, and a failed start leaves them in place. The interval is bounded on both sides: a reply of
// 10 gives 10, replies of 3, 0 or -1 give 3, and one too large for int gives the largest int.
QCoro::Task<void> CodexKeyForm::startCodexAuthorization()
{
    m_form.setSaving(true);
    m_form.setErrorMessage(std::nullopt);

    const Settled<ProviderAccountsAPI::CodexDeviceCodeResponse> reply =
        co_await guarded(&m_form, settled(m_form.m_manager.startCodexDeviceLogin(CancellationToken{})));
    if (reply.failure) {
        const QString text = m_form.userFacingErrorText(reply.failure);
        m_form.setErrorMessage(text);
        // The same text goes to the form's message and into the phase, so both places show the
        // same reason.
        setCodexAuthPhase(CodexAuthPhase::error(text));
        m_form.m_analytics.trackError(QStringLiteral("codex_auth_start"), reply.failure, codexSheetContext);
        m_form.setSaving(false);
        co_return;
    }
    setCodexUserCode(reply.value->userCode);
    setCodexVerificationUrl(reply.value->verificationUrl);
    // Polling depends on this id: until a start has succeeded there is none, and a poll returns at
    // once.
    m_codexDeviceAuthId = reply.value->deviceAuthId;
    // Never under 3 s, so a stingy interval cannot make the add flow hammer the backend.
    m_codexPollIntervalSeconds =
        reply.value->interval >= 4 ? int(std::min<qint64>(reply.value->interval, std::numeric_limits<int>::max())) : 3;
    // Set after the code, address, id and interval, so a listener that reacts to this phase finds
    // all of them ready.
    setCodexAuthPhase(CodexAuthCase::showingCode);
    m_form.setSaving(false);
}

// False covers three outcomes: still pending, refused and failed. The phase tells them apart,
// being showingCode for pending and an error for the other two.
QCoro::Task<bool> CodexKeyForm::pollCodexAuthorizationOnce()
{
    if (!m_codexDeviceAuthId)
        co_return false;
    // Raised only once there is a flow to poll. Each return below lowers it again, and a new
    // return must do the same.
    setCodexWaiting(true);
    setCodexAuthPhase(CodexAuthCase::polling);

    // Members set by assignment: GCC 12 mishandles converted designated
    // initializers inside a coroutine.
    ProviderAccountsAPI::CodexPollRequest request;
    request.deviceAuthId = *m_codexDeviceAuthId;
    request.userCode = m_codexUserCode;
    request.displayName = m_form.m_displayName.trimmed();
    // Checked after trimming, so a name of spaces alone also gets the default.
    if (request.displayName.isEmpty())
        request.displayName = QStringLiteral("OpenAI Codex");
    request.scopes = QStringList{QStringLiteral("chat"), QStringLiteral("tools")};
    const Settled<ProviderAccountsAPI::CodexPollResponse> reply = co_await guarded(&m_form,
        settled(m_form.m_manager.pollCodexDeviceLogin(std::move(request), CancellationToken{})));
    if (reply.failure) {
        const QString text = m_form.userFacingErrorText(reply.failure);
        m_form.setErrorMessage(text);
        setCodexAuthPhase(CodexAuthPhase::error(text));
        m_form.m_analytics.trackError(QStringLiteral("codex_auth_poll"), reply.failure, codexSheetContext);
        setCodexWaiting(false);
        co_return false;
    }

    // Refers into reply, which lives in the coroutine's frame, so it stays valid across the wait
    // further down.
    const ProviderAccountsAPI::CodexPollResponse &response = *reply.value;
    if (response.status == QLatin1String("pending")) {
        // A pending answer clears the message an earlier failed poll may have left, and the phase
        // goes back from polling so the code is shown again.
        m_form.setErrorMessage(std::nullopt);
        setCodexAuthPhase(CodexAuthCase::showingCode);
        setCodexWaiting(false);
        co_return false;
    }
    // Whatever is neither "pending" nor "complete" ends here, including a status this code doesn't
    // know. The backend's message is used when there is one.
    if (response.status != QLatin1String("complete")) {
        setCodexAuthPhase(
            CodexAuthPhase::error(response.message.value_or(QStringLiteral("Codex authorization failed."))));
        setCodexWaiting(false);
        co_return false;
    }

    // An empty id names no connection: there is nothing to initialize.
    if (response.accountId && !response.accountId->isEmpty()) {
        const QString accountId = *response.accountId;
        // Recorded before the first model load is tried, so the form knows the new connection even
        // if that load fails.
        m_form.m_createdAccountId = accountId;
        // The connection exists either way; a failed first model load only
        // leaves it to load later.
        const Settled<void> initialized =
            co_await guarded(&m_form, settled(m_form.m_manager.initializeAccount(accountId, CancellationToken{})));
        if (initialized.failure) {
            qCInfo(lcProviderKeyForm).noquote()
                << QStringLiteral("⚠️ Failed to initialize Codex provider account after authorization: ")
                    + m_form.userFacingErrorText(initialized.failure);
            m_form.m_analytics.trackError(QStringLiteral("codex_model_initialization"), initialized.failure,
                codexSheetContext);
        }
    }
    // Reached with or without an account id, and also after a failed initialization: the
    // authorization itself is complete.
    setCodexAuthPhase(CodexAuthCase::success);
    m_form.logProviderAccountAdded();
    setCodexWaiting(false);
    // The one path that returns true, which tells the caller to stop polling.
    co_return true;
}

} // namespace quorell
