/*
 * Registers devices for push, reports presence and answers requests, each as a spec builder and a
 * coroutine that sends it. The records are read and written through their jsonFields tables. The
 * Fields header has to be included here, because jsonFields has a deduced return type and cannot
 * be used before its definition is seen. Each coroutine binds its call to the expected account,
 * and two of them also carry a shouldProceed check.
 */
#include "api/notifications/NotificationsAPI.h"

#include "api/client/APIClient.h"
#include "api/client/APIPath.h"
#include "api/client/EmptyResponse.h"
#include "base/json/DescribedRecord.h"
#include "api/notifications/NotificationsAPIFields.h"

namespace quorell::NotificationsAPI {

namespace {

// Only auth and the decode mode are set; includeEncryptionKey keeps its default, so a request that
// needs the key cannot be built through this helper.
APIRequestSpec notificationSpec(QString path, HTTPMethod method, APIDecodeMode mode = APIDecodeMode::strict)
{
    return {.path = std::move(path), .method = method, .policy = {.requiresAuth = true, .decodeMode = mode}};
}

} // namespace

// Reads through the same table that toJson writes with, so a new field is added once, in
// jsonFields, and both directions follow.
RegisterDeviceRequest RegisterDeviceRequest::fromJson(const json::Reader &r)
{
    return json::readFields<RegisterDeviceRequest>(r);
}

QJsonObject RegisterDeviceRequest::toJson() const
{
    return json::writeFields(*this);
}

DeviceRegistrationResponse DeviceRegistrationResponse::fromJson(const json::Reader &r)
{
    return json::readFields<DeviceRegistrationResponse>(r);
}

QJsonObject DeviceRegistrationResponse::toJson() const
{
    return json::writeFields(*this);
}

PushPresenceRequest PushPresenceRequest::fromJson(const json::Reader &r)
{
    return json::readFields<PushPresenceRequest>(r);
}

QJsonObject PushPresenceRequest::toJson() const
{
    return json::writeFields(*this);
}

PushPresenceResponse PushPresenceResponse::fromJson(const json::Reader &r)
{
    return json::readFields<PushPresenceResponse>(r);
}

QJsonObject PushPresenceResponse::toJson() const
{
    return json::writeFields(*this);
}

NotificationActionRequest NotificationActionRequest::fromJson(const json::Reader &r)
{
    return json::readFields<NotificationActionRequest>(r);
}

QJsonObject NotificationActionRequest::toJson() const
{
    return json::writeFields(*this);
}

NotificationActionResponse NotificationActionResponse::fromJson(const json::Reader &r)
{
    return json::readFields<NotificationActionResponse>(r);
}

QJsonObject NotificationActionResponse::toJson() const
{
    return json::writeFields(*this);
}

APIRequestSpec registerDeviceSpec()
{
    return notificationSpec(QStringLiteral("/notifications/devices"), HTTPMethod::post);
}

// allowEmptyBody replaces the strict default because the delete may be answered with no body. The
// token is encoded, so a "/" in it cannot add a path segment.
APIRequestSpec deleteDeviceSpec(const QString &messagingToken)
{
    return notificationSpec(QStringLiteral("/notifications/devices/") + apiPathSegment(messagingToken),
        HTTPMethod::delete_, APIDecodeMode::allowEmptyBody);
}

APIRequestSpec reportPresenceSpec()
{
    return notificationSpec(QStringLiteral("/notifications/presence"), HTTPMethod::post);
}

APIRequestSpec requestActionSpec(const QString &requestId)
{
    // Request "r7" gives "/notifications/requests/r7/action".
    return notificationSpec(QStringLiteral("/notifications/requests/") + apiPathSegment(requestId)
            + QStringLiteral("/action"),
        HTTPMethod::post);
}

QCoro::Task<PushPresenceResponse> reportPresence(PushPresenceRequest request, std::optional<QString> expectedUserID,
    std::function<QCoro::Task<bool>()> shouldProceed, APIClient &client, CancellationToken token)
{
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserID));
    // boundTo makes the options anew, so the check can only be set after it.
    options.shouldProceed = std::move(shouldProceed);
    co_return co_await client.request<PushPresenceResponse>(reportPresenceSpec(), request, std::move(options),
        std::move(token));
}

QCoro::Task<DeviceRegistrationResponse> registerDevice(RegisterDeviceRequest request, QString expectedUserID,
    std::function<QCoro::Task<bool>()> shouldProceed, APIClient &client, CancellationToken token)
{
    // Unlike in reportPresence, the account is a plain string here, so a registration always names
    // one.
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserID));
    options.shouldProceed = std::move(shouldProceed);
    co_return co_await client.request<DeviceRegistrationResponse>(registerDeviceSpec(), request, std::move(options),
        std::move(token));
}

QCoro::Task<void> deleteDevice(QString messagingToken, QString expectedUserID, APIClient &client,
    CancellationToken token)
{
    // The decoded EmptyResponse is dropped, as the caller only needs to know that the delete went
    // through.
    co_await client.request<EmptyResponse>(deleteDeviceSpec(messagingToken),
        APIClient::RequestOptions::boundTo(std::move(expectedUserID)), std::move(token));
}

QCoro::Task<NotificationActionResponse> performRequestAction(QString requestId, NotificationActionRequest request,
    std::optional<QString> expectedUserID, APIClient &client, CancellationToken token)
{
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserID));
    // The request id travels in the path only; the body carries the action, its token id and the
    // device id.
    co_return co_await client.request<NotificationActionResponse>(requestActionSpec(requestId), request,
        std::move(options), std::move(token));
}

} // namespace quorell::NotificationsAPI
