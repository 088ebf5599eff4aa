#include "viewmodels/message/MessageMediaServices.h"

#include "api/chatfiles/UploadAPI.h"
#include "api/client/APIClient.h"
#include "services/appstate/AppState.h"

namespace quorell {

namespace {

QCoro::Task<QByteArray> messageMediaFileBytes(APIClient &client, QString fileId, CancellationToken token)
{
    co_return co_await UploadAPI::downloadChatFile(std::move(fileId), client, token);
}

} // namespace

MessageMediaServices::FileBytes chatFileBytesThrough(APIClient &client)
{
    return [&client](QString fileId, CancellationToken token) {
        return messageMediaFileBytes(client, std::move(fileId), std::move(token));
    };
}

MessageMediaServices liveMessageMediaServices(APIClient &client, APIDownloader &downloader, const AppState &appState,
    QString temporaryFolder)
{
    return MessageMediaServices{
        .chatFileBytes = chatFileBytesThrough(client),
        .signInEpoch = [&appState] { return appState.signInEpoch(); },
        .temporaryFolder = std::move(temporaryFolder),
        .chatFileDownload = previewDownloadThrough(downloader),
    };
}

} // namespace quorell
