#include "services/assets/sharing/AssetShareCoordinator.h"

#include "api/assets/AssetShareEndpoints.h"
#include "api/client/APIClient.h"
#include "api/client/EmptyResponse.h"
#include "base/notify/NotificationBus.h"
#include "base/time/Clock.h"
#include "services/assets/sharing/AssetExternalSharesDidChange.h"
#include "services/assets/sharing/ExternalShareSealing.h"
#include "services/auth/SignedInAccount.h"
#include "services/encryption/crypto/SecretWipe.h"

#include <QtCore/QMap>
#include <QtCore/QScopeGuard>

namespace quorell {

namespace {

QCoro::Task<AssetsAPI::ExternalShareDraft> sentShareCreation(QString assetId,
    AssetsAPI::CreateExternalShareRequest request, QUuid idempotencyKey, QString accountUserID, APIClient &client,
    CancellationToken token)
{
    // This copy of the grant secret goes with the call; the preparation keeps its own.
    const auto wipeSecretCopy = qScopeGuard([&request] { wipeSecret(request.grantSecret); });
    APIRequestSpec spec = AssetsAPI::shareCreation(assetId, idempotencyKey);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(accountUserID));
    co_return co_await client.request<AssetsAPI::ExternalShareDraft>(std::move(spec), request, std::move(options),
        std::move(token));
}

QCoro::Task<void> sentSealedFile(QString shareId, QString shareFileId, QByteArray sealed, QString accountUserID,
    APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = AssetsAPI::shareFileUpload(shareId, shareFileId);
    const QMap<QString, QString> noFields;
    const QString field = QStringLiteral("file");
    const QString fileName = QStringLiteral("sealed.bin");
    const QString mimeType = QStringLiteral("application/octet-stream");
    std::optional<QString> expectedUserID = std::move(accountUserID);
    co_await client.uploadMultipart<EmptyResponse>(std::move(spec), noFields, field, fileName, mimeType,
        std::move(sealed), std::move(expectedUserID), std::move(token));
}

QCoro::Task<AssetsAPI::ExternalShareActivation> sentShareActivation(QString shareId, QString accountUserID,
    APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = AssetsAPI::shareActivation(shareId);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(accountUserID));
    co_return co_await client.request<AssetsAPI::ExternalShareActivation>(std::move(spec), std::move(options),
        std::move(token));
}

} // namespace

AssetShareCoordinator::Dependencies AssetShareCoordinator::live(APIClient &client, const SignedInAccount &signedIn,
    NotificationBus &bus, const Clock &clock)
{
    const AssetFileLoading files = AssetFileLoading::live(client);
    return {
        .currentAccountUserID = [&signedIn] { return signedIn.currentFirebaseUserID(); },
        .loadFiles = files.loadFiles,
        .downloadFile = files.downloadFile,
        .create =
            [&client](QString assetId, AssetsAPI::CreateExternalShareRequest request, QUuid idempotencyKey,
                QString accountUserID, CancellationToken token) {
                return sentShareCreation(std::move(assetId), std::move(request), idempotencyKey,
                    std::move(accountUserID), client, std::move(token));
            },
        .upload =
            [&client](QString shareId, QString shareFileId, QByteArray sealed, QString accountUserID,
                CancellationToken token) {
                return sentSealedFile(std::move(shareId), std::move(shareFileId), std::move(sealed),
                    std::move(accountUserID), client, std::move(token));
            },
        .activate =
            [&client](QString shareId, QString accountUserID, CancellationToken token) {
                return sentShareActivation(std::move(shareId), std::move(accountUserID), client, std::move(token));
            },
        .now = [&clock] { return clock.now(); },
        .sharesDidChange = [&bus](const QString &assetId) { bus.post(AssetExternalSharesDidChange{.assetId = assetId}); },
    };
}

} // namespace quorell
