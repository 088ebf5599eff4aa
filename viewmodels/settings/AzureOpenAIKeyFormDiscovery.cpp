// Azure discovery after a Microsoft Entra sign-in: the backend lists the
// subscriptions, resources and deployments the signed-in user can reach, the
// user picks one of each, and a second sign-in for the chosen deployment
// follows. Each step raises the sign-in's generation like every request that
// replaces the form's Microsoft state.

#include "viewmodels/settings/AzureOpenAIKeyForm.h"

#include "api/provideraccounts/ProviderSignInRecords.h"
#include "base/async/GuardedAwait.h"
#include "services/provideraccounts/ProviderKeyFormManaging.h"
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include <algorithm>

namespace quorell {

namespace {

// Matches on the exact id and gives null when no entry has it. The result points into the passed
// list, so it may be used only until that list is replaced or cleared.
template <typename Item>
const Item *azureEntryWithId(const QList<Item> &items, const QString &id)
{
    const auto found = std::find_if(items.cbegin(), items.cend(), [&id](const Item &item) { return item.id == id; });
    return found == items.cend() ? nullptr : &*found;
}

} // namespace

// Gate of the three listing steps. A poll answered with "authorized" opens it by setting
// choosingDeployment; completeAzureSelection shuts it by moving to starting, so no pick gets
// through while the discovery flow is being closed.
bool AzureOpenAIKeyForm::azureDiscoveryAvailable() const
{
    return m_azureAuthPhase == AzureAuthCase::choosingDeployment && m_azureFlowId.has_value();
}

// Empties the lists and the selections only. The phase, the flow id and the loading flag are left
// for the caller to settle.
void AzureOpenAIKeyForm::clearAzureDiscovery()
{
    setAzureSubscriptions({});
    setAzureResources({});
    setAzureDeployments({});
    setAzureSelectedSubscriptionId(QString());
    setAzureSelectedResourceId(QString());
    setAzureSelectedDeploymentId(QString());
}

template <typename Item>
QCoro::Task<void> AzureOpenAIKeyForm::finishAzureDiscoveryStep(QCoro::Task<QList<Item>> request, int generation,
    void (AzureOpenAIKeyForm::*store)(QList<Item>), const char *readyText, const char *emptyText)
{
    Settled<QList<Item>> reply = co_await guarded(&m_form, settled(std::move(request)));
    // If subscription A is picked at generation 5 and B at 6, A's late reply finds 5 != 6 and is
    // dropped. The loading flag stays raised then, because B's request is still pending and lowers
    // it itself.
    if (generation != m_azureFlowGeneration)
        co_return;
    if (reply.failure) {
        // The user may pick again; the sign-in itself still holds.
        m_form.setErrorMessage(m_form.userFacingErrorText(reply.failure));
        setAzureDiscoveryLoading(false);
        co_return;
    }
    // Must be read before the list is moved away on the next line. An empty list is a successful
    // answer: it is stored like any other and only changes what is announced.
    const bool found = !reply.value->isEmpty();
    (this->*store)(std::move(*reply.value));
    m_form.announce(QString::fromUtf8(found ? readyText : emptyText));
    setAzureDiscoveryLoading(false);
}

QCoro::Task<void> AzureOpenAIKeyForm::loadAzureSubscriptions()
{
    if (!azureDiscoveryAvailable())
        co_return;
    const int generation = ++m_azureFlowGeneration;
    setAzureDiscoveryLoading(true);
    m_form.setErrorMessage(std::nullopt);
    // A local copy, because cancelAzureSignIn can reset m_azureFlowId while the request is
    // pending.
    const QString flowId = *m_azureFlowId;
    co_await finishAzureDiscoveryStep(m_form.m_manager.listAzureSubscriptions(flowId, CancellationToken{}), generation,
        &AzureOpenAIKeyForm::setAzureSubscriptions, "Azure subscriptions ready. Choose a subscription.",
        "No enabled subscriptions were found for this account.");
}

QCoro::Task<void> AzureOpenAIKeyForm::selectAzureSubscription(QString subscriptionId)
{
    if (!azureDiscoveryAvailable() || !azureEntryWithId(m_azureSubscriptions, subscriptionId))
        co_return;
    const int generation = ++m_azureFlowGeneration;
    setAzureSelectedSubscriptionId(subscriptionId);
    // What hangs below the old subscription goes before the request, not with its reply: should
    // the request fail, no deployment of the old subscription is left for completeAzureSelection
    // to accept.
    setAzureSelectedResourceId(QString());
    setAzureSelectedDeploymentId(QString());
    setAzureResources({});
    setAzureDeployments({});
    setAzureDiscoveryLoading(true);
    m_form.setErrorMessage(std::nullopt);
    const QString flowId = *m_azureFlowId;
    co_await finishAzureDiscoveryStep(m_form.m_manager.listAzureResources(flowId, subscriptionId, CancellationToken{}),
        generation, &AzureOpenAIKeyForm::setAzureResources, "Azure resources ready. Choose a resource.",
        "No supported Azure AI resources were found in this subscription.");
}

QCoro::Task<void> AzureOpenAIKeyForm::selectAzureResource(QString resourceId)
{
    if (!azureDiscoveryAvailable() || !azureEntryWithId(m_azureResources, resourceId))
        co_return;
    const int generation = ++m_azureFlowGeneration;
    setAzureSelectedResourceId(resourceId);
    // Only the level below the resource is dropped. The subscription and the resource list stay,
    // so another resource can be picked without listing them again.
    setAzureSelectedDeploymentId(QString());
    setAzureDeployments({});
    setAzureDiscoveryLoading(true);
    m_form.setErrorMessage(std::nullopt);
    const QString flowId = *m_azureFlowId;
    co_await finishAzureDiscoveryStep(m_form.m_manager.listAzureDeployments(flowId, resourceId, CancellationToken{}),
        generation, &AzureOpenAIKeyForm::setAzureDeployments, "Azure deployments ready. Choose a deployment.",
        "No ready deployments were found in this resource.");
}

QCoro::Task<void> AzureOpenAIKeyForm::completeAzureSelection()
{
    const bool editing = m_form.editedAccount() != nullptr;
    // The privacy notice counts only when a connection is added. A pending listing blocks
    // completion, since its reply may still replace the entries being chosen from.
    if (m_azureAuthPhase != AzureAuthCase::choosingDeployment || (!editing && !m_form.m_acceptedPrivacy)
        || m_azureDiscoveryLoading || !m_azureFlowId)
        co_return;
    const ProviderAccountsAPI::AzureResource *resource = azureEntryWithId(m_azureResources, m_azureSelectedResourceId);
    const ProviderAccountsAPI::AzureDeployment *deployment =
        azureEntryWithId(m_azureDeployments, m_azureSelectedDeploymentId);
    if (!resource || !deployment)
        co_return;
    // Copied now because resource and deployment point into lists that clearAzureDiscovery empties
    // before these values are written to the fields.
    const QString endpoint = resource->endpoint;
    const QString deploymentName = deployment->name;

    const int generation = ++m_azureFlowGeneration;
    setAzureAuthPhase(AzureAuthCase::starting);
    m_form.setSaving(true);
    // The discovery flow has served its purpose; the chosen deployment signs in anew.
    const QString discoveryFlow = *m_azureFlowId;
    const Settled<void> closed =
        co_await guarded(&m_form, settled(m_form.m_manager.cancelAzureEntraLogin(discoveryFlow, CancellationToken{})));
    if (generation != m_azureFlowGeneration)
        co_return;
    // The flow id and the lists are still in place here, so going back to choosingDeployment lets
    // the user complete the same choice again.
    if (closed.failure) {
        m_form.setErrorMessage(m_form.userFacingErrorText(closed.failure));
        setAzureAuthPhase(AzureAuthCase::choosingDeployment);
        m_form.setSaving(false);
        co_return;
    }

    m_azureFlowId = std::nullopt;
    clearAzureDiscovery();
    // Has to happen before startAzureSignIn. With discovery still on, the new sign-in would ask
    // for discovery again instead of a connection to the endpoint and deployment set below.
    setAzureDiscoverResources(false);
    setAzureResourceEndpoint(endpoint);
    setAzureDeploymentName(deploymentName);
    // Acceptance was checked on entry, but it may have been withdrawn during the await.
    // startAzureSignIn would refuse that silently, so the reason is given here.
    if (!editing && !m_form.m_acceptedPrivacy) {
        const QString text = QStringLiteral("Review and accept the privacy notice before starting sign-in again.");
        m_form.setErrorMessage(text);
        setAzureAuthPhase(AzureAuthPhase::error(text));
        m_form.setSaving(false);
        co_return;
    }
    co_await startAzureSignIn();
    // An accepted start raises the generation, say from 7 to 8, and has already settled the phase
    // and the saving flag itself. An unchanged 7 means that it was refused.
    if (generation != m_azureFlowGeneration)
        co_return;
    // The start refused the form as it now stands (a name cleared, a tenant
    // id made invalid, a deployment without a name) and raised nothing:
    // without this the phase would stay at starting with nothing to poll.
    m_form.setSaving(false);
    const QString text = m_form.validationMessage().value_or(QStringLiteral(
        "Enter the Azure resource, deployment, tenant ID, and public-client app ID, then sign in with Microsoft."));
    m_form.setErrorMessage(text);
    setAzureAuthPhase(AzureAuthPhase::error(text));
}

} // namespace quorell
