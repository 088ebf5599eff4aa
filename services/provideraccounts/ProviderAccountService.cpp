/*
 * Answers reads of AI connections through three caches and lets changes elsewhere in the class
 * drop entries from them. A read captures the user id and client, builds a loader from them and
 * waits on the cache through the session guard, so the loader never touches the service itself.
 * The account list and the connected agents are keyed by user, health checks by account and
 * configuration. Model refreshes bypass the caches. Dropping entries and announcing are separate
 * steps, and callers drop first.
 */
#include "services/provideraccounts/ProviderAccountService.h"

#include "api/client/APIClient.h"
#include "api/localagents/LocalAgentEndpoints.h"
#include "api/localagents/LocalAgentRecords.h"
#include "api/provideraccounts/ProviderAccountsAPI.h"
#include "api/provideraccounts/ProviderAccountsDidChange.h"
#include "base/async/CancellationError.h"
#include "base/async/Cancelled.h"
#include "base/error/Error.h"
#include "base/time/Clock.h"
#include "platform/logging/LoggingCategory.h"
#include "services/account/AccountSession.h"
#include "services/account/GuardedByAccount.h"

#include <chrono>
#include <vector>

namespace quorell {

namespace {

QUORELL_LOGGING_CATEGORY(lcProviderAccounts, "ProviderAccountService")

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kAccountListAge = 30s;
constexpr std::chrono::milliseconds kHealthCheckAge = 300s;
constexpr std::chrono::milliseconds kMacConnectionAge = 10s;

// The loaders run in requests of the caches, outside any caller: they hold
// only the client and what they were given.
QCoro::Task<QList<ProviderAccount>> accountsForUser(APIClient &api, QString userId, CancellationToken token)
{
    co_return co_await ProviderAccountsAPI::listAccounts(std::move(userId), api, std::move(token));
}

// Keeps just the ids of connected agents, so one cached answer serves questions about a single
// agent and about any agent. An agent with another status is the same as one that is absent.
QCoro::Task<QSet<QString>> connectedAgentsOfUser(APIClient &api, QString userId, CancellationToken token)
{
    const QList<LocalAgentStatusDTO> statuses =
        co_await fetchLocalAgentStatuses(std::move(userId), api, std::move(token));
    QSet<QString> connected;
    for (const LocalAgentStatusDTO &status : statuses) {
        if (status.status == QLatin1String("connected"))
            connected.insert(status.agentId);
    }
    co_return connected;
}

} // namespace

// The dependencies are references, so the client, session, bus and clock must outlive the service.
// All three caches measure age by the same clock.
ProviderAccountService::ProviderAccountService(Dependencies dependencies)
    : m_deps(dependencies)
    , m_accounts(dependencies.clock)
    , m_healthChecks(dependencies.clock)
    , m_macConnections(dependencies.clock)
{
}

QCoro::Task<QList<ProviderAccount>> ProviderAccountService::listAccounts(CancellationToken token)
{
    // Taken once, before the loop: a repeated read stays bound to the session and user the call
    // began with, even if another session has taken over.
    const AccountHandle account = m_deps.session.handle();
    const QString user = m_deps.session.userId();
    APIClient &api = m_deps.api;
    // A drop of the list or a forced read ends the wait with Cancelled; the
    // newer request is what the caller wants.
    for (;;) {
        std::exception_ptr failure;
        try {
            // Named locals: GCC 12 destroys temporaries inside a co_await twice.
            const Freshness freshness{.maxAge = kAccountListAge};
            auto loader = [&api, user](CancellationToken load) { return accountsForUser(api, user, std::move(load)); };
            // The token is copied, not moved, since a further round and the check below still need
            // it.
            FreshValue<QList<ProviderAccount>> read =
                co_await guarded(account, m_accounts.value(user, freshness, std::move(loader), token));
            co_return std::move(read.value);
        } catch (...) {
            failure = std::current_exception();
        }
        // Repeats only when all three hold: the session stands, the error is a cancellation, and
        // the caller did not cancel. So a list dropped in mid-request is asked for again, while a
        // network error or the caller's own cancellation leaves at once.
        if (!account.isCurrent() || !isCancellationError(failure) || token.isCancelled())
            std::rethrow_exception(failure);
    }
}

QCoro::Task<ProviderAccountService::AccountList> ProviderAccountService::listAccountsWithFetchDate(bool forced,
    CancellationToken token)
{
    const QString user = m_deps.session.userId();
    APIClient &api = m_deps.api;
    const Freshness freshness{.maxAge = kAccountListAge, .forceRefresh = forced};
    auto loader = [&api, user](CancellationToken load) { return accountsForUser(api, user, std::move(load)); };
    // No second try here, unlike listAccounts: if the list is dropped during the wait, the caller
    // gets the cancellation.
    FreshValue<QList<ProviderAccount>> read = co_await guarded(m_deps.session.handle(),
        m_accounts.value(user, freshness, std::move(loader), std::move(token)));
    // The date is that of the request, not of this call: a list requested at 12:00:00 and read
    // from the cache at 12:00:20 still reports 12:00:00.
    co_return AccountList{.accounts = std::move(read.value), .requestedAt = read.startedAt};
}

QCoro::Task<ProviderAccountsAPI::HealthCheckResult> ProviderAccountService::checkHealth(QString accountId,
    QString configuration, bool forceRefresh, bool bypassCache, CancellationToken token)
{
    const QString user = m_deps.session.userId();
    APIClient &api = m_deps.api;
    // A failed check is kept like a result; only a cancellation is not.
    auto loader = [&api, accountId, user](CancellationToken load) -> QCoro::Task<HealthOutcome> {
        std::exception_ptr failure;
        try {
            ProviderAccountsAPI::HealthCheckResult result =
                co_await ProviderAccountsAPI::healthCheck(accountId, user, api, std::move(load));
            co_return HealthOutcome(std::move(result));
        } catch (...) {
            failure = std::current_exception();
        }
        // Throwing keeps the cancellation out of the cache. Returned as an outcome, it would
        // answer later checks of this account for up to 300 s although nothing was checked.
        if (isCancellationError(failure))
            throw Cancelled();
        co_return HealthOutcome(failure);
    };
    // With the configuration in the key, an account checked under "a" and then changed to "b"
    // misses the old entry and is checked again.
    HealthCheckKey key{.accountId = accountId, .configuration = std::move(configuration)};
    const Freshness freshness{.maxAge = kHealthCheckAge, .forceRefresh = forceRefresh, .bypassCache = bypassCache};
    FreshValue<HealthOutcome> read = co_await guarded(m_deps.session.handle(),
        m_healthChecks.value(std::move(key), freshness, std::move(loader), std::move(token)));
    // The cache sees a kept failure as an ordinary value, so it must be turned back into an error
    // here. This comes before the forced branch, so a failed forced check drops and announces
    // nothing.
    if (const auto *failure = std::get_if<std::exception_ptr>(&read.value))
        std::rethrow_exception(*failure);
    if (forceRefresh) {
        m_accounts.invalidateAll();
        announce();
    }
    co_return std::get<ProviderAccountsAPI::HealthCheckResult>(std::move(read.value));
}

QCoro::Task<bool> ProviderAccountService::isMacConnected(std::optional<QString> agentId, CancellationToken token)
{
    const QString user = m_deps.session.userId();
    APIClient &api = m_deps.api;
    const Freshness freshness{.maxAge = kMacConnectionAge};
    auto loader = [&api, user](CancellationToken load) { return connectedAgentsOfUser(api, user, std::move(load)); };
    const FreshValue<QSet<QString>> read = co_await guarded(m_deps.session.handle(),
        m_macConnections.value(user, freshness, std::move(loader), std::move(token)));
    // With only agent "x" connected, asking for "x" or for none gives true and asking for "y"
    // gives false. With no agent connected, every question gives false.
    co_return agentId ? read.value.contains(*agentId) : !read.value.isEmpty();
}

QCoro::Task<QList<ProviderAccountsAPI::ProviderModel>> ProviderAccountService::refreshAccount(QString id,
    CancellationToken token)
{
    co_return co_await ProviderAccountsAPI::refreshModels(std::move(id), m_deps.api, std::move(token));
}

// Loads the list through the cache, then asks for each account's models side by side. It leaves
// the cached list in place and announces nothing.
QCoro::Task<void> ProviderAccountService::refreshAllAccounts(CancellationToken token)
{
    QList<ProviderAccount> accounts;
    try {
        accounts = co_await listAccounts(token);
    } catch (...) {
        // Without a list there is nothing to refresh, so the call ends normally. A cancellation is
        // logged and swallowed here like any other error.
        qCCritical(lcProviderAccounts, "Failed to load accounts for refresh: %s",
            qUtf8Printable(errorMessage(std::current_exception())));
        co_return;
    }
    APIClient &api = m_deps.api;
    // The tasks reach the client through this lambda's capture, so the lambda must outlive them;
    // it does, because every task is awaited below before it goes out of scope. Catching
    // everything inside keeps one account's failure from ending the loop that awaits the rest.
    const auto refreshOne = [&api](QString id, CancellationToken refreshToken) -> QCoro::Task<void> {
        try {
            co_await ProviderAccountsAPI::refreshModels(id, api, std::move(refreshToken));
        } catch (...) {
            qCCritical(lcProviderAccounts, "Failed to refresh models for account %s: %s", qUtf8Printable(id),
                qUtf8Printable(errorMessage(std::current_exception())));
        }
    };
    // Each task runs up to its first wait when made, so all requests are
    // out before the first answer is awaited.
    std::vector<QCoro::Task<void>> refreshes;
    refreshes.reserve(accounts.size());
    for (const ProviderAccount &account : accounts)
        refreshes.push_back(refreshOne(account.id, token));
    // Awaiting in list order costs no extra time, as the requests already run: answers after 1, 3
    // and 2 seconds finish the whole in about 3.
    for (QCoro::Task<void> &refresh : refreshes)
        co_await std::move(refresh);
}

void ProviderAccountService::invalidateAccounts()
{
    m_accounts.invalidateAll();
}

FillTicket ProviderAccountService::accountsFillTicket(const QString &identityUserId) const
{
    return m_accounts.fillTicket(identityUserId);
}

void ProviderAccountService::storeAccountsFill(const QString &identityUserId, const QList<ProviderAccount> &accounts,
    const FillTicket &ticket)
{
    // The user may have changed between taking the ticket and getting the list, so a list of
    // someone else is silently ignored. The ticket must come from accountsFillTicket before the
    // request went out, so the cache can judge the fill against what happened since.
    if (identityUserId == m_deps.session.userId())
        m_accounts.storeFill(identityUserId, accounts, ticket);
}

void ProviderAccountService::dropChecksOf(const QString &accountId)
{
    // Matches on the account id alone, so entries for "a" under two configurations both go and
    // those for "b" stay.
    m_healthChecks.invalidateMatching([&accountId](const HealthCheckKey &key) { return key.accountId == accountId; });
}

// Call this after dropping stale entries, since listeners may read again at once. It names the
// session's user at this moment, so callers that waited must have passed the guard first.
void ProviderAccountService::announce()
{
    postAccountsDidChange(m_deps.notifications, m_deps.session.userId(), std::nullopt, m_deps.clock.now());
}

} // namespace quorell
