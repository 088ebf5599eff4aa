#pragma once

#include "base/async/Cancellation.h"

#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <atomic>
#include <functional>

class QFileDevice;

namespace quorell {

class APIClient;
struct AssetFile;

// One progress report of a chunked upload.
struct AssetUploadProgress
{
    QString sessionId{};
    // Bytes of the file the server has confirmed so far.
    qint64 confirmedBytes = 0;
    // The local file's size.
    qint64 totalBytes = 0;

    friend bool operator==(const AssetUploadProgress &, const AssetUploadProgress &) = default;
};

using AssetUploadProgressHandler = std::function<void(const AssetUploadProgress &)>;

namespace AssetsAPI {

// The lower-case hex SHA-256 of the whole of file, read from its start in
// 1 MiB pieces. Throws the file's read error, or Cancelled once cancelled is
// set. Blocking: for a worker thread.
QString fileChecksum(QFileDevice &file, const std::atomic<bool> &cancelled);

// Uploads the file at localFilePath into the asset through an upload session
// and returns the asset file it became. The session (opened with
// idempotencyKey, so a second run finds it) says how the file is cut; chunks
// the server holds are neither read nor sent, the others go one after
// another, each with its SHA-256. The file is never held whole: the checksum
// and each chunk are read and hashed on a worker thread, and only one chunk
// is in memory at a time. progress hears the confirmed bytes once before the
// first chunk and after each one (on the calling thread). Every request is
// bound to userId. Fails with AssetUploadError (fileChanged when a chunk no
// longer reads whole, unusableSession when the session does not fit the
// file), the file's read error, the client's error unchanged, or Cancelled;
// a failed session is left as it is, for the caller to abort or run again.
QCoro::Task<AssetFile> uploadLargeFile(QString assetId, QString localFilePath, QString fileName, QString mimeType,
    QString idempotencyKey, QString userId, AssetUploadProgressHandler progress, APIClient &client,
    CancellationToken token = {});

// Ends a session that will not be completed; an empty reply is fine.
QCoro::Task<void> abortUploadSession(QString assetId, QString uploadSessionId, QString userId, APIClient &client,
    CancellationToken token = {});

} // namespace AssetsAPI

} // namespace quorell
