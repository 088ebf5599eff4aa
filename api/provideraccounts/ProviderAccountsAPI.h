#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class APIClient;
struct APIRequestOptions;
struct ProviderAccount;
struct ProviderInitializationStatus;

namespace ProviderAccountsAPI {
struct CreateProviderAccountRequest;
struct UpdateProviderAccountRequest;
struct KeyProbeRequest;
struct KeyProbeResponse;
struct HealthCheckResult;
struct ProviderModel;
struct SwitchServerTypeRequest;
struct ServerTypeSwitch;
} // namespace ProviderAccountsAPI

// The user's AI connections (provider accounts) on the backend. Every
// request requires auth and carries no extra headers; ids go into paths as
// one encoded segment each (an id that cannot throws invalidPathSegment).
// The records are in ProviderAccountRecords.h. Each operation has a pure
// request builder (name + "Spec") that it sends; failures reach the caller
// unchanged.
namespace ProviderAccountsAPI {

// "/provider-accounts/" and the encoded account id.
QString accountPath(const QString &accountId);

// GET "/provider-accounts", strict array of ProviderAccount, bound to
// expectedUserId when one is given.
APIRequestSpec listAccountsSpec();
QCoro::Task<QList<ProviderAccount>> listAccounts(std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token = {});

// POST "/provider-accounts" with the account key (required: a write).
APIRequestSpec createAccountSpec();
QCoro::Task<ProviderAccount> createAccount(CreateProviderAccountRequest request, APIClient &client,
    CancellationToken token = {});

// PATCH account path with the account key (required: a write).
APIRequestSpec updateAccountSpec(const QString &accountId);
QCoro::Task<ProviderAccount> updateAccount(QString accountId, UpdateProviderAccountRequest request, APIClient &client,
    CancellationToken token = {});

// DELETE account path, without a body; an empty reply is success. Sent only
// while expectedUserId is signed in (none: whoever is).
APIRequestSpec deleteAccountSpec(const QString &accountId);
QCoro::Task<void> deleteAccount(QString accountId, std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token = {});

// POST "/provider-accounts/test-key": a credential tested before it is saved.
APIRequestSpec testKeySpec();
QCoro::Task<KeyProbeResponse> testKey(KeyProbeRequest request, APIClient &client, CancellationToken token = {});

// GET account path + "/initialization", strict, replying
// ProviderInitializationStatus; its callers send it without a body.
APIRequestSpec initializationStatusSpec(const QString &accountId);
// Sent only while expectedUserId (when given) is signed in.
QCoro::Task<ProviderInitializationStatus> fetchInitializationStatus(QString accountId,
    std::optional<QString> expectedUserId, APIClient &client, CancellationToken token = {});
// The same bound and checked by options.
QCoro::Task<ProviderInitializationStatus> fetchInitializationStatus(QString accountId, APIRequestOptions options,
    APIClient &client, CancellationToken token = {});

// POST account path + "/initialize" with no body; the account key goes along
// when it can be had.
APIRequestSpec initializeAccountSpec(const QString &accountId);
QCoro::Task<ProviderInitializationStatus> initializeAccount(QString accountId, APIClient &client,
    CancellationToken token = {});

// POST account path + "/healthcheck" with no body, the key when it can be
// had; sent only while expectedUserId is signed in.
APIRequestSpec healthCheckSpec(const QString &accountId);
QCoro::Task<HealthCheckResult> healthCheck(QString accountId, QString expectedUserId, APIClient &client,
    CancellationToken token = {});

// POST account path + "/switch-server-type" with a SwitchServerTypeRequest,
// replying a ServerTypeSwitch.
APIRequestSpec switchServerTypeSpec(const QString &accountId);
QCoro::Task<ServerTypeSwitch> switchServerType(QString accountId, SwitchServerTypeRequest request, APIClient &client,
    CancellationToken token = {});

// POST account path + "/refresh" with no body, the key when it can be had;
// the reply must carry its "status", but only the models come back.
APIRequestSpec refreshModelsSpec(const QString &accountId);
QCoro::Task<QList<ProviderModel>> refreshModels(QString accountId, APIClient &client, CancellationToken token = {});
// The same bound and checked by options.
QCoro::Task<QList<ProviderModel>> refreshModels(QString accountId, APIRequestOptions options, APIClient &client,
    CancellationToken token = {});

} // namespace ProviderAccountsAPI

} // namespace quorell
