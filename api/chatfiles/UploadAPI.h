#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell::json {
class Reader;
}

namespace quorell {

class APIClient;
class APIDownloader;

// Files attached to chat messages: the one-file upload form and the
// download of a conversation's file by id.
namespace UploadAPI {

// Decoded only; expiresAt stays the server's text.
struct ChatUploadResponse
{
    QString fileId{};
    QString filename{};
    QString contentType{};
    qint64 size = 0;
    std::optional<QString> expiresAt{};

    static ChatUploadResponse fromJson(const json::Reader &r);
    friend bool operator==(const ChatUploadResponse &, const ChatUploadResponse &) = default;
};

// A form with the single field "file". CR, LF and '"' in the file name and
// the MIME type become "_" so neither can end its header line; nothing else
// is escaped. Cannot fail.
QByteArray multipartBody(const QByteArray &fileData, const QString &fileName, const QString &mimeType,
    const QString &boundary);

// One file ready to send: multipartBody under a fresh upper-case UUID
// boundary, and the "Content-Type" that names that boundary.
struct ChatUploadForm
{
    QByteArray contentType{};
    QByteArray body{};
};
ChatUploadForm chatUploadForm(const QByteArray &fileData, const QString &fileName, const QString &mimeType);

// POST "/chat/upload" with "X-Quorell-Default-Wyrle: 1", strict, without
// the account key.
APIRequestSpec chatUploadSpec();
// One file as chatUploadForm.
QCoro::Task<ChatUploadResponse> uploadChatFile(QByteArray fileData, QString fileName, QString mimeType,
    std::optional<QString> expectedUserID, APIClient &client, CancellationToken token = {});

// GET "/chat/file/" + file id + "/download"; the account key goes along
// when it can be had. Sent through the downloader or for its bytes.
APIRequestSpec chatFileDownloadSpec(const QString &fileId);
// The file's bytes whole, for whoever is signed in; never read as JSON.
QCoro::Task<QByteArray> downloadChatFile(QString fileId, APIClient &client, CancellationToken token = {});
// The file streamed to a fresh temporary file of the downloader's, never
// whole in memory; its path, which the caller then owns.
QCoro::Task<QString> streamChatFile(QString fileId, APIDownloader &downloader, CancellationToken token = {});

} // namespace UploadAPI

} // namespace quorell
