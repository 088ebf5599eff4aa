#include "api/wyrles/WyrlesAPI.h"

#include "api/chatfiles/UploadAPI.h"
#include "api/client/APIClient.h"
#include "api/client/APIError.h"
#include "platform/net/HTTPHeaders.h"
#include "platform/net/HTTPRequest.h"
#include "platform/net/HTTPResponse.h"
#include "platform/net/HTTPTransport.h"

#include <utility>

namespace quorell::WyrlesAPI {

namespace {

void requireAvatarUploader(const AvatarUploadSession &session, const QString &expectedUserId)
{
    if (session.currentFirebaseUserID() != expectedUserId)
        throw APIError(apierror::NoAuthToken{});
}

} // namespace

QCoro::Task<void> uploadAvatar(QString wyrleId, QByteArray image, QString expectedUserId,
    AvatarUploadSession session, CancellationToken token)
{
    requireAvatarUploader(session, expectedUserId);
    // The client forms the address and the bearer token for that user (and
    // refuses to send them in the clear); the form and the headers are ours.
    APIRequestSpec spec{.path = wyrlePath(wyrleId) + QStringLiteral("/avatar"), .method = HTTPMethod::post,
        .policy = {.requiresAuth = true}};
    // A named local: GCC 12 destroys temporaries converted inside a co_await twice.
    const std::optional<QString> uploader = expectedUserId;
    net::HTTPRequest request = co_await session.client.authorizedRequest(std::move(spec), uploader);
    const std::optional<QByteArray> bearer = request.headers.value("Authorization");
    if (!bearer)
        throw APIError(apierror::NoAuthToken{});

    UploadAPI::ChatUploadForm form =
        UploadAPI::chatUploadForm(image, QStringLiteral("avatar.jpg"), QStringLiteral("image/jpeg"));
    net::HTTPHeaders headers;
    headers.set(QByteArrayLiteral("Content-Type"), form.contentType);
    headers.set(QByteArrayLiteral("Authorization"), *bearer);
    headers.set(QByteArrayLiteral("X-Quorell-Default-Wyrle"), QByteArrayLiteral("1"));
    session.client.addWriteRequestHeaders(headers);
    request.headers = std::move(headers);
    request.body = std::move(form.body);

    requireAvatarUploader(session, expectedUserId);
    token.throwIfCancelled();
    const net::HTTPResponse response = co_await session.transport.send(request, token);
    if (response.status < 200 || response.status > 299)
        throw APIError(apierror::HTTPError{response.status, std::nullopt});
    requireAvatarUploader(session, expectedUserId);
}

} // namespace quorell::WyrlesAPI
