/*
 * Binds the media views' needs to the account's objects as plain callables, which hold references
 * and so own none of them.
 */
#include "viewmodels/message/MessageMediaServices.h"

#include "services/appstate/AppState.h"
#include "services/chat/ChatFiles.h"

#include <utility>

namespace quorell {

MessageMediaServices::FileBytes chatFileBytesThrough(ChatFiles &files)
{
    return
        [&files](QString fileId, CancellationToken token) { return files.bytes(std::move(fileId), std::move(token)); };
}

MessageMediaServices liveMessageMediaServices(ChatFiles &files, APIDownloader &downloader, const AppState &appState,
    QString temporaryFolder)
{
    return MessageMediaServices{
        .chatFileBytes = chatFileBytesThrough(files),
        .signInEpoch = [&appState] { return appState.signInEpoch(); },
        .temporaryFolder = std::move(temporaryFolder),
        .chatFileDownload = previewDownloadThrough(downloader),
    };
}

} // namespace quorell
