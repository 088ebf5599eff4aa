#pragma once

#include "api/provideraccounts/ProviderAccountRecords.h"
#include "base/async/Cancellation.h"
#include "models/workspace/ProviderAccount.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

// What the AI connections list and its health chips ask of the
// provider-account service: the list, a health check, whether a computer is
// connected, and a delete. Each gives its result or fails with the
// request's error (or Cancelled).
class ProviderAccountManaging
{
public:
    virtual ~ProviderAccountManaging() = default;

    virtual QCoro::Task<QList<ProviderAccount>> listAccounts(CancellationToken token) = 0;
    // forceRefresh: no cached result; bypassCache: none kept either.
    virtual QCoro::Task<ProviderAccountsAPI::HealthCheckResult> checkHealth(QString accountId, QString configuration,
        bool forceRefresh, bool bypassCache, CancellationToken token) = 0;
    // Whether that local agent (none: any of this user's) is connected.
    virtual QCoro::Task<bool> isMacConnected(std::optional<QString> agentId, CancellationToken token) = 0;
    // Sent only while expectedIdentityUserId (none: whoever) is signed in.
    virtual QCoro::Task<void> deleteAccount(QString id, std::optional<QString> expectedIdentityUserId,
        CancellationToken token) = 0;

protected:
    ProviderAccountManaging() = default;
    ProviderAccountManaging(const ProviderAccountManaging &) = default;
    ProviderAccountManaging &operator=(const ProviderAccountManaging &) = default;
};

} // namespace quorell
