/*
 * Maps the members of each notification record to their JSON keys, in one table per record that
 * serves both reading and writing. Renaming a key or changing it between required and optional
 * therefore affects both directions at once. The definitions are inline so that more than one
 * source file can include them.
 */
#pragma once

// The wire fields of the records of NotificationsAPI.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "api/notifications/NotificationsAPI.h"

namespace quorell {
namespace NotificationsAPI {

// push_public_key is the one optional key, matching its std::optional member; enabled is required,
// so false is written too.
inline auto RegisterDeviceRequest::jsonFields()
{
    return json::fields(json::required("device_id", &RegisterDeviceRequest::deviceId),
        json::required("platform", &RegisterDeviceRequest::platform),
        json::required("apns_token", &RegisterDeviceRequest::apnsToken),
        json::required("enabled", &RegisterDeviceRequest::enabled),
        json::optional("push_public_key", &RegisterDeviceRequest::pushPublicKey));
}

// Every key is required: a reply without, say, updated_at does not decode, and registerDevice then
// fails.
inline auto DeviceRegistrationResponse::jsonFields()
{
    return json::fields(json::required("id", &DeviceRegistrationResponse::id),
        json::required("user_id", &DeviceRegistrationResponse::userId),
        json::required("device_id", &DeviceRegistrationResponse::deviceId),
        json::required("platform", &DeviceRegistrationResponse::platform),
        json::required("apns_token", &DeviceRegistrationResponse::apnsToken),
        json::required("enabled", &DeviceRegistrationResponse::enabled),
        json::required("created_at", &DeviceRegistrationResponse::createdAt),
        json::required("updated_at", &DeviceRegistrationResponse::updatedAt));
}

// When no thread is given, visible_thread_id is left out, while foreground is written whether true
// or false.
inline auto PushPresenceRequest::jsonFields()
{
    return json::fields(json::required("device_id", &PushPresenceRequest::deviceId),
        json::required("platform", &PushPresenceRequest::platform),
        json::required("foreground", &PushPresenceRequest::foreground),
        json::optional("visible_thread_id", &PushPresenceRequest::visibleThreadId));
}

inline auto PushPresenceResponse::jsonFields()
{
    return json::fields(json::required("acknowledged", &PushPresenceResponse::acknowledged));
}

// The record starts with action set to approve, so a request whose action was never set is written
// as an approval.
inline auto NotificationActionRequest::jsonFields()
{
    return json::fields(json::required("action", &NotificationActionRequest::action),
        json::required("action_token_id", &NotificationActionRequest::actionTokenId),
        json::required("device_id", &NotificationActionRequest::deviceId));
}

// action is optional text here, not the enum of the request, so a value that
// NotificationRequestAction does not know can still be read.
inline auto NotificationActionResponse::jsonFields()
{
    return json::fields(json::required("request_id", &NotificationActionResponse::requestId),
        json::optional("thread_id", &NotificationActionResponse::threadId),
        json::required("request_kind", &NotificationActionResponse::requestKind),
        json::required("status", &NotificationActionResponse::status),
        json::optional("action", &NotificationActionResponse::action),
        json::required("already_handled", &NotificationActionResponse::alreadyHandled));
}

} // namespace NotificationsAPI
} // namespace quorell
