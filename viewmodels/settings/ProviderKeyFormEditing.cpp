// Editing a saved AI connection: the edit sheet's save guard and the update
// with the credential it sends.
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/text/UUID.h"
#include "base/text/Whitespace.h"
#include "localagent/openclaw/OpenClawGatewayRPCClient.h"
#include "models/workspace/AccountConfigText.h"
#include "platform/logging/LoggingCategory.h"
#include "services/analytics/FailureCategory.h"
#include "services/provideraccounts/ProviderKeyFormManaging.h"
#include "viewmodels/settings/AzureOpenAIKeyForm.h"
#include "viewmodels/settings/BedrockKeyForm.h"
#include "viewmodels/settings/LocalServerKeyForm.h"
#include "viewmodels/settings/VertexKeyForm.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace quorell {

namespace {

// Decides whether an edited connection may be saved, picks the credential to send and carries out
// the update. update() asks editSaveBlocked, which in turn asks editNeedsNewKey, then sends name,
// credential and configuration in one request. Afterwards it re-initializes the connection if a
// credential was sent or the provider is one of the three cloud kinds. The checks and the
// credential trim the typed fields the same way, so a field of blanks counts as empty in both.
// After a successful Microsoft Entra authorization, update() hands over to the Azure form instead.
QUORELL_LOGGING_CATEGORY(lcProviderKeyFormEditing, "providerkeyform")

QString editTrimmed(const QString &text)
{
    return text::trimWhitespaceAndNewlines(text);
}

// Accepts surrounding whitespace, since the text is trimmed before it is parsed.
bool parsesAsUuid(const QString &text)
{
    return text::normalizedUuid(editTrimmed(text), text::LetterCase::lower).has_value();
}

} // namespace

// --- edit-mode rules

bool ProviderKeyFormViewModel::editNeedsNewKey() const
{
    const ProviderAccount *account = editedAccount();
    // An absent needsKey counts as false, so a new key is demanded only of an account marked as
    // needing one. Entra connections are exempt because they do not use a typed key.
    if (!account || !account->needsKey.value_or(false) || usesAzureEntra())
        return false;
    if (m_vertex)
        return editTrimmed(m_vertex->vertexServiceAccountJSON()).isEmpty();
    // Both halves of the Bedrock pair are needed, so one blank half still counts as a missing key.
    if (m_bedrock)
        return editTrimmed(m_bedrock->bedrockAccessKey()).isEmpty()
            || editTrimmed(m_bedrock->bedrockSecretKey()).isEmpty();
    return editTrimmed(m_apiKey).isEmpty();
}

// Holds the rules common to all providers first, then those of the provider form that is present.
// True means the save must not start.
bool ProviderKeyFormViewModel::editSaveBlocked() const
{
    if (editTrimmed(m_displayName).isEmpty() || editNeedsNewKey())
        return true;
    const auto empty = [](const QString &field) { return editTrimmed(field).isEmpty(); };
    if (const AzureOpenAIKeyForm *azure = m_azure.get()) {
        if (empty(azure->azureResourceEndpoint()))
            return true;
        // A blank deployment name passes only for a Foundry endpoint used with a key; the same
        // endpoint with Entra is still blocked.
        const bool keyOnFoundry = !azure->usesAzureEntra() && azure->usesFoundryEndpoint();
        if (empty(azure->azureDeploymentName()) && !keyOnFoundry)
            return true;
        if (azure->usesAzureEntra()) {
            if (!parsesAsUuid(azure->azureTenantId()) || !parsesAsUuid(azure->azureClientId()))
                return true;
            // With valid ids, Entra still needs an authorization: either the stored one matches
            // the form, or a new one has just succeeded.
            return !azure->storedEntraAuthorizationMatches()
                && azure->azureAuthPhase() != AzureOpenAIKeyForm::AzureAuthCase::success;
        }
        // Moving from Microsoft Entra to a key needs the key.
        const ProviderAccount *account = editedAccount();
        return account && configText(account->accountConfig, QStringLiteral("auth_mode")) == QLatin1String("entra")
            && empty(m_apiKey);
    }
    if (m_vertex)
        return empty(m_vertex->vertexLocation());
    // The two Bedrock keys go together. Both blank passes, as then no credential is sent, and both
    // filled passes; an access key without its secret gives false != true and blocks the save.
    if (const BedrockKeyForm *bedrock = m_bedrock.get())
        return empty(bedrock->bedrockRegion())
            || empty(bedrock->bedrockAccessKey()) != empty(bedrock->bedrockSecretKey());
    if (const LocalServerKeyForm *local = m_localServer.get()) {
        // The gateway is optional: blank passes, but a filled one must be accepted by
        // validatedGatewayURL. Other local providers skip this check.
        const QString gateway = editTrimmed(local->localGatewayUrl());
        return empty(local->localBaseUrl())
            || (provider() == QLatin1String("openclaw") && !gateway.isEmpty()
                && !OpenClawGatewayRPCClient::validatedGatewayURL(gateway));
    }
    return false;
}

// --- the credential an update sends

