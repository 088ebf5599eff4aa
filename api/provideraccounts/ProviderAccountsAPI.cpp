/*
 * Sends the requests that manage saved AI connections: listing, creating, changing, deleting,
 * testing and refreshing them. Each operation has a spec function that fixes path, method, key use
 * and decoding, and a coroutine that passes this spec to the client. The coroutines differ in whom
 * they serve: some are bound to an expected user, others use default options that name none, and
 * two operations also have an overload taking the caller's own options. Specs and options are put
 * into named locals before the await, a pattern new calls should follow.
 */
#include "api/provideraccounts/ProviderAccountsAPI.h"

#include "api/client/APIClient.h"
#include "api/client/APIPath.h"
#include "api/client/EmptyResponse.h"
#include "api/provideraccounts/ProviderAccountRecords.h"
#include "base/json/Reader.h"
#include "models/workspace/ProviderInitializationStatus.h"

namespace quorell::ProviderAccountsAPI {

namespace {

// The model refresh's reply; its status is read but no caller needs it.
struct RefreshResponse
{
    QString status{};
    QList<ProviderModel> models{};

    static RefreshResponse fromJson(const json::Reader &r)
    {
        // Both members are required, so a reply without "status" does not decode even though only
        // the models are passed on.
        return RefreshResponse{
            .status = r.required<QString>("status"),
            .models = r.required<QList<ProviderModel>>("models"),
        };
    }
};

// How a call treats the account key: not asked for, sent if it can be had, or indispensable. One
// choice here sets two policy flags, so a spec can't combine them in a contradictory way.
enum class AccountKey { none, whenAvailable, required };

APIRequestSpec accountsSpec(QString path, HTTPMethod method, AccountKey key, APIDecodeMode mode)
{
    // none gives includeEncryptionKey false and keyOptionalForWrite false; whenAvailable gives
    // true and true; required gives true and false. The second flag is thus set only together with
    // the first.
    return {.path = std::move(path),
        .method = method,
        .policy = {.requiresAuth = true,
            .includeEncryptionKey = key != AccountKey::none,
            .keyOptionalForWrite = key == AccountKey::whenAvailable,
            .decodeMode = mode}};
}

QString collectionPath()
{
    return QStringLiteral("/provider-accounts");
}

} // namespace

QString accountPath(const QString &accountId)
{
    // The id is encoded as one segment, so suffixes such as "/refresh" can be appended afterwards
    // without being encoded themselves.
    return QStringLiteral("/provider-accounts/") + apiPathSegment(accountId);
}

APIRequestSpec listAccountsSpec()
{
    return accountsSpec(collectionPath(), HTTPMethod::get, AccountKey::none, APIDecodeMode::strictArray);
}

QCoro::Task<QList<ProviderAccount>> listAccounts(std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token)
{
    // Named locals: GCC 12 destroys temporaries converted inside a co_await twice.
    APIRequestSpec spec = listAccountsSpec();
    // The list is decoded with requestArray to match the spec's strictArray mode, and the expected
    // user goes in directly, without options.
    co_return co_await client.requestArray<ProviderAccount>(std::move(spec), std::move(expectedUserId),
        std::move(token));
}

APIRequestSpec createAccountSpec()
{
    return accountsSpec(collectionPath(), HTTPMethod::post, AccountKey::required, APIDecodeMode::strict);
}

QCoro::Task<ProviderAccount> createAccount(CreateProviderAccountRequest request, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = createAccountSpec();
    // Default options name no expected user, so the request is not tied to a particular sign-in.
    // It is a named local for the compiler reason given in listAccounts.
    APIClient::RequestOptions anyUser;
    co_return co_await client.request<ProviderAccount>(std::move(spec), request, std::move(anyUser), std::move(token));
}

APIRequestSpec updateAccountSpec(const QString &accountId)
{
    // PATCH fits the partial body: members the request leaves out are not mentioned to the server
    // at all.
    return accountsSpec(accountPath(accountId), HTTPMethod::patch, AccountKey::required, APIDecodeMode::strict);
}

QCoro::Task<ProviderAccount> updateAccount(QString accountId, UpdateProviderAccountRequest request, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = updateAccountSpec(accountId);
    APIClient::RequestOptions anyUser;
    co_return co_await client.request<ProviderAccount>(std::move(spec), request, std::move(anyUser), std::move(token));
}

APIRequestSpec deleteAccountSpec(const QString &accountId)
{
    // The one spec here that accepts a reply without a body, paired with EmptyResponse in
    // deleteAccount.
    return accountsSpec(accountPath(accountId), HTTPMethod::delete_, AccountKey::none, APIDecodeMode::allowEmptyBody);
}

QCoro::Task<void> deleteAccount(QString accountId, std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = deleteAccountSpec(accountId);
    APIClient::RequestOptions boundUser = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    // Awaited although there is no result, so the task ends only after the reply and an exception
    // from the request reaches the caller.
    co_await client.request<EmptyResponse>(std::move(spec), std::move(boundUser), std::move(token));
}

APIRequestSpec testKeySpec()
{
    // The path hangs off the collection, not off an account, because the credential being tested
    // has not been saved yet.
    return accountsSpec(collectionPath() + QStringLiteral("/test-key"), HTTPMethod::post, AccountKey::none,
        APIDecodeMode::strict);
}

QCoro::Task<KeyProbeResponse> testKey(KeyProbeRequest request, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = testKeySpec();
    APIClient::RequestOptions anyUser;
    co_return co_await client.request<KeyProbeResponse>(std::move(spec), request, std::move(anyUser), std::move(token));
}

APIRequestSpec initializationStatusSpec(const QString &accountId)
{
    return accountsSpec(accountPath(accountId) + QStringLiteral("/initialization"), HTTPMethod::get, AccountKey::none,
        APIDecodeMode::strict);
}

QCoro::Task<ProviderInitializationStatus> fetchInitializationStatus(QString accountId,
    std::optional<QString> expectedUserId, APIClient &client, CancellationToken token)
{
    // Passing options as the second argument selects the overload below, so this is a hand-over
    // and not a recursion.
    co_return co_await fetchInitializationStatus(std::move(accountId),
        APIClient::RequestOptions::boundTo(std::move(expectedUserId)), client, std::move(token));
}

// For callers that already hold request options; the overload above builds them from a user id.
QCoro::Task<ProviderInitializationStatus> fetchInitializationStatus(QString accountId, APIRequestOptions options,
    APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = initializationStatusSpec(accountId);
    co_return co_await client.request<ProviderInitializationStatus>(std::move(spec), std::move(options),
        std::move(token));
}

APIRequestSpec initializeAccountSpec(const QString &accountId)
{
    // A POST that still goes out when the key can't be had, unlike creating or updating a
    // connection.
    return accountsSpec(accountPath(accountId) + QStringLiteral("/initialize"), HTTPMethod::post,
        AccountKey::whenAvailable, APIDecodeMode::strict);
}

QCoro::Task<ProviderInitializationStatus> initializeAccount(QString accountId, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = initializeAccountSpec(accountId);
    APIClient::RequestOptions anyUser;
    co_return co_await client.request<ProviderInitializationStatus>(std::move(spec), std::move(anyUser),
        std::move(token));
}

APIRequestSpec healthCheckSpec(const QString &accountId)
{
    return accountsSpec(accountPath(accountId) + QStringLiteral("/healthcheck"), HTTPMethod::post,
        AccountKey::whenAvailable, APIDecodeMode::strict);
}

QCoro::Task<HealthCheckResult> healthCheck(QString accountId, QString expectedUserId, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = healthCheckSpec(accountId);
    // The user id is a plain QString here, not an optional as in deleteAccount, so the caller has
    // to name one.
    APIClient::RequestOptions boundUser = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    co_return co_await client.request<HealthCheckResult>(std::move(spec), std::move(boundUser), std::move(token));
}

APIRequestSpec switchServerTypeSpec(const QString &accountId)
{
    // The new provider goes in the body; the path only says which connection is switched.
    return accountsSpec(accountPath(accountId) + QStringLiteral("/switch-server-type"), HTTPMethod::post,
        AccountKey::none, APIDecodeMode::strict);
}

QCoro::Task<ServerTypeSwitch> switchServerType(QString accountId, SwitchServerTypeRequest request, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = switchServerTypeSpec(accountId);
    APIClient::RequestOptions anyUser;
    co_return co_await client.request<ServerTypeSwitch>(std::move(spec), request, std::move(anyUser), std::move(token));
}

APIRequestSpec refreshModelsSpec(const QString &accountId)
{
    return accountsSpec(accountPath(accountId) + QStringLiteral("/refresh"), HTTPMethod::post,
        AccountKey::whenAvailable, APIDecodeMode::strict);
}

QCoro::Task<QList<ProviderModel>> refreshModels(QString accountId, APIClient &client, CancellationToken token)
{
    // Not a coroutine itself: it returns the other overload's task directly. That is sound because
    // the id and token are moved into that coroutine's own parameters, so nothing refers back to
    // this call.
    return refreshModels(std::move(accountId), APIClient::RequestOptions(), client, std::move(token));
}

QCoro::Task<QList<ProviderModel>> refreshModels(QString accountId, APIRequestOptions options, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = refreshModelsSpec(accountId);
    RefreshResponse reply =
        co_await client.request<RefreshResponse>(std::move(spec), std::move(options), std::move(token));
    // Only the list leaves; the status is dropped with the reply. The move is needed because a
    // member of a local would otherwise be copied.
    co_return std::move(reply.models);
}

} // namespace quorell::ProviderAccountsAPI
