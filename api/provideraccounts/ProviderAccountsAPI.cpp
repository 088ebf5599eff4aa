#include "api/provideraccounts/ProviderAccountsAPI.h"

#include "api/client/APIClient.h"
#include "api/client/APIPath.h"
#include "base/json/Reader.h"
#include "models/workspace/ProviderInitializationStatus.h"

namespace quorell::ProviderAccountsAPI {

QString accountPath(const QString &accountId)
{
    return QStringLiteral("/provider-accounts/") + apiPathSegment(accountId);
}

APIRequestSpec initializationStatus(const QString &accountId)
{
    return {.path = accountPath(accountId) + QStringLiteral("/initialization"),
        .method = HTTPMethod::get,
        .policy = {.requiresAuth = true, .decodeMode = APIDecodeMode::strict}};
}

APIRequestSpec initializeAccountSpec(const QString &accountId)
{
    return {.path = accountPath(accountId) + QStringLiteral("/initialize"),
        .method = HTTPMethod::post,
        .policy = {.requiresAuth = true,
            .includeEncryptionKey = true,
            .keyOptionalForWrite = true,
            .decodeMode = APIDecodeMode::strict}};
}

QCoro::Task<ProviderInitializationStatus> initializeAccount(QString accountId, APIClient &client,
    CancellationToken token)
{
    APIClient::RequestOptions anyUser;
    co_return co_await client.request<ProviderInitializationStatus>(initializeAccountSpec(accountId),
        std::move(anyUser), std::move(token));
}

} // namespace quorell::ProviderAccountsAPI
