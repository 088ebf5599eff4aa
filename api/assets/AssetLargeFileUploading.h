#pragma once

#include "api/assets/AssetUploadSessionRecords.h"
#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

namespace quorell {

class APIClient;
struct AssetFile;

// The calls through which a chunked upload reaches the backend, so that the
// upload and the asset creation flow can be given another client. Every call
// is bound to userId (noAuthToken when someone else is signed in) and passes
// the client's errors on unchanged.
class AssetLargeFileUploading
{
public:
    virtual ~AssetLargeFileUploading() = default;

    // The session that spec (uploadSessionCreation) opens for body.
    virtual QCoro::Task<AssetsAPI::UploadSession> openUploadSession(APIRequestSpec spec,
        AssetsAPI::CreateUploadSessionRequest body, QString userId, CancellationToken token) = 0;
    // bytes sent unchanged under contentType (uploadSessionChunk).
    virtual QCoro::Task<AssetsAPI::UploadedChunk> uploadChunk(APIRequestSpec spec, QByteArray bytes,
        QString contentType, QString userId, CancellationToken token) = 0;
    // The file a complete session became (uploadSessionCompletion).
    virtual QCoro::Task<AssetFile> completeUploadSession(APIRequestSpec spec, QString userId,
        CancellationToken token) = 0;
    // Ends a session that will not be completed.
    virtual QCoro::Task<void> abortUploadSession(QString assetId, QString uploadSessionId, QString userId,
        CancellationToken token) = 0;
};

// The API client as the upload's client.
class LiveAssetLargeFileUploading final : public AssetLargeFileUploading
{
public:
    explicit LiveAssetLargeFileUploading(APIClient &client);

    QCoro::Task<AssetsAPI::UploadSession> openUploadSession(APIRequestSpec spec,
        AssetsAPI::CreateUploadSessionRequest body, QString userId, CancellationToken token) override;
    QCoro::Task<AssetsAPI::UploadedChunk> uploadChunk(APIRequestSpec spec, QByteArray bytes, QString contentType,
        QString userId, CancellationToken token) override;
    QCoro::Task<AssetFile> completeUploadSession(APIRequestSpec spec, QString userId,
        CancellationToken token) override;
    QCoro::Task<void> abortUploadSession(QString assetId, QString uploadSessionId, QString userId,
        CancellationToken token) override;

private:
    APIClient &m_client;
};

} // namespace quorell
