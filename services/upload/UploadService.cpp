/*
 * Sends one file as a form post and turns the reply into an attachment. An upload waits twice, for
 * the ID token and for the transport, and after each wait it first checks that the service still
 * lives and then that the expected user is still the one concerned. Members are read only after
 * the lifetime check, since the service may be destroyed while an upload is suspended. Each
 * failure leaves as an exception; the attachment is built only from a decoded reply with a status
 * in 200-299.
 */
#include "services/upload/UploadService.h"

#include "api/chatfiles/UploadAPI.h"
#include "api/client/APIError.h"
#include "api/client/AppEnvironment.h"
#include "base/json/Document.h"
#include "base/text/UTF8.h"
#include "platform/logging/LoggingCategory.h"
#include "platform/net/HTTPRequest.h"
#include "platform/net/HTTPResponse.h"
#include "platform/net/HTTPTransport.h"
#include "platform/net/SecureOrigin.h"
#include "services/upload/UploadError.h"

#include <QtCore/QUrl>

#include <chrono>
#include <utility>

namespace quorell {

namespace {

QUORELL_LOGGING_CATEGORY(lcUpload, "upload")

// The reply body as the refusal's text: strict UTF-8, nothing replaced.
QString uploadRefusalText(const QByteArray &body)
{
    return text::strictUtf8(body, text::InitialBom::kept).value_or(QStringLiteral("Unknown error"));
}

} // namespace

UploadService::UploadService(Dependencies dependencies)
    : m_deps(std::move(dependencies))
{
}

UploadService::~UploadService()
{
    // An upload suspended at this moment finds its lifetime token fired when it resumes and throws
    // before it reads a member.
    m_lifetime.cancel();
}

QCoro::Task<FileAttachmentDetail> UploadService::uploadFile(QByteArray data, QString filename, QString mimeType,
    QString firebaseUserID, CancellationToken token)
{
    // Held in the coroutine's own frame, so it can still be asked after the service is gone.
    const CancellationToken alive = m_lifetime.token();
    UploadAPI::ChatUploadForm form = UploadAPI::chatUploadForm(data, filename, mimeType);

    const std::optional<QString> idToken = co_await m_deps.idToken(firebaseUserID);
    // The lifetime comes first: everything below reads m_deps, which must not be touched once the
    // service is destroyed.
    alive.throwIfCancelled();
    token.throwIfCancelled();
    if (!idToken)
        throw UploadError(uploaderror::NoAuthToken{});

    const QString baseURL = apiBaseURL(currentAppEnvironment(m_deps.info), m_deps.info);
    const QUrl url(baseURL + QStringLiteral("/chat/upload"), QUrl::StrictMode);
    // The token never crosses a network in the clear, as with every request
    // of the API client.
    if (!url.isValid() || !net::maySendCredentials(url))
        throw APIError(apierror::InvalidURL{});

    net::HTTPRequest request;
    request.method = QByteArrayLiteral("POST");
    request.url = url;
    request.transferTimeout = std::chrono::seconds(60);
    request.headers.set(QByteArrayLiteral("Content-Type"), form.contentType);
    request.headers.set(QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + idToken->toUtf8());
    request.headers.set(QByteArrayLiteral("X-Quorell-Default-Wyrle"), QByteArrayLiteral("1"));
    request.body = std::move(form.body);

    // The user may have changed while the token was fetched. Nothing suspends between this check
    // and the call to send, so the file leaves under the user just checked.
    requireSignedIn(firebaseUserID);
    const net::HTTPResponse response = co_await m_deps.transport.send(std::move(request), token);
    alive.throwIfCancelled();
    // A sign-out or a switch of user while the file travelled: the file is
    // not handed to whoever is signed in now.
    requireSignedIn(firebaseUserID);

    // 200 and 299 pass, 199 and 300 do not; a redirect status that reaches this point counts as a
    // refusal.
    if (response.status < 200 || response.status > 299) {
        qCInfo(lcUpload).noquote() << QStringLiteral("❌ Upload HTTP error %1").arg(response.status);
        throw UploadError(uploaderror::UploadFailed{response.status, uploadRefusalText(response.body)});
    }
    // A body that does not decode throws here, although the backend has already accepted the file.
    const auto reply = json::decode<UploadAPI::ChatUploadResponse>(response.body);
    qCInfo(lcUpload).noquote() << QStringLiteral("✅ Upload complete: ") + reply.fileId;
    co_return FileAttachmentDetail{.id = reply.fileId,
        .name = reply.filename,
        .mimeType = reply.contentType,
        .sizeBytes = reply.size};
}

void UploadService::requireSignedIn(const QString &firebaseUserID) const
{
    // Nobody signed in compares as an empty optional, which differs from any uid, so a sign-out
    // fails just as a switch of user does.
    if (m_deps.currentFirebaseUserID() != firebaseUserID)
        throw APIError(apierror::NoAuthToken{});
}

} // namespace quorell
