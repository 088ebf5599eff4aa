#pragma once

#include "base/async/Cancellation.h"
#include "viewmodels/message/GeneratedFilePreviewPresenter.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>

namespace quorell {

class APIDownloader;
class AppState;
class ChatFiles;

// What the message's media views (attachment thumbnails, generated images)
// reach beyond themselves: chat file bytes, the sign-in epoch that tells an
// account change, the private folder previews are copied to, and the
// download that copies them there.
struct MessageMediaServices
{
    using FileBytes = std::function<QCoro::Task<QByteArray>(QString fileId, CancellationToken token)>;

    // GET "/chat/file/{id}/download": the body's bytes, empty ones included;
    // fails with the client's errors, Cancelled when the token fires.
    FileBytes chatFileBytes;
    // AppState::signInEpoch() now.
    std::function<quint64()> signInEpoch;
    // The user's private temporary folder (it exists).
    QString temporaryFolder;
    // A chat file's body as a temporary file, for previews.
    GeneratedFilePreviewPresenter::Download chatFileDownload{};
};

// Chat file bytes through the account's files, which must outlive the function.
MessageMediaServices::FileBytes chatFileBytesThrough(ChatFiles &files);

// Over the account's files, its downloader and the app state, which outlive
// every view.
MessageMediaServices liveMessageMediaServices(ChatFiles &files, APIDownloader &downloader, const AppState &appState,
    QString temporaryFolder);

} // namespace quorell
