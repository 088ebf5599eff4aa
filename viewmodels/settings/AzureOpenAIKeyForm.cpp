// The fields of an Azure OpenAI connection, their change rules and what
// they tell of the connection.
#include "viewmodels/settings/AzureOpenAIKeyForm.h"

#include "base/text/UUID.h"
#include "base/text/Whitespace.h"
#include "models/workspace/AccountConfigText.h"
#include "models/workspace/ProviderAccount.h"
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include <QtCore/QLatin1StringView>

#include <utility>

namespace quorell {

namespace {

using AzureKeyFormField = ProviderKeyFormViewModel::Field;

QString azureTrimmed(const QString &text)
{
    return text::trimWhitespaceAndNewlines(text);
}

// Two unparsable ids count as the same; letter case never matters.
bool sameAzureUuid(const QString &stored, const QString &typed)
{
    return text::normalizedUuid(stored, text::LetterCase::lower)
        == text::normalizedUuid(azureTrimmed(typed), text::LetterCase::lower);
}

// Removes every slash at both ends and keeps the inner ones: "//host/path/" becomes "host/path".
QString azureWithoutOuterSlashes(QString text)
{
    while (text.startsWith(QLatin1Char('/')))
        text.remove(0, 1);
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

} // namespace

// The form tells this object's changes through its notifier and supplies the account being edited,
// so the fields here have no notifier of their own.
AzureOpenAIKeyForm::AzureOpenAIKeyForm(ProviderKeyFormViewModel &form)
    : m_form(form)
{
}

// Loads a stored account into the fields through the setters, so that changes are told and the
// rule of the auth mode applies. Fields without a fallback are overwritten with an empty text when
// the account has none, except the client id.
void AzureOpenAIKeyForm::fill(const ProviderAccount &account)
{
    const auto text = [&account](const char *key) {
        return configText(account.accountConfig, QString::fromLatin1(key));
    };
    const auto textOr = [&text](const char *key, const char *fallback) {
        const QString value = text(key);
        return value.isEmpty() ? QString::fromLatin1(fallback) : value;
    };
    setAzureResourceEndpoint(text("resource_endpoint"));
    setAzureDeploymentName(text("deployment_name"));
    setAzureApiVersion(textOr("api_version", defaultAzureApiVersion));
    // A second copy beside the editable field: setAzureDeploymentType changes only the field, so
    // this one keeps what the account held.
    m_storedAzureDeploymentType = text("deployment_type");
    setAzureDeploymentType(m_storedAzureDeploymentType);
    // Whatever is not exactly "entra", an empty value included, is read as "api_key", which also
    // switches resource discovery off.
    setAzureAuthMode(text("auth_mode") == QLatin1String("entra") ? QStringLiteral("entra") : QStringLiteral("api_key"));
    setAzureTenantId(text("tenant_id"));
    // An account without a client id leaves the present one in the field, while the tenant id
    // above is replaced even by an empty text.
    if (const QString clientId = text("client_id"); !clientId.isEmpty())
        setAzureClientId(clientId);
}

bool AzureOpenAIKeyForm::usesAzureEntra() const
{
    return m_azureAuthMode == QLatin1String("entra");
}

bool AzureOpenAIKeyForm::azureEntraSignInActive() const
{
    // The phase alone does not decide: after a switch to the API key it may still stand at one of
    // these, and the answer is then false. A finished sign-in counts as active too.
    switch (m_azureAuthPhase.value()) {
    case AzureAuthCase::starting:
    case AzureAuthCase::showingCode:
    case AzureAuthCase::polling:
    case AzureAuthCase::choosingDeployment:
    case AzureAuthCase::success:
        return usesAzureEntra();
    default:
        return false;
    }
}

bool AzureOpenAIKeyForm::usesFoundryEndpoint() const
{
    // Looks for the suffix anywhere in the text, so an endpoint with a path after the host matches
    // as well. Only the typed text is lowered, so the constant has to be in lower case.
    return azureTrimmed(m_azureResourceEndpoint).toLower().contains(QLatin1StringView(foundryEndpointSuffix));
}

// Tells whether the sign-in stored with the edited account still fits what is typed: stored mode,
// tenant, client and endpoint must all agree. The form's own auth mode, the deployment and the API
// version are not compared, so editing those leaves the answer as it was.
bool AzureOpenAIKeyForm::storedEntraAuthorizationMatches() const
{
    // Without an edited account there is no stored authorization to match.
    const ProviderAccount *account = m_form.editedAccount();
    if (!account)
        return false;
    const auto stored = [account](const char *key) {
        return configText(account->accountConfig, QString::fromLatin1(key));
    };
    // Ids ignore letter case, and endpoints also ignore outer slashes: a stored "Host/" matches a
    // typed " host ". Blanks are trimmed before the slashes, as a trailing blank would otherwise
    // shield the slash before it.
    return stored("auth_mode") == QLatin1String("entra") && sameAzureUuid(stored("tenant_id"), m_azureTenantId)
        && sameAzureUuid(stored("client_id"), m_azureClientId)
        && azureWithoutOuterSlashes(stored("resource_endpoint").toLower())
        == azureWithoutOuterSlashes(azureTrimmed(m_azureResourceEndpoint).toLower());
}

// --- fields with change rules

void AzureOpenAIKeyForm::setAzureAuthMode(QString authMode)
{
    m_form.m_notifier.assign(m_azureAuthMode, std::move(authMode), AzureKeyFormField::azureAuthMode);
    // Reads the member because the parameter has been moved from. Leaving Entra switches discovery
    // off, and returning to it does not switch it on again.
    if (m_azureAuthMode != QLatin1String("entra"))
        setAzureDiscoverResources(false);
}

void AzureOpenAIKeyForm::setAzureUserCode(QString code)
{
    // Spoken only for a code that is new and not empty: setting the same code again or clearing it
    // stays silent.
    if (m_form.m_notifier.assign(m_azureUserCode, std::move(code), AzureKeyFormField::azureUserCode)
        && !m_azureUserCode.isEmpty())
        m_form.announce(QStringLiteral("Microsoft sign-in code ready. Open Microsoft Sign In to continue."));
}

// --- plain fields

void AzureOpenAIKeyForm::setAzureResourceEndpoint(QString value)
{
    // Stored as typed, blanks included; the endpoint tests trim their own copies.
    m_form.m_notifier.assign(m_azureResourceEndpoint, std::move(value), AzureKeyFormField::azureResourceEndpoint);
}

void AzureOpenAIKeyForm::setAzureDeploymentName(QString value)
{
    m_form.m_notifier.assign(m_azureDeploymentName, std::move(value), AzureKeyFormField::azureDeploymentName);
}

void AzureOpenAIKeyForm::setAzureApiVersion(QString value)
{
    m_form.m_notifier.assign(m_azureApiVersion, std::move(value), AzureKeyFormField::azureApiVersion);
}

void AzureOpenAIKeyForm::setAzureDeploymentType(QString value)
{
    m_form.m_notifier.assign(m_azureDeploymentType, std::move(value), AzureKeyFormField::azureDeploymentType);
}

void AzureOpenAIKeyForm::setAzureTenantId(QString value)
{
    m_form.m_notifier.assign(m_azureTenantId, std::move(value), AzureKeyFormField::azureTenantId);
}

void AzureOpenAIKeyForm::setAzureClientId(QString value)
{
    m_form.m_notifier.assign(m_azureClientId, std::move(value), AzureKeyFormField::azureClientId);
}

void AzureOpenAIKeyForm::setAzureVerificationUrl(QString value)
{
    m_form.m_notifier.assign(m_azureVerificationUrl, std::move(value), AzureKeyFormField::azureVerificationUrl);
}

void AzureOpenAIKeyForm::setAzureWaiting(bool value)
{
    m_form.m_notifier.assign(m_azureWaiting, value, AzureKeyFormField::azureWaiting);
}

void AzureOpenAIKeyForm::setAzureDiscoverResources(bool value)
{
    // The value is not checked against the auth mode here; the rule that discovery ends with Entra
    // is kept by setAzureAuthMode.
    m_form.m_notifier.assign(m_azureDiscoverResources, value, AzureKeyFormField::azureDiscoverResources);
}

void AzureOpenAIKeyForm::setAzureSubscriptions(QList<ProviderAccountsAPI::AzureSubscription> value)
{
    // The discovery lists and the selected ids are set independently: replacing a list keeps the
    // selected id even if the new list lacks it, so keeping them in step is up to the caller.
    m_form.m_notifier.assign(m_azureSubscriptions, std::move(value), AzureKeyFormField::azureSubscriptions);
}

void AzureOpenAIKeyForm::setAzureResources(QList<ProviderAccountsAPI::AzureResource> value)
{
    m_form.m_notifier.assign(m_azureResources, std::move(value), AzureKeyFormField::azureResources);
}

void AzureOpenAIKeyForm::setAzureDeployments(QList<ProviderAccountsAPI::AzureDeployment> value)
{
    m_form.m_notifier.assign(m_azureDeployments, std::move(value), AzureKeyFormField::azureDeployments);
}

void AzureOpenAIKeyForm::setAzureSelectedSubscriptionId(QString value)
{
    // Choosing another subscription clears neither the resources and deployments nor their
    // selected ids.
    m_form.m_notifier.assign(m_azureSelectedSubscriptionId, std::move(value),
        AzureKeyFormField::azureSelectedSubscriptionId);
}

void AzureOpenAIKeyForm::setAzureSelectedResourceId(QString value)
{
    m_form.m_notifier.assign(m_azureSelectedResourceId, std::move(value), AzureKeyFormField::azureSelectedResourceId);
}

void AzureOpenAIKeyForm::setAzureSelectedDeploymentId(QString value)
{
    m_form.m_notifier.assign(m_azureSelectedDeploymentId, std::move(value),
        AzureKeyFormField::azureSelectedDeploymentId);
}

void AzureOpenAIKeyForm::setAzureDiscoveryLoading(bool value)
{
    // Separate from m_azureWaiting: neither setter changes the other flag.
    m_form.m_notifier.assign(m_azureDiscoveryLoading, value, AzureKeyFormField::azureDiscoveryLoading);
}

} // namespace quorell
