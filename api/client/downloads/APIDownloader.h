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

// Response bodies into files rather than memory, the body streaming to disk
// as it arrives. Requests are built as the client builds them, without
// "Content-Type", and ask for the bytes as stored ("Accept-Encoding:
// identity") so that counts and ranges are true. Main thread only.
//
// download() writes one temporary file. resumableDownload() is for asset
// files that may be large: it writes "download.partial" in a folder of its
// own, named by a fresh UUID, inside "QuorellAssetFiles" of the temporary
// folder (TemporaryAssetFiles::makeDownloadDirectory), resumes a dropped
// connection with ranged requests from the chunk boundary the server names
// ("X-Quorell-Chunk-Size"), three attempts at most and no delay between them,
// and moves the file to "download" when complete. On failure the file or
// folder is removed; on success the caller owns it and removes it with
// TemporaryAssetFiles::removeDownloadedFile.
class APIDownloader
{
public:
    struct Dependencies
    {
        net::HTTPTransport &transport;
        // Checks each reply: the same user, then its status.
        const APIClient &client;
        // The uid signed in right now, or nothing.
        std::function<std::optional<QString>()> currentFirebaseUserID;
        // The endpoint's request as the client would send it, bound to that uid
        // when the policy requires auth, unsent, without a body and without
        // "Content-Type".
        std::function<QCoro::Task<net::HTTPRequest>(const APIRequestSpec &spec,
            const std::optional<QString> &expectedUserID)>
            authorizedRequest;
        // The user's private folder for temporary files (0700, never a
        // shared one); it must exist.
        QString temporaryFolder;
    };

    explicit APIDownloader(Dependencies dependencies);
    // Downloads still running end with Cancelled at their next step.
    ~APIDownloader();
    APIDownloader(const APIDownloader &) = delete;
    APIDownloader &operator=(const APIDownloader &) = delete;

    // The path of a temporary file holding the whole body of a 2xx reply.
    // Where the policy requires auth, the user signed in when the request is
    // built must still be at the end (noAuthToken); 401 is unauthorized, any
    // other status outside 2xx an httpError with the message of the body's
    // first 64 KiB. Transport failures and Cancelled go through unchanged.
    QCoro::Task<QString> download(APIRequestSpec spec, CancellationToken token = {});

    // The path of the complete asset file. Fails with noAuthToken when nobody is
    // signed in, whatever the policy; with the client's errors for a reply;
    // with AssetDownloadError::incomplete when the file cannot be had whole;
    // with ProtectedFileError when the disk refuses; Cancelled when the token
    // fires; TransportError when no response came.
    QCoro::Task<QString> resumableDownload(APIRequestSpec spec, Transfer::Progress progress = {},
        CancellationToken token = {});

private:
    QCoro::Task<void> runAttempts(const APIRequestSpec &spec, const QString &uid, const QString &partialPath,
        const Transfer::Progress &progress, const CancellationToken &token, const CancellationToken &alive);

    Dependencies m_deps;
    // Fired first thing in the destructor: a download resumed after that
    // (its request or transfer outlives us at teardown) must not touch us.
    CancellationSource m_lifetime;
};

} // namespace quorell