std::optional<QString> ProviderKeyFormViewModel::updateCredential() const
{
    // The result has three meanings: nullopt sends no credential, an empty string asks for the
    // stored key to be removed, and other text is the new credential. Callers must test the
    // optional itself, not whether its text is empty.
    if (m_vertex) {
        const QString json = editTrimmed(m_vertex->vertexServiceAccountJSON());
        return json.isEmpty() ? std::nullopt : std::optional<QString>(json);
    }
    if (m_bedrock) {
        const QString accessKey = editTrimmed(m_bedrock->bedrockAccessKey());
        const QString secretKey = editTrimmed(m_bedrock->bedrockSecretKey());
        if (accessKey.isEmpty() || secretKey.isEmpty())
            return std::nullopt;
        // Packs both keys into the single credential field as compact JSON: keys A and B become
        // {"aws_access_key_id":"A","aws_secret_access_key":"B"}.
        const QByteArray pair = QJsonDocument(
            QJsonObject{{QStringLiteral("aws_access_key_id"), accessKey},
                {QStringLiteral("aws_secret_access_key"),
                    secretKey}}).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(pair);
    }
    const QString key = editTrimmed(m_apiKey);
    if (!key.isEmpty())
        return key;
    // An empty key removes the one stored for the server the account left:
    // a key stored for the old server must not be sent to the new one.
    if (m_localServer && m_localServer->storedBaseUrlChanged())
        return QString();
    return std::nullopt;
}

// --- update

QCoro::Task<bool> ProviderKeyFormViewModel::update()
{
    const ProviderAccount *edited = editedAccount();
    if (!edited)
        co_return false;
    // Comes before the save guard, so a finished Entra authorization does not go through the
    // ordinary update request.
    if (usesAzureEntra() && m_azure->azureAuthPhase() == AzureOpenAIKeyForm::AzureAuthCase::success)
        co_return co_await m_azure->finishEntraSave();
    // m_saving keeps a second call from starting while an earlier one is waiting for its reply.
    if (editSaveBlocked() || m_saving)
        co_return false;
    // A copy, because the id and provider are read after the awaits, when the edited account
    // behind the pointer may have changed.
    const ProviderAccount account = *edited;

    // Opened before the request, so that the start and the later success or failure are recorded
    // against the same attempt.
    openSaveAttempt();
    setSaving(true);
    setErrorMessage(std::nullopt);
    // Config and credential stay in locals after being copied into the request: the request is
    // moved away, yet both decide the analytics field and the credential the re-initialization
    // below.
    const std::optional<ProviderAccountsAPI::TextMap> config = buildAccountConfig();
    const std::optional<QString> credential = updateCredential();
    trackSetupStarted();
    ProviderAccountsAPI::UpdateProviderAccountRequest request{
        .displayName = editTrimmed(m_displayName),
        .apiKey = credential,
        .accountConfig = config,
    };
    const auto [updated, failure] =
        co_await guarded(this, settled(m_manager.updateAccount(account.id, std::move(request), {})));
    if (failure) {
        const AnalyticsFailureCategory category = analyticsFailureCategory(failure);
        recordSetupResult(m_saveAttempt, SetupOutcome::failure, category);
        setErrorMessage(userFacingErrorText(failure));
        if (m_saveAttempt) // after the message, whose change rule forgets a shown failure
            setShownSaveFailure(ProviderSetupFailure{.attempt = *m_saveAttempt, .category = category});
        m_analytics.trackError(QStringLiteral("provider_update"), failure, QStringLiteral("EditProviderKeySheet"));
        setSaving(false);
        co_return false;
    }

    recordSetupResult(m_saveAttempt, SetupOutcome::success, std::nullopt);
    // Names one field, by priority. A key removal counts as api_key, since the optional is set
    // though its text is empty; a Hermes edit without a credential gives account_config, and a
    // provider without configuration gives display_name.
    const QString fieldUpdated = credential ? QStringLiteral("api_key")
        : config                            ? QStringLiteral("account_config")
                                            : QStringLiteral("display_name");
    m_analytics.logEvent(QStringLiteral("provider_account_update"),
        {{QStringLiteral("provider"), account.provider}, {QStringLiteral("field_updated"), fieldUpdated}}, true);
    const QString kind = provider();
    // The three cloud kinds re-initialize even after a mere rename; other providers do so only
    // when a credential was sent, including an empty one.
    const bool reinitialize = credential || kind == QLatin1String("azure_openai") || kind == QLatin1String("vertex")
        || kind == QLatin1String("bedrock");
    if (reinitialize) {
        const auto [initFailure] = co_await guarded(this, settled(m_manager.initializeAccount(account.id, {})));
        // The update holds either way; only the line tells.
        if (initFailure && !isCancellationError(initFailure))
            qCInfo(lcProviderKeyFormEditing).noquote()
                << QStringLiteral("⚠️ Re-initialize after provider update: ") + userFacingErrorText(initFailure);
    }
    // Saving stays set through the re-initialization, so another update cannot start in between.
    setSaving(false);
    co_return true;
}

} // namespace quorell
