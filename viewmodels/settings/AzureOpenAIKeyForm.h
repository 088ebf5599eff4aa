#pragma once

#include "api/provideraccounts/ProviderSignInRecords.h"
#include "viewmodels/settings/ProviderKeyFormPhase.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class ProviderKeyFormViewModel;
struct ProviderAccount;

// The Azure OpenAI part of the AI connection form: the resource and
// deployment, the key or Microsoft Entra authentication, and the Entra
// device-code sign-in with the Azure discovery after it. Its fields are told
// through the form's changed(Field). Lives inside its form; main thread only.
class AzureOpenAIKeyForm final
{
public:
    enum class AzureAuthCase {
        idle,
        starting,
        showingCode,
        polling,
        choosingDeployment,
        success,
        expired,
        declined,
        canceled,
        error
    };
    using AzureAuthPhase = ProviderKeyFormPhase<AzureAuthCase>;

    static constexpr auto defaultAzureApiVersion = "2024-08-01-preview";
    // The public-client application the Microsoft Entra sign-in uses unless
    // the user names another.
    static constexpr auto defaultAzureClientId = "6c2f1e9a-4b7d-4e3a-9f1c-2d8b5a7e0c41";
    // Azure AI Foundry endpoints are published under this domain.
    static constexpr auto foundryEndpointSuffix = ".services.ai.azure.com";

    explicit AzureOpenAIKeyForm(ProviderKeyFormViewModel &form);

    const QString &azureResourceEndpoint() const { return m_azureResourceEndpoint; }
    void setAzureResourceEndpoint(QString endpoint);
    const QString &azureDeploymentName() const { return m_azureDeploymentName; }
    void setAzureDeploymentName(QString name);
    const QString &azureApiVersion() const { return m_azureApiVersion; }
    void setAzureApiVersion(QString version);
    const QString &azureDeploymentType() const { return m_azureDeploymentType; }
    void setAzureDeploymentType(QString type);
    // The type stored on the edited account ("" in add mode).
    const QString &storedAzureDeploymentType() const { return m_storedAzureDeploymentType; }
    // "api_key" or "entra"; anything but "entra" turns discovery off.
    const QString &azureAuthMode() const { return m_azureAuthMode; }
    void setAzureAuthMode(QString authMode);
    const QString &azureTenantId() const { return m_azureTenantId; }
    void setAzureTenantId(QString tenantId);
    const QString &azureClientId() const { return m_azureClientId; }
    void setAzureClientId(QString clientId);

    const AzureAuthPhase &azureAuthPhase() const { return m_azureAuthPhase; }
    // A new phase is announced: the choice of deployment with its prompt,
    // an ending with azureAuthStatusText.
    void setAzureAuthPhase(AzureAuthPhase phase);
    // The status line of the current Microsoft sign-in phase.
    QString azureAuthStatusText() const;
    const QString &azureUserCode() const { return m_azureUserCode; }
    void setAzureUserCode(QString code);
    const QString &azureVerificationUrl() const { return m_azureVerificationUrl; }
    bool azureWaiting() const { return m_azureWaiting; }
    bool azureDiscoverResources() const { return m_azureDiscoverResources; }
    void setAzureDiscoverResources(bool discover);
    const QList<ProviderAccountsAPI::AzureSubscription> &azureSubscriptions() const { return m_azureSubscriptions; }
    const QList<ProviderAccountsAPI::AzureResource> &azureResources() const { return m_azureResources; }
    const QList<ProviderAccountsAPI::AzureDeployment> &azureDeployments() const { return m_azureDeployments; }
    const QString &azureSelectedSubscriptionId() const { return m_azureSelectedSubscriptionId; }
    const QString &azureSelectedResourceId() const { return m_azureSelectedResourceId; }
    const QString &azureSelectedDeploymentId() const { return m_azureSelectedDeploymentId; }
    void setAzureSelectedDeploymentId(QString id);
    bool azureDiscoveryLoading() const { return m_azureDiscoveryLoading; }

