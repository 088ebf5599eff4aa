// The Microsoft Entra device-code sign-in of an Azure OpenAI connection: the
// backend asks Microsoft for a code, the user enters it at Microsoft, and
// polls tell when the backend has saved the connection. Every request that
// replaces the form's Microsoft state raises m_azureFlowGeneration; a reply
// applies only while the generation it started under is still current.
// finishEntraSave initialises the connection the sign-in made.

#include "viewmodels/settings/AzureOpenAIKeyForm.h"

#include "api/provideraccounts/ProviderSignInRecords.h"
#include "base/async/GuardedAwait.h"
#include "base/text/UUID.h"
#include "services/provideraccounts/ProviderKeyFormManaging.h"
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace quorell {

namespace {

using AzureKeyFormField = ProviderKeyFormViewModel::Field;

const QString entraFormContext = QStringLiteral("ProviderKeyForm");

// Seconds between Entra polls as the views wait them: under 2 polls each second.
int entraPollSeconds(qint64 seconds)
{
    // The limit is applied in 64 bits before the cast, so a huge value cannot wrap: -5, 0 and 1
    // give 1, 5 gives 5, and 3000000000 gives 2147483647.
    return seconds >= 2 ? int(std::min<qint64>(seconds, std::numeric_limits<int>::max())) : 1;
}

} // namespace

// Stops when the notifier reports no change, so setting the same phase twice is announced once.
void AzureOpenAIKeyForm::setAzureAuthPhase(AzureAuthPhase phase)
{
    if (!m_form.m_notifier.assign(m_azureAuthPhase, std::move(phase), AzureKeyFormField::azureAuthPhase))
        return;
    // The silent cases include polling and showingCode because each poll switches between them;
    // announcing these would repeat the same words every few seconds. There is no default, so a
    // compiler can warn about a phase that is not handled here.
    switch (m_azureAuthPhase.value()) {
    case AzureAuthCase::idle:
    case AzureAuthCase::starting:
    case AzureAuthCase::showingCode:
    case AzureAuthCase::polling:
        return;
    case AzureAuthCase::choosingDeployment:
        m_form.announce(QStringLiteral("Signed in. Choose an Azure subscription."));
        return;
    case AzureAuthCase::success:
    case AzureAuthCase::expired:
    case AzureAuthCase::declined:
    case AzureAuthCase::canceled:
    case AzureAuthCase::error:
        m_form.announce(azureAuthStatusText());
        return;
    }
}

QString AzureOpenAIKeyForm::azureAuthStatusText() const
{
    const bool editing = m_form.editedAccount() != nullptr;
    switch (m_azureAuthPhase.value()) {
    case AzureAuthCase::idle:
        return editing ? QStringLiteral("Sign in again to replace the stored authorization.")
                       : QStringLiteral("Start sign-in to get a device code.");
    case AzureAuthCase::starting:
        return QStringLiteral("Starting Microsoft sign-in…");
    case AzureAuthCase::showingCode:
        // A failed poll returns to showingCode with its error in the form, so that error takes the
        // place of the waiting text until a later poll clears it.
        return m_form.m_errorMessage.value_or(QStringLiteral("Waiting for Microsoft sign-in…"));
    case AzureAuthCase::polling:
        return QStringLiteral("Checking sign-in status…");
    case AzureAuthCase::choosingDeployment:
        return QStringLiteral("Choose an Azure deployment.");
    case AzureAuthCase::success:
        return editing ? QStringLiteral("Authorized. Choose Save to finish setup.")
                       : QStringLiteral("Authorized. Choose Add to finish setup.");
    case AzureAuthCase::expired:
        return QStringLiteral("The code expired. Start again.");
    case AzureAuthCase::declined:
        return QStringLiteral("Microsoft sign-in was declined.");
    case AzureAuthCase::canceled:
        return QStringLiteral("Sign-in canceled.");
    case AzureAuthCase::error:
        return m_azureAuthPhase.errorMessage();
    }
    return {};
}

// Tells whether a sign-in may start, without changing anything or giving a reason. Values are
// checked trimmed, as startAzureSignIn sends them, so a name of blanks counts as empty. With
// discover set, the resource and deployment may be missing, because the user picks them after
// signing in.
bool AzureOpenAIKeyForm::azureSignInMayStart(bool discover) const
{
    const bool editing = m_form.editedAccount() != nullptr;
    if (!usesAzureEntra() || m_form.m_displayName.trimmed().isEmpty() || (!editing && !m_form.m_acceptedPrivacy))
        return false;
    if (!text::isUuid(m_azureTenantId.trimmed()) || !text::isUuid(m_azureClientId.trimmed()))
        return false;
    return discover || (!m_azureResourceEndpoint.trimmed().isEmpty() && !m_azureDeploymentName.trimmed().isEmpty());
}

QCoro::Task<void> AzureOpenAIKeyForm::startAzureSignIn()
{
    const ProviderAccount *edited = m_form.editedAccount();
    // An edited connection never goes through discovery, even if the flag is set, so its resource
    // and deployment fields must be filled.
    const bool discover = m_azureDiscoverResources && !edited;
    if (!azureSignInMayStart(discover))
        co_return;
    std::optional<ProviderAccountsAPI::TextMap> accountConfig = m_form.buildAccountConfig();
    if (!accountConfig)
        co_return;

    // Every refusal has to stay above this line. completeAzureSelection recognises a refused start
    // by the generation not having moved, and a refusal further down would leave the form saving
    // in the starting phase.
    const int generation = ++m_azureFlowGeneration;
    m_form.setSaving(true);
    setAzureAuthPhase(AzureAuthCase::starting);
    m_form.setErrorMessage(std::nullopt);

    ProviderAccountsAPI::AzureEntraDeviceCodeRequest request;
    request.tenantId = m_azureTenantId.trimmed();
    request.clientId = m_azureClientId.trimmed();
    request.displayName = m_form.m_displayName.trimmed();
    request.scopes = QStringList{QStringLiteral("chat")};
    request.accountConfig = std::move(*accountConfig);
    // Only an edit names an account, which ties the sign-in to the existing connection.
    if (edited)
        request.accountId = edited->id;
    request.discoverResources = discover;
    const Settled<ProviderAccountsAPI::AzureEntraDeviceCodeResponse> reply = co_await guarded(&m_form,
        settled(m_form.m_manager.startAzureEntraDeviceLogin(std::move(request), CancellationToken{})));

    if (generation != m_azureFlowGeneration) {
        // The user started again or cancelled meanwhile: close the flow this
        // code opened, so that none is left open on the server.
        if (reply.value) {
            const QString staleFlow = reply.value->flowId;
            co_await guarded(&m_form, settled(m_form.m_manager.cancelAzureEntraLogin(staleFlow, CancellationToken{})));
        }
        co_return;
    }
    if (reply.failure) {
        const QString text = m_form.userFacingErrorText(reply.failure);
        m_form.setErrorMessage(text);
        setAzureAuthPhase(AzureAuthPhase::error(text));
        m_form.m_analytics.trackError(QStringLiteral("azure_entra_start"), reply.failure, entraFormContext);
        m_form.setSaving(false);
        co_return;
    }
    // Stored before the phase becomes showingCode: pollAzureSignIn does nothing without a flow id,
    // so a view that starts polling on the new phase must already find it.
    m_azureFlowId = reply.value->flowId;
    setAzureUserCode(reply.value->userCode);
    setAzureVerificationUrl(reply.value->verificationUrl);
    m_azurePollIntervalSeconds = entraPollSeconds(reply.value->interval);
    setAzureAuthPhase(AzureAuthCase::showingCode);
    m_form.setSaving(false);
}

QCoro::Task<bool> AzureOpenAIKeyForm::pollAzureSignIn()
{
    if (!usesAzureEntra() || !m_azureFlowId)
        co_return false;
    // A poll reads the generation without raising it. It therefore never outdates another request,
    // while a start, a cancel or a discovery step outdates the poll.
    const int generation = m_azureFlowGeneration;
    setAzureWaiting(true);
    setAzureAuthPhase(AzureAuthCase::polling);

    const QString flowId = *m_azureFlowId;
    const Settled<ProviderAccountsAPI::AzureEntraPollResponse> reply =
        co_await guarded(&m_form, settled(m_form.m_manager.pollAzureEntraDeviceLogin(flowId, CancellationToken{})));
    if (generation != m_azureFlowGeneration)
        co_return false;
    if (reply.failure) {
        // The code stays valid: the next poll may still succeed.
        m_form.setErrorMessage(m_form.userFacingErrorText(reply.failure));
        setAzureAuthPhase(AzureAuthCase::showingCode);
        m_form.m_analytics.trackError(QStringLiteral("azure_entra_poll"), reply.failure, entraFormContext);
        setAzureWaiting(false);
        co_return false;
    }

    const ProviderAccountsAPI::AzureEntraPollResponse &response = *reply.value;
    // The new interval holds for later polls too, until another retryAfter or a new sign-in
    // replaces it. A value of 10 gives 10 seconds, 0 gives 1.
    if (response.retryAfter)
        m_azurePollIntervalSeconds = entraPollSeconds(*response.retryAfter);
    m_form.setErrorMessage(std::nullopt);
    const QString &status = response.status;
    if (status == QLatin1String("pending")) {
        setAzureAuthPhase(AzureAuthCase::showingCode);
    } else if (status == QLatin1String("authorized")) {
        // The phase must come before loadAzureSubscriptions, which returns at once unless the form
        // is in choosingDeployment. The code and its address have been used and are removed.
        setAzureAuthPhase(AzureAuthCase::choosingDeployment);
        setAzureUserCode(QString());
        setAzureVerificationUrl(QString());
        // Lowered before the load, because loading raises the generation: a poll begun at 3 finds
        // 4 afterwards and skips the check below.
        setAzureWaiting(false);
        co_await loadAzureSubscriptions();
        if (generation == m_azureFlowGeneration)
            setAzureWaiting(false);
        // Being authorized for discovery makes no connection yet. That takes the second sign-in,
        // started by completeAzureSelection, so the answer is still false.
        co_return false;
    } else if (status == QLatin1String("complete") && response.accountId && !response.accountId->isEmpty()) {
        // Set before the success phase, since finishEntraSave needs both when a connection is
        // added and may be called as soon as the phase shows.
        m_form.m_createdAccountId = *response.accountId;
        setAzureAuthPhase(AzureAuthCase::success);
        if (m_form.editedAccount()) {
            const AnalyticsParameters parameters{{QStringLiteral("provider"), m_form.provider()},
                {QStringLiteral("field_updated"), QStringLiteral("entra_sign_in")}};
            m_form.m_analytics.logEvent(QStringLiteral("provider_account_update"), parameters, true);
        } else {
            m_form.logProviderAccountAdded();
        }
        setAzureWaiting(false);
        // Complete with a missing or empty account id. This cannot count as success, because
        // finishEntraSave would have no connection to initialise.
        co_return true;
    } else if (status == QLatin1String("complete")) {
        setAzureAuthPhase(
            AzureAuthPhase::error(QStringLiteral("Microsoft sign-in completed without an Azure account.")));
    } else if (status == QLatin1String("expired")) {
        setAzureAuthPhase(AzureAuthCase::expired);
    } else if (status == QLatin1String("declined")) {
        setAzureAuthPhase(AzureAuthCase::declined);
    } else if (status == QLatin1String("canceled")) {
        setAzureAuthPhase(AzureAuthCase::canceled);
    } else {
        // Any status not named above ends the sign-in as an error, with the server's message if it
        // sent a non-empty one.
        const bool explained = response.message && !response.message->isEmpty();
        setAzureAuthPhase(
            AzureAuthPhase::error(explained ? *response.message : QStringLiteral("Microsoft sign-in failed.")));
    }
    setAzureWaiting(false);
    co_return false;
}

QCoro::Task<void> AzureOpenAIKeyForm::cancelAzureSignIn()
{
    // Raised first, so that replies still pending find themselves outdated and cannot bring back a
    // code, a list or a phase.
    ++m_azureFlowGeneration;
    // Taking the id out of the member makes a second cancel find none, so the same flow is not
    // closed twice.
    const std::optional<QString> flowId = std::exchange(m_azureFlowId, std::nullopt);
    setAzureUserCode(QString());
    setAzureVerificationUrl(QString());
    setAzureWaiting(false);
    // Outdated replies return without lowering the saving and loading flags, so both must be
    // lowered here or the form would stay busy.
    m_form.setSaving(false);
    setAzureDiscoveryLoading(false);
    clearAzureDiscovery();
    setAzureAuthPhase(AzureAuthCase::canceled);
    // The form is already reset by now, and the result is dropped: a failure to close the flow on
    // the server is not shown.
    if (flowId)
        co_await guarded(&m_form, settled(m_form.m_manager.cancelAzureEntraLogin(*flowId, CancellationToken{})));
}

QCoro::Task<bool> AzureOpenAIKeyForm::finishEntraSave()
{
    if (m_azureAuthPhase != AzureAuthCase::success)
        co_return false;
    const ProviderAccount *edited = m_form.editedAccount();
    // An edit initialises the account being edited; otherwise it is the id that the completing
    // poll stored.
    const std::optional<QString> accountId = edited ? std::optional<QString>(edited->id) : m_form.m_createdAccountId;
    if (!accountId || m_form.m_saving)
        co_return false;

    // Read but not raised: saving leaves other Microsoft requests valid, yet a cancel or a new
    // start during the await makes this result void.
    const int generation = m_azureFlowGeneration;
    m_form.setSaving(true);
    m_form.setErrorMessage(std::nullopt);
    QCoro::Task<void> initializing = m_form.m_manager.initializeAccount(*accountId, CancellationToken());
    const Settled<void> initialized = co_await guarded(&m_form, settled(std::move(initializing)));
    // A newer Microsoft request owns saving now.
    if (generation != m_azureFlowGeneration)
        co_return false;
    // The phase remains success after a failure, so saving can be tried again without another
    // Microsoft sign-in.
    if (initialized.failure)
        m_form.setErrorMessage(m_form.userFacingErrorText(initialized.failure));
    m_form.setSaving(false);
    co_return !initialized.failure;
}

} // namespace quorell
