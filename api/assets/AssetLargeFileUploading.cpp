/*
 * Carries out the steps of a chunked upload one call at a time: open a session, send its chunks,
 * then complete or abort it. The object keeps no upload state, so the order of calls and the match
 * between spec and bytes are the caller's to keep. The client is held by reference and must
 * outlive each running task.
 */
#include "api/assets/AssetLargeFileUploading.h"

#include "api/assets/AssetLargeFileUpload.h"
#include "api/client/APIClient.h"
#include "models/assets/AssetFile.h"

namespace quorell {

LiveAssetLargeFileUploading::LiveAssetLargeFileUploading(APIClient &client)
    : m_client(client)
{
}

QCoro::Task<AssetsAPI::UploadSession> LiveAssetLargeFileUploading::openUploadSession(APIRequestSpec spec,
    AssetsAPI::CreateUploadSessionRequest body, QString userId, CancellationToken token)
{
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(userId));
    co_return co_await m_client.request<AssetsAPI::UploadSession>(std::move(spec), body, std::move(options),
        std::move(token));
}

QCoro::Task<AssetsAPI::UploadedChunk> LiveAssetLargeFileUploading::uploadChunk(APIRequestSpec spec, QByteArray bytes,
    QString contentType, QString userId, CancellationToken token)
{
    // uploadData takes the bound user as an optional. Even an empty userId makes one that holds a
    // value, so an absent user is never passed from here.
    std::optional<QString> expectedUserId = std::move(userId);
    co_return co_await m_client.uploadData<AssetsAPI::UploadedChunk>(std::move(spec), std::move(bytes),
        std::move(contentType), std::move(expectedUserId), std::move(token));
}

QCoro::Task<AssetFile> LiveAssetLargeFileUploading::completeUploadSession(APIRequestSpec spec, QString userId,
    CancellationToken token)
{
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(userId));
    co_return co_await m_client.request<AssetFile>(std::move(spec), std::move(options), std::move(token));
}

QCoro::Task<void> LiveAssetLargeFileUploading::abortUploadSession(QString assetId, QString uploadSessionId,
    QString userId, CancellationToken token)
{
    // The unqualified name would find this member itself, so the free function is called through
    // its namespace.
    co_await AssetsAPI::abortUploadSession(std::move(assetId), std::move(uploadSessionId), std::move(userId),
        m_client, std::move(token));
}

} // namespace quorell