    bool usesAzureEntra() const;
    bool azureEntraSignInActive() const;
    bool usesFoundryEndpoint() const;
    // Edit mode: the stored Microsoft authorization still fits the fields.
    bool storedEntraAuthorizationMatches() const;

    // A device code for the connection, with the subscription, resource and
    // deployment found after the sign-in when azureDiscoverResources is set
    // (add mode only).
    QCoro::Task<void> startAzureSignIn();
    // One poll; true once the connection is complete.
    QCoro::Task<bool> pollAzureSignIn();
    // The seconds the views wait before each poll; never under 1.
    int azurePollIntervalSeconds() const { return m_azurePollIntervalSeconds; }
    QCoro::Task<void> loadAzureSubscriptions();
    // Ids not in the current list are ignored.
    QCoro::Task<void> selectAzureSubscription(QString subscriptionId);
    QCoro::Task<void> selectAzureResource(QString resourceId);
    // Closes the discovery flow and signs in for the chosen deployment.
    QCoro::Task<void> completeAzureSelection();
    // Abandons the sign-in and the discovery and closes the flow on the server.
    QCoro::Task<void> cancelAzureSignIn();
    // Initialises the connection the sign-in created or authorised again.
    QCoro::Task<bool> finishEntraSave();

private:
    friend class ProviderKeyFormViewModel;

    void fill(const ProviderAccount &account);
    void setAzureVerificationUrl(QString url);
    void setAzureWaiting(bool waiting);
    void setAzureSubscriptions(QList<ProviderAccountsAPI::AzureSubscription> subscriptions);
    void setAzureResources(QList<ProviderAccountsAPI::AzureResource> resources);
    void setAzureDeployments(QList<ProviderAccountsAPI::AzureDeployment> deployments);
    void setAzureSelectedSubscriptionId(QString id);
    void setAzureSelectedResourceId(QString id);
    void setAzureDiscoveryLoading(bool loading);

    bool azureSignInMayStart(bool discover) const;
    bool azureDiscoveryAvailable() const;
    void clearAzureDiscovery();
    template <typename Item>
    QCoro::Task<void> finishAzureDiscoveryStep(QCoro::Task<QList<Item>> request, int generation,
        void (AzureOpenAIKeyForm::*store)(QList<Item>), const char *readyText, const char *emptyText);

    ProviderKeyFormViewModel &m_form;

    QString m_azureResourceEndpoint;
    QString m_azureDeploymentName;
    QString m_azureApiVersion = QString::fromLatin1(defaultAzureApiVersion);
    QString m_azureDeploymentType;
    QString m_storedAzureDeploymentType;
    QString m_azureAuthMode = QStringLiteral("api_key");
    QString m_azureTenantId;
    QString m_azureClientId = QString::fromLatin1(defaultAzureClientId);

    AzureAuthPhase m_azureAuthPhase;
    QString m_azureUserCode;
    QString m_azureVerificationUrl;
    bool m_azureWaiting = false;
    bool m_azureDiscoverResources = false;
    QList<ProviderAccountsAPI::AzureSubscription> m_azureSubscriptions;
    QList<ProviderAccountsAPI::AzureResource> m_azureResources;
    QList<ProviderAccountsAPI::AzureDeployment> m_azureDeployments;
    QString m_azureSelectedSubscriptionId;
    QString m_azureSelectedResourceId;
    QString m_azureSelectedDeploymentId;
    bool m_azureDiscoveryLoading = false;
    // The server's handle of the Microsoft sign-in under way.
    std::optional<QString> m_azureFlowId;
    int m_azurePollIntervalSeconds = 5;
    // Raised by each Microsoft request that replaces the form's Microsoft
    // state; a reply applies only while it still holds the value it saw.
    int m_azureFlowGeneration = 0;
};

} // namespace quorell
