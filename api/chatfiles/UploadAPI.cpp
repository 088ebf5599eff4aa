/*
 * Packs one file into a multipart form for upload, and fetches a stored file by its id either as
 * bytes or as a path on disk. For an upload, the boundary made in chatUploadForm goes into both
 * the body and the content type, and the two must travel together. Both downloads share one spec
 * and differ in who carries it out: the client returns the bytes, the downloader a file.
 */
#include "api/chatfiles/UploadAPI.h"

#include "api/client/APIClient.h"
#include "api/client/APIPath.h"
#include "api/client/downloads/APIDownloader.h"
#include "base/json/Reader.h"
#include "base/text/UUID.h"

namespace quorell::UploadAPI {

namespace {

// Takes its text by value, so the caller's name stays as it was. A file called a"b.txt is sent as
// a_b.txt; letters outside ASCII are kept and go out as raw UTF-8.
QByteArray headerSafeUtf8(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char('_'));
    text.replace(QLatin1Char('\n'), QLatin1Char('_'));
    text.replace(QLatin1Char('"'), QLatin1Char('_'));
    return text.toUtf8();
}

} // namespace

ChatUploadResponse ChatUploadResponse::fromJson(const json::Reader &r)
{
    return ChatUploadResponse{
        .fileId = r.required<QString>("file_id"),
        .filename = r.required<QString>("filename"),
        .contentType = r.required<QString>("content_type"),
        .size = r.required<qint64>("size"),
        .expiresAt = r.optional<QString>("expires_at"),
    };
}

QByteArray multipartBody(const QByteArray &fileData, const QString &fileName, const QString &mimeType,
    const QString &boundary)
{
    const QByteArray boundaryBytes = boundary.toUtf8();
    QByteArray body;
    body += "--" + boundaryBytes + "\r\n";
    body += "Content-Disposition: form-data; name=\"file\"; filename=\"" + headerSafeUtf8(fileName) + "\"\r\n";
    // The second line break makes the empty line that ends the part's headers; without it the
    // file's first bytes would be read as header text.
    body += "Content-Type: " + headerSafeUtf8(mimeType) + "\r\n\r\n";
    // The bytes go in unescaped, so the boundary must not occur in them. That is why
    // chatUploadForm draws a new UUID for each form.
    body += fileData;
    // The line break before the closing delimiter belongs to the delimiter, not to the file, so
    // the received size equals fileData's.
    body += "\r\n--" + boundaryBytes + "--\r\n";
    return body;
}

ChatUploadForm chatUploadForm(const QByteArray &fileData, const QString &fileName, const QString &mimeType)
{
    const QString boundary = text::newUuid(text::LetterCase::upper);
    // A UUID is hex digits and hyphens, so Latin-1 here and UTF-8 in multipartBody yield the same
    // bytes.
    return {.contentType = QByteArrayLiteral("multipart/form-data; boundary=") + boundary.toLatin1(),
        .body = multipartBody(fileData, fileName, mimeType, boundary)};
}

APIRequestSpec chatUploadSpec()
{
    return {.path = QStringLiteral("/chat/upload"),
        .method = HTTPMethod::post,
        .policy = {.requiresAuth = true, .decodeMode = APIDecodeMode::strict},
        .headers =
            QMap<QByteArray, QByteArray>{{QByteArrayLiteral("X-Quorell-Default-Wyrle"), QByteArrayLiteral("1")}}};
}

QCoro::Task<ChatUploadResponse> uploadChatFile(QByteArray fileData, QString fileName, QString mimeType,
    std::optional<QString> expectedUserID, APIClient &client, CancellationToken token)
{
    // The form holds its own full copy of the file, so about twice the file's size is in memory
    // until the form's body is released.
    ChatUploadForm form = chatUploadForm(fileData, fileName, mimeType);
    co_return co_await client.uploadData<ChatUploadResponse>(chatUploadSpec(), std::move(form.body),
        QString::fromLatin1(form.contentType), std::move(expectedUserID), std::move(token));
}

APIRequestSpec chatFileDownloadSpec(const QString &fileId)
{
    return {.path = QStringLiteral("/chat/file/") + apiPathSegment(fileId) + QStringLiteral("/download"),
        .method = HTTPMethod::get,
        .policy = {.requiresAuth = true, .includeEncryptionKey = true, .decodeMode = APIDecodeMode::strict}};
}

QCoro::Task<QByteArray> downloadChatFile(QString fileId, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = chatFileDownloadSpec(fileId);
    // With no expected user, the client binds the request to whoever is signed in when it is
    // built. The spec's decode mode plays no part, as requestData returns the body undecoded.
    co_return co_await client.requestData(std::move(spec), std::nullopt, std::move(token));
}

QCoro::Task<QString> streamChatFile(QString fileId, APIDownloader &downloader, CancellationToken token)
{
    co_return co_await downloader.download(chatFileDownloadSpec(fileId), std::move(token));
}

} // namespace quorell::UploadAPI
