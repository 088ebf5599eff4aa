#pragma once

#include "base/async/Cancellation.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class APIClient;
struct Role;

// What the main content asks of services that are not built yet, and what
// stands for each meanwhile. Reads go straight to their endpoints, bound to
// the signed-in user and uncached; the rest do nothing and say so in the log.
struct PendingShellServices
{
    APIClient &api;
    // The signed-in identity-service user, read at each call.
    std::function<std::optional<QString>()> signedInUserId;

    // The role service's cached read: "GET" "/wyrles/<id>/roles".
    QCoro::Task<QList<Role>> loadRoles(QString wyrleId, CancellationToken token) const;
    // The role service's fetch: "GET" "/roles/<id>".
    QCoro::Task<Role> fetchRole(QString roleId, CancellationToken token) const;
    // The asset endpoints: no asset is found, so an asset link opens nothing.
    static QCoro::Task<std::optional<QString>> fetchAsset(QString assetId, CancellationToken token);
    // The assistant's switch of AI connection: it fails, and the person is told.
    static QCoro::Task<void> moveOmbry(QString accountId, CancellationToken token);
    // The memory pages model: nothing is kept, nothing loads.
    static void invalidateMemoryPages(const std::optional<QString> &wyrleId);
    static QCoro::Task<void> loadMemoryPages(std::optional<QString> wyrleId, CancellationToken token);
};

} // namespace quorell
