#pragma once

#include "api/provideraccounts/ProviderAccountRecords.h"
#include "api/provideraccounts/ProviderSignInRecords.h"
#include "base/async/Cancellation.h"
#include "models/workspace/ProviderAccount.h"
#include "models/workspace/ProviderInitializationStatus.h"
#include "services/cache/KeyedFreshRequestCache.h"
#include "services/provideraccounts/ProviderAccountManaging.h"

#include <QtCore/QDateTime>
#include <QtCore/QHashFunctions>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <variant>

namespace quorell {

class APIClient;
class AccountSession;
class Clock;
class NotificationBus;

// The one way the app reads and changes the signed-in person's AI
// connections on the backend. It belongs to the account's session, so its
// caches hold that user's answers alone: the account list (fresh for 30 s),
// single health checks (300 s, failures included) and the connected local
// agents (10 s), so screens that ask at once share one request. An answer
// that lands after the session ended ends its call with Cancelled. Every
// change drops what it made stale and then posts ProviderAccountsDidChange.
// Endpoint errors reach the caller unchanged. Main thread only.
class ProviderAccountService final : public ProviderAccountManaging
{
public:
    struct Dependencies
    {
        // The session's client.
        APIClient &api;
        const AccountSession &session;
        NotificationBus &notifications;
        Clock &clock;
    };

    // A list and when the request that produced it was started.
    struct AccountList
    {
        QList<ProviderAccount> accounts;
        QDateTime requestedAt;
    };

    explicit ProviderAccountService(Dependencies dependencies);
    ProviderAccountService(const ProviderAccountService &) = delete;
    ProviderAccountService &operator=(const ProviderAccountService &) = delete;

    // --- reads

    // The cached list. A wait cut short by a drop of the list starts again.
    QCoro::Task<QList<ProviderAccount>> listAccounts(CancellationToken token = {}) override;
    // forced: a new request, replacing one in flight.
    QCoro::Task<AccountList> listAccountsWithFetchDate(bool forced, CancellationToken token = {});
    // configuration: ProviderAccount::configurationKey, so a changed account
    // is checked anew. A failed check answers again until it expires. A
    // forced check that succeeds announces a change.
    QCoro::Task<ProviderAccountsAPI::HealthCheckResult> checkHealth(QString accountId, QString configuration,
        bool forceRefresh, bool bypassCache, CancellationToken token = {}) override;
    // Whether that local agent (none: any of this user's) is connected.
    QCoro::Task<bool> isMacConnected(std::optional<QString> agentId, CancellationToken token = {}) override;

    // --- changes: each drops what it made stale and announces

    QCoro::Task<ProviderAccount> createAccount(ProviderAccountsAPI::CreateProviderAccountRequest request,
        CancellationToken token = {});
    QCoro::Task<ProviderAccount> updateAccount(QString id, ProviderAccountsAPI::UpdateProviderAccountRequest request,
        CancellationToken token = {});
    // Sent only while expectedIdentityUserId (none: whoever) is signed in.
    QCoro::Task<void> deleteAccount(QString id, std::optional<QString> expectedIdentityUserId,
        CancellationToken token = {}) override;
    QCoro::Task<ProviderInitializationStatus> initializeAccount(QString id, CancellationToken token = {});
    QCoro::Task<ProviderAccountsAPI::ServerTypeSwitch> switchServerType(QString accountId, QString provider,
        CancellationToken token = {});
    // The account's models afresh; drops and announces nothing.
    QCoro::Task<QList<ProviderAccountsAPI::ProviderModel>> refreshAccount(QString id, CancellationToken token = {});
    // Every account's models at once; never fails, failures are logged.
    QCoro::Task<void> refreshAllAccounts(CancellationToken token = {});

    // --- sign-ins and key checks of the add/edit form

    QCoro::Task<ProviderAccountsAPI::KeyProbeResponse> testKey(ProviderAccountsAPI::KeyProbeRequest request,
        CancellationToken token = {});
    QCoro::Task<ProviderAccountsAPI::CodexDeviceCodeResponse> startCodexDeviceLogin(CancellationToken token = {});
    // Announces only when the status is exactly "success".
    QCoro::Task<ProviderAccountsAPI::CodexPollResponse> pollCodexDeviceLogin(
        ProviderAccountsAPI::CodexPollRequest request, CancellationToken token = {});
    // Sent only while expectedIdentityUserId (none: whoever) is signed in.
    QCoro::Task<ProviderAccount> exchangeOpenRouterCode(ProviderAccountsAPI::OpenRouterOAuthExchangeRequest request,
        std::optional<QString> expectedIdentityUserId, CancellationToken token = {});
    QCoro::Task<ProviderAccountsAPI::AzureEntraDeviceCodeResponse> startAzureEntraDeviceLogin(
        ProviderAccountsAPI::AzureEntraDeviceCodeRequest request, CancellationToken token = {});
    // Announces only when the status is exactly "complete".
    QCoro::Task<ProviderAccountsAPI::AzureEntraPollResponse> pollAzureEntraDeviceLogin(QString flowId,
        CancellationToken token = {});
    QCoro::Task<void> cancelAzureEntraLogin(QString flowId, CancellationToken token = {});
    QCoro::Task<QList<ProviderAccountsAPI::AzureSubscription>> listAzureSubscriptions(QString flowId,
        CancellationToken token = {});
    QCoro::Task<QList<ProviderAccountsAPI::AzureResource>> listAzureResources(QString flowId, QString subscriptionId,
        CancellationToken token = {});
    QCoro::Task<QList<ProviderAccountsAPI::AzureDeployment>> listAzureDeployments(QString flowId, QString resourceId,
        CancellationToken token = {});

    // --- cache upkeep for other features

    // After a change made elsewhere (an AI connection added to a wyrle).
    void invalidateAccounts();
    // The workspace bootstrap's list: a ticket before it asks, the list
    // after; a list of another identity-service user is not kept.
    FillTicket accountsFillTicket(const QString &identityUserId) const;
    void storeAccountsFill(const QString &identityUserId, const QList<ProviderAccount> &accounts,
        const FillTicket &ticket);

private:
    struct HealthCheckKey
    {
        QString accountId;
        QString configuration;

        friend bool operator==(const HealthCheckKey &, const HealthCheckKey &) = default;
        friend size_t qHash(const HealthCheckKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.accountId, key.configuration);
        }
    };
    // A check's answer, or the error it failed with: failures are kept too.
    using HealthOutcome = std::variant<ProviderAccountsAPI::HealthCheckResult, std::exception_ptr>;

    void dropChecksOf(const QString &accountId);
    void announce();

    Dependencies m_deps;
    // Keyed by the session's user, the one key each of them holds.
    KeyedFreshRequestCache<QString, QList<ProviderAccount>> m_accounts;
    KeyedFreshRequestCache<HealthCheckKey, HealthOutcome> m_healthChecks;
    KeyedFreshRequestCache<QString, QSet<QString>> m_macConnections;
};

} // namespace quorell
