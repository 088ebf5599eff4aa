#pragma once

#include "api/client/APIRequestSpec.h"
#include "api/client/downloads/Transfer.h"
#include "base/async/Cancellation.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class APIClient;
namespace net {
class HTTPTransport;
struct HTTPRequest;
} // namespace net

// Downloads asset files that may be large into a private folder, resuming a
// dropped connection with ranged requests from the chunk boundary the server
// names ("X-Quorell-Chunk-Size"), three attempts at most and no delay
// between them. The body streams to disk and is never read back.
//
// Each call writes "download.partial" in a folder of its own, named by a
// fresh UUID, inside "QuorellAssetFiles" of the temporary folder, and moves
// it to "download" when complete. On failure that folder is removed; on
// success the caller owns it. Main thread only.
class ResumableDownloader
{
public:
    struct Dependencies
    {
        net::HTTPTransport &transport;
        // Checks each reply: the same user, then its status.
        const APIClient &client;
        // The uid signed in right now, or nothing.
        std::function<std::optional<QString>()> currentFirebaseUserID;
        // The spec's request as the client would send it, bound to that uid,
        // unsent, without a body and without "Content-Type".
        std::function<QCoro::Task<net::HTTPRequest>(const APIRequestSpec &spec, const QString &expectedUserID)>
            authorizedRequest;
        // The user's private folder for temporary files (0700, never a
        // shared one); it must exist.
        QString temporaryFolder;
    };

    explicit ResumableDownloader(Dependencies dependencies);

    // The path of the complete file. Fails with noAuthToken when nobody is
    // signed in, whatever the policy; with the client's errors for a reply;
    // with AssetDownloadError::incomplete when the file cannot be had whole;
    // with ProtectedFileError when the disk refuses; Cancelled when the token
    // fires; TransportError when no response came.
    QCoro::Task<QString> resumableDownload(APIRequestSpec spec, Transfer::Progress progress = {},
        CancellationToken token = {});

    // Removes "QuorellAssetFiles" with everything in it, never through a
    // link: at launch, when no download can be running.
    static void removeAssetFiles(const QString &temporaryFolder);

private:
    QCoro::Task<void> runAttempts(const APIRequestSpec &spec, const QString &uid, const QString &partialPath,
        const Transfer::Progress &progress, const CancellationToken &token);

    Dependencies m_deps;
};

} // namespace quorell
