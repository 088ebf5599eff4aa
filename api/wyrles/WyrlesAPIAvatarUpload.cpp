/*
 * Uploads a wyrle's avatar as a one-file form: the image bytes are moved into the spec, which is
 * then sent bound to the expected user.
 */
#include "api/wyrles/WyrlesAPI.h"

#include "api/client/APIClient.h"

#include <utility>

namespace quorell::WyrlesAPI {

APIRequestSpec uploadAvatarSpec(const QString &wyrleId, QByteArray image)
{
    return {.path = wyrlePath(wyrleId) + QStringLiteral("/avatar"),
        .method = HTTPMethod::post,
        .policy = {.requiresAuth = true},
        .body = MultipartFormBody{.fileFieldName = QStringLiteral("file"),
            .fileName = QStringLiteral("avatar.jpg"),
            .mimeType = QStringLiteral("image/jpeg"),
            .fileData = std::move(image),
            .boundaryPrefix = QString()}};
}

QCoro::Task<void> uploadAvatar(QString wyrleId, QByteArray image, QString expectedUserId, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = uploadAvatarSpec(wyrleId, std::move(image));
    APIRequestOptions options = APIRequestOptions::boundTo(std::move(expectedUserId));
    options.replyReading = APIReplyReading::statusAlone;
    options.headerOrder = APIHeaderOrder::typeAndBearerFirst;
    // Whatever requestData returns is dropped, in keeping with statusAlone above. A failure
    // arrives as an exception, so finishing normally is what tells the caller that the upload
    // succeeded.
    co_await client.requestData(std::move(spec), std::move(options), std::move(token));
}

} // namespace quorell::WyrlesAPI
