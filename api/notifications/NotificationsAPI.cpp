#include "api/notifications/NotificationsAPI.h"

#include "api/client/APIClient.h"
#include "api/client/APIPath.h"
#include "api/client/EmptyResponse.h"
#include "base/json/Reader.h"
#include "base/json/Writer.h"

namespace quorell::NotificationsAPI {

namespace {

APIRequestSpec notificationSpec(QString path, HTTPMethod method, APIDecodeMode mode = APIDecodeMode::strict)
{
    return {.path = std::move(path), .method = method, .policy = {.requiresAuth = true, .decodeMode = mode}};
}

} // namespace

RegisterDeviceRequest RegisterDeviceRequest::fromJson(const json::Reader &r)
{
    return RegisterDeviceRequest{
        .deviceId = r.required<QString>("device_id"),
        .platform = r.required<QString>("platform"),
        .apnsToken = r.required<QString>("apns_token"),
        .enabled = r.required<bool>("enabled"),
        .pushPublicKey = r.optional<QString>("push_public_key"),
    };
}

QJsonObject RegisterDeviceRequest::toJson() const
{
    json::Writer w;
    w.always("device_id", deviceId);
    w.always("platform", platform);
    w.always("apns_token", apnsToken);
    w.always("enabled", enabled);
    w.whenPresent("push_public_key", pushPublicKey);
    return w.object();
}

DeviceRegistrationResponse DeviceRegistrationResponse::fromJson(const json::Reader &r)
{
    return DeviceRegistrationResponse{
        .id = r.required<qint64>("id"),
        .userId = r.required<QString>("user_id"),
        .deviceId = r.required<QString>("device_id"),
        .platform = r.required<QString>("platform"),
        .apnsToken = r.required<QString>("apns_token"),
        .enabled = r.required<bool>("enabled"),
        .createdAt = r.required<QString>("created_at"),
        .updatedAt = r.required<QString>("updated_at"),
    };
}

QJsonObject DeviceRegistrationResponse::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("user_id", userId);
    w.always("device_id", deviceId);
    w.always("platform", platform);
    w.always("apns_token", apnsToken);
    w.always("enabled", enabled);
    w.always("created_at", createdAt);
    w.always("updated_at", updatedAt);
    return w.object();
}

PushPresenceRequest PushPresenceRequest::fromJson(const json::Reader &r)
{
    return PushPresenceRequest{
        .deviceId = r.required<QString>("device_id"),
        .platform = r.required<QString>("platform"),
        .foreground = r.required<bool>("foreground"),
        .visibleThreadId = r.optional<QString>("visible_thread_id"),
    };
}

QJsonObject PushPresenceRequest::toJson() const
{
    json::Writer w;
    w.always("device_id", deviceId);
    w.always("platform", platform);
    w.always("foreground", foreground);
    w.whenPresent("visible_thread_id", visibleThreadId);
    return w.object();
}

PushPresenceResponse PushPresenceResponse::fromJson(const json::Reader &r)
{
    return PushPresenceResponse{.acknowledged = r.required<bool>("acknowledged")};
}

QJsonObject PushPresenceResponse::toJson() const
{
    json::Writer w;
    w.always("acknowledged", acknowledged);
    return w.object();
}

NotificationActionRequest NotificationActionRequest::fromJson(const json::Reader &r)
{
    return NotificationActionRequest{
        .action = r.required<NotificationRequestAction>("action"),
        .actionTokenId = r.required<QString>("action_token_id"),
        .deviceId = r.required<QString>("device_id"),
    };
}

QJsonObject NotificationActionRequest::toJson() const
{
    json::Writer w;
    w.always("action", action);
    w.always("action_token_id", actionTokenId);
    w.always("device_id", deviceId);
    return w.object();
}

NotificationActionResponse NotificationActionResponse::fromJson(const json::Reader &r)
{
    return NotificationActionResponse{
        .requestId = r.required<QString>("request_id"),
        .threadId = r.optional<QString>("thread_id"),
        .requestKind = r.required<QString>("request_kind"),
        .status = r.required<QString>("status"),
        .action = r.optional<QString>("action"),
        .alreadyHandled = r.required<bool>("already_handled"),
    };
}

QJsonObject NotificationActionResponse::toJson() const
{
    json::Writer w;
    w.always("request_id", requestId);
    w.whenPresent("thread_id", threadId);
    w.always("request_kind", requestKind);
    w.always("status", status);
    w.whenPresent("action", action);
    w.always("already_handled", alreadyHandled);
    return w.object();
}

APIRequestSpec registerDeviceSpec()
{
    return notificationSpec(QStringLiteral("/notifications/devices"), HTTPMethod::post);
}

APIRequestSpec deleteDeviceSpec(const QString &messagingToken)
{
    return notificationSpec(QStringLiteral("/notifications/devices/") + apiPathSegment(messagingToken),
        HTTPMethod::delete_,
        APIDecodeMode::allowEmptyBody);
}

APIRequestSpec reportPresenceSpec()
{
    return notificationSpec(QStringLiteral("/notifications/presence"), HTTPMethod::post);
}

APIRequestSpec requestActionSpec(const QString &requestId)
{
    return notificationSpec(QStringLiteral("/notifications/requests/") + apiPathSegment(requestId)
            + QStringLiteral("/action"),
        HTTPMethod::post);
}

QCoro::Task<PushPresenceResponse> reportPresence(PushPresenceRequest request, std::optional<QString> expectedUserID,
    std::function<QCoro::Task<bool>()> shouldProceed, APIClient &client, CancellationToken token)
{
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserID));
    options.shouldProceed = std::move(shouldProceed);
    co_return co_await client.request<PushPresenceResponse>(reportPresenceSpec(), request, std::move(options),
        std::move(token));
}

QCoro::Task<DeviceRegistrationResponse> registerDevice(RegisterDeviceRequest request, QString expectedUserID,
    std::function<QCoro::Task<bool>()> shouldProceed, APIClient &client, CancellationToken token)
{
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserID));
    options.shouldProceed = std::move(shouldProceed);
    co_return co_await client.request<DeviceRegistrationResponse>(registerDeviceSpec(), request, std::move(options),
        std::move(token));
}

QCoro::Task<void> deleteDevice(QString messagingToken, QString expectedUserID, APIClient &client,
    CancellationToken token)
{
    co_await client.request<EmptyResponse>(deleteDeviceSpec(messagingToken),
        APIClient::RequestOptions::boundTo(std::move(expectedUserID)), std::move(token));
}
QCoro::Task<NotificationActionResponse> performRequestAction(QString requestId, NotificationActionRequest request,
    std::optional<QString> expectedUserID, APIClient &client, CancellationToken token)
{
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserID));
    co_return co_await client.request<NotificationActionResponse>(requestActionSpec(requestId), request,
        std::move(options), std::move(token));
}

} // namespace quorell::NotificationsAPI
