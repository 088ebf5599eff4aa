/*
 * Connects the coordinator's dependencies to the API client, the notification bus and the clock.
 * live() returns closures that pass their arguments on to the asset endpoints; creation goes
 * through the coroutine sentShareCreation(), which wipes its copy of the grant secret when the
 * call ends. The closures hold client, bus and clock by reference, so all three must outlive the
 * returned Dependencies and the tasks started from it.
 */
#include "services/assets/sharing/AssetShareCoordinator.h"

#include "api/assets/AssetShareEndpoints.h"
#include "api/client/APIClient.h"
#include "base/notify/NotificationBus.h"
#include "base/time/Clock.h"
#include "services/assets/sharing/AssetExternalSharesDidChange.h"
#include "services/assets/sharing/ExternalShareSealing.h"
#include "services/encryption/crypto/SecretWipe.h"

#include <QtCore/QScopeGuard>

namespace quorell {

namespace {

QCoro::Task<AssetsAPI::ExternalShareDraft> sentShareCreation(QString assetId,
    AssetsAPI::CreateExternalShareRequest request, QUuid idempotencyKey, QString accountUserID, APIClient &client,
    CancellationToken token)
{
    // This copy of the grant secret goes with the call; the preparation keeps its own.
    const auto wipeSecretCopy = qScopeGuard([&request] { wipeSecret(request.grantSecret); });
    // Awaited here, not handed back as a task: this keeps the frame with request alive, and holds
    // back the guard's wipe, until the call has finished.
    co_return co_await AssetsAPI::createShare(std::move(assetId), request, idempotencyKey, std::move(accountUserID),
        client, std::move(token));
}

} // namespace

AssetShareCoordinator::Dependencies AssetShareCoordinator::live(APIClient &client, NotificationBus &bus,
    const Clock &clock)
{
    const AssetFileLoading files = AssetFileLoading::live(client);
    return {
        .loadFiles = files.loadFiles,
        .downloadFile = files.downloadFile,
        .create =
            [&client](QString assetId, AssetsAPI::CreateExternalShareRequest request, QUuid idempotencyKey,
                QString accountUserID, CancellationToken token) {
                // This lambda is not a coroutine itself. The task it returns has its own reference
                // to client, so it does not depend on the closure staying alive.
                return sentShareCreation(std::move(assetId), std::move(request), idempotencyKey,
                    std::move(accountUserID), client, std::move(token));
            },
        .upload =
            [&client](QString shareId, QString shareFileId, QByteArray sealed, QString accountUserID,
                CancellationToken token) {
                return AssetsAPI::uploadShareFile(std::move(shareId), std::move(shareFileId), std::move(sealed),
                    std::move(accountUserID), client, std::move(token));
            },
        .activate =
            [&client](QString shareId, QString accountUserID, CancellationToken token) {
                return AssetsAPI::activateShare(std::move(shareId), std::move(accountUserID), client, std::move(token));
            },
        .now = [&clock] { return clock.now(); },
        .sharesDidChange =
            [&bus](const QString &assetId) { bus.post(AssetExternalSharesDidChange{.assetId = assetId}); },
    };
}

} // namespace quorell
