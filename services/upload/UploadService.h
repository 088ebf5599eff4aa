#pragma once

#include "base/async/Cancellation.h"
#include "models/chat/MessageDetails.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class InfoDictionary;
namespace net {
class HTTPTransport;
}

// Uploads one file to the backend's chat upload so that a message can refer
// to it by the returned file id. The request is built here, not by the API
// client, and carries only its form, the bearer token and the default-wyrle
// header: no account key, installation or request id. Nothing is retried.
// Main thread only; uploads may run side by side.
class UploadService
{
public:
    struct Dependencies
    {
        net::HTTPTransport &transport;
        // The Info keys the API base URL comes from, read for every upload.
        const InfoDictionary &info;
        // The uid signed in right now, or nothing.
        std::function<std::optional<QString>()> currentFirebaseUserID;
        // That uid's ID token; nothing when it is not (or no longer) signed in
        // or the token cannot be had.
        std::function<QCoro::Task<std::optional<QString>>(QString uid)> idToken;
    };

    explicit UploadService(Dependencies dependencies);
    UploadService(const UploadService &) = delete;
    UploadService &operator=(const UploadService &) = delete;
    // Uploads still running end with Cancelled.
    ~UploadService();

    // data sent as a one-file form under a fresh boundary; the result holds
    // the file id, name, MIME type and size the backend answered with.
    // firebaseUserID is the user the person acted as: the upload is refused
    // with APIError::noAuthToken when anyone else is signed in before it is
    // sent or when its answer arrives, and with UploadError (no token) when
    // no token can be had for that user. A base URL that does not form a URL,
    // or would carry the token over plain http beyond this machine, fails
    // with APIError::invalidURL. A status outside 200-299 fails with
    // UploadError; transport failures, Cancelled and the reply's JSONError
    // reach the caller unchanged.
    QCoro::Task<FileAttachmentDetail> uploadFile(QByteArray data, QString filename, QString mimeType,
        QString firebaseUserID, CancellationToken token = {});

private:
    void requireSignedIn(const QString &firebaseUserID) const;

    Dependencies m_deps;
    CancellationSource m_lifetime;
};

} // namespace quorell
