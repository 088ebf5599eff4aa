#pragma once

#include "api/assets/AssetLargeFileUpload.h"
#include "api/assets/AssetRequests.h"
#include "base/async/Cancellation.h"
#include "models/assets/Asset.h"
#include "models/assets/AssetFile.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

namespace quorell {

class APIClient;

// What the new-asset sheet sends: the asset's creation, its source file in
// one request or through a resumable upload session, and dropping the part of
// a session that will not be completed. Not per account: the root makes one,
// as it outlives every sheet (an abort goes on after its sheet closed). The
// create goes as whoever is signed in when it starts; the uploads and the
// abort only for the user given. The endpoint's failures reach the caller.
class AssetCreationUploads
{
public:
    explicit AssetCreationUploads(APIClient &api)
        : m_api(api)
    {
    }
    AssetCreationUploads(const AssetCreationUploads &) = delete;
    AssetCreationUploads &operator=(const AssetCreationUploads &) = delete;

    QCoro::Task<Asset> create(CreateAssetRequest request, CancellationToken token = {});
    QCoro::Task<AssetFile> uploadSourceFile(QString assetId, QString fileName, QString mimeType, QByteArray data,
        QString userId, CancellationToken token = {});
    // The file at localFilePath in chunks; progress reports on the main thread.
    QCoro::Task<AssetFile> uploadLargeFile(QString assetId, QString localFilePath, QString fileName, QString mimeType,
        QString idempotencyKey, QString userId, AssetUploadProgressHandler progress, CancellationToken token = {});
    QCoro::Task<void> abortUploadSession(QString assetId, QString uploadSessionId, QString userId);

private:
    APIClient &m_api;
};

} // namespace quorell
