#pragma once

#include "base/async/Cancellation.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>

namespace quorell {

class APIClient;
struct AssetFile;

// The file list and the file download that the send-to-app and share-link
// sheets share. Errors are the client's, unchanged; nothing is retried,
// cached or logged.
struct AssetFileLoading
{
    using LoadFiles = std::function<QCoro::Task<QList<AssetFile>>(QString assetId, CancellationToken token)>;
    using DownloadFile = std::function<QCoro::Task<QByteArray>(QString assetId, QString fileId, QString accountUserID,
        CancellationToken token)>;

    // "GET /assets/{id}/files", a strict array, for whoever is signed in.
    LoadFiles loadFiles;
    // "GET /assets/{id}/download?file_id=..." for accountUserID only: the
    // body's bytes as the server sent them.
    DownloadFile downloadFile;

    static AssetFileLoading live(APIClient &client);
};

} // namespace quorell
