/*
 * Manages which provider accounts a wyrle uses and what the tools of a Claude account may do in
 * it. Paths are built up in layers, from the wyrle to its accounts, one account and that account's
 * tools, and each spec function picks a layer, a method and a decode mode. Adding and removing an
 * account run through one shared coroutine, which drops cached lists and then posts a notification
 * once the server has accepted the change. The Claude calls send their spec and return the decoded
 * reply, with no follow-up.
 */
#include "api/wyrles/WyrleConnectedAppsAPI.h"

#include "api/client/APIClient.h"
#include "api/client/APIPath.h"
#include "api/client/EmptyResponse.h"
#include "api/wyrles/AIConnectionUseChanged.h"
#include "api/wyrles/WyrlesAPI.h"
#include "base/notify/NotificationBus.h"
#include "models/workspace/ClaudeTools.h"
#include "models/workspace/WyrleProviderAccounts.h"

namespace quorell::WyrleConnectedAppsAPI {

namespace {

// Leaves includeEncryptionKey at its default; claudeStandingPermissionsSpec turns it on afterwards
// for its own request.
APIRequestSpec connectionSpec(QString path, HTTPMethod method, APIDecodeMode mode)
{
    return {.path = std::move(path), .method = method, .policy = {.requiresAuth = true, .decodeMode = mode}};
}

QString providerAccountPath(const QString &wyrleId, const QString &accountId)
{
    return appendingEncodedPathSegment(providerAccountsPath(wyrleId) + QLatin1Char('/'), accountId);
}

// The suffix is appended without encoding, so it has to be a fixed path part with its leading
// slash. Wyrle "w1", account "a1" and "/mac-folders" give
// "/wyrles/w1/provider-accounts/a1/claude-tools/mac-folders"; the default empty suffix gives the
// path of the allowance itself.
QString claudeToolsPath(const QString &wyrleId, const QString &accountId, QStringView suffix = {})
{
    QString path = providerAccountPath(wyrleId, accountId) + QStringLiteral("/claude-tools");
    path += suffix;
    return path;
}

// Add and remove differ only in the method, so both get the same follow-up from here. The
// coroutine owns followUp, but its notifications member is a reference, so the bus as well as the
// client has to outlive the task.
QCoro::Task<void> changeProviderAccountUse(QString wyrleId, QString accountId, HTTPMethod method,
    std::optional<QString> expectedUserId, AIConnectionUseFollowUp followUp, APIClient &client, CancellationToken token)
{
    // Named locals: GCC 12 destroys temporaries converted inside a co_await twice.
    APIRequestSpec spec =
        connectionSpec(providerAccountPath(wyrleId, accountId), method, APIDecodeMode::allowEmptyBody);
    // Carries the optional through as it came, so the caller decides whether the change is tied to
    // a user.
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    co_await client.request<EmptyResponse>(std::move(spec), std::move(options), std::move(token));
    // Reached only if the request did not throw. The function has to be set: calling an empty
    // std::function throws std::bad_function_call, which would skip the post below although the
    // server has already made the change.
    followUp.invalidateProviderAccounts();
    // Posted without a wyrle id, so observers treat the change as concerning every wyrle, not just
    // the one in the path.
    followUp.notifications.post(AIConnectionUseChanged{});
}

} // namespace

QString providerAccountsPath(const QString &wyrleId)
{
    return wyrleSubpath(wyrleId, u"/provider-accounts");
}

// Encodes the wyrle id through wyrlePath but appends the suffix as given. A suffix must therefore
// begin with a slash, and further ids go on afterwards through appendingEncodedPathSegment. The
// app and MCP server paths are built on it too.
QString wyrleSubpath(const QString &wyrleId, QStringView suffix)
{
    QString path = WyrlesAPI::wyrlePath(wyrleId);
    path += suffix;
    return path;
}

QCoro::Task<WyrleProviderAccounts> fetchProviderAccounts(QString wyrleId, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = connectionSpec(providerAccountsPath(wyrleId), HTTPMethod::get, APIDecodeMode::strict);
    co_return co_await client.request<WyrleProviderAccounts>(std::move(spec), {}, std::move(token));
}

// A plain function that moves its arguments into the shared coroutine's frame, so the returned
// task does not depend on this call's parameters.
QCoro::Task<void> addProviderAccount(QString wyrleId, QString accountId, std::optional<QString> expectedUserId,
    AIConnectionUseFollowUp followUp, APIClient &client, CancellationToken token)
{
    return changeProviderAccountUse(std::move(wyrleId), std::move(accountId), HTTPMethod::put,
        std::move(expectedUserId), std::move(followUp), client, std::move(token));
}

QCoro::Task<void> removeProviderAccount(QString wyrleId, QString accountId, std::optional<QString> expectedUserId,
    AIConnectionUseFollowUp followUp, APIClient &client, CancellationToken token)
{
    return changeProviderAccountUse(std::move(wyrleId), std::move(accountId), HTTPMethod::delete_,
        std::move(expectedUserId), std::move(followUp), client, std::move(token));
}

APIRequestSpec claudeToolsSpec(const QString &wyrleId, const QString &accountId)
{
    return connectionSpec(claudeToolsPath(wyrleId, accountId), HTTPMethod::get, APIDecodeMode::strict);
}

// Strict, unlike the other writes here, because the reply carries the resulting allowance; an
// empty body counts as a failure.
APIRequestSpec changeClaudeToolsSpec(const QString &wyrleId, const QString &accountId)
{
    return connectionSpec(claudeToolsPath(wyrleId, accountId), HTTPMethod::put, APIDecodeMode::strict);
}

APIRequestSpec claudeMacFoldersSpec(const QString &wyrleId, const QString &accountId)
{
    return connectionSpec(claudeToolsPath(wyrleId, accountId, u"/mac-folders"), HTTPMethod::get, APIDecodeMode::strict);
}

APIRequestSpec claudeDontAskThreadsSpec(const QString &wyrleId, const QString &accountId)
{
    return connectionSpec(claudeToolsPath(wyrleId, accountId, u"/dont-ask-threads"), HTTPMethod::get,
        APIDecodeMode::strict);
}

APIRequestSpec claudeStandingPermissionsSpec(const QString &wyrleId, const QString &accountId)
{
    APIRequestSpec spec =
        connectionSpec(claudeToolsPath(wyrleId, accountId, u"/always"), HTTPMethod::get, APIDecodeMode::strict);
    // Set on the finished spec because connectionSpec has no parameter for it. Without this line
    // the request would go out like the other Claude reads, without the account key.
    spec.policy.includeEncryptionKey = true;
    return spec;
}

APIRequestSpec removeClaudeStandingPermissionSpec(const QString &wyrleId, const QString &accountId,
    const QString &permissionId)
{
    // The suffix ends in a slash here, since the permission id is encoded straight onto it: "p1"
    // gives ".../claude-tools/always/p1".
    return connectionSpec(appendingEncodedPathSegment(claudeToolsPath(wyrleId, accountId, u"/always/"), permissionId),
        HTTPMethod::delete_, APIDecodeMode::allowEmptyBody);
}

// Specs are named locals: GCC 12 destroys temporaries converted inside a
// co_await twice.

QCoro::Task<ClaudeToolsAllowance> fetchClaudeTools(QString wyrleId, QString accountId, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = claudeToolsSpec(wyrleId, accountId);
    co_return co_await client.request<ClaudeToolsAllowance>(std::move(spec), {}, std::move(token));
}

// Returns the allowance as the server replied after the change, so the caller can show it without
// a second fetch.
QCoro::Task<ClaudeToolsAllowance> changeClaudeTools(QString wyrleId, QString accountId, ClaudeToolsChange change,
    APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = changeClaudeToolsSpec(wyrleId, accountId);
    co_return co_await client.request<ClaudeToolsAllowance>(std::move(spec), change, {}, std::move(token));
}

QCoro::Task<ClaudeMacFolders> fetchClaudeMacFolders(QString wyrleId, QString accountId, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = claudeMacFoldersSpec(wyrleId, accountId);
    co_return co_await client.request<ClaudeMacFolders>(std::move(spec), {}, std::move(token));
}

QCoro::Task<ClaudeDontAskThreads> fetchClaudeDontAskThreads(QString wyrleId, QString accountId, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = claudeDontAskThreadsSpec(wyrleId, accountId);
    co_return co_await client.request<ClaudeDontAskThreads>(std::move(spec), {}, std::move(token));
}

QCoro::Task<ClaudeStandingPermissions> fetchClaudeStandingPermissions(QString wyrleId, QString accountId,
    APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = claudeStandingPermissionsSpec(wyrleId, accountId);
    co_return co_await client.request<ClaudeStandingPermissions>(std::move(spec), {}, std::move(token));
}

// Returns nothing on success, so a caller holding the list from fetchClaudeStandingPermissions has
// to update or reload it.
QCoro::Task<void> removeClaudeStandingPermission(QString wyrleId, QString accountId, QString permissionId,
    APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = removeClaudeStandingPermissionSpec(wyrleId, accountId, permissionId);
    co_await client.request<EmptyResponse>(std::move(spec), {}, std::move(token));
}

} // namespace quorell::WyrleConnectedAppsAPI
