#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"
#include "models/notifications/NotificationRequestAction.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell::json {
class Reader;
}

namespace quorell {

class APIClient;

// Push registration, device presence and answers to requests from a
// notification. Every request needs the ID token and never carries the
// account key; ids go into paths as one encoded segment each.
namespace NotificationsAPI {

// The records are coded both ways with the same keys.
struct RegisterDeviceRequest
{
    QString deviceId{};
    QString platform{};
    QString apnsToken{};
    bool enabled = false;
    std::optional<QString> pushPublicKey{};

    static auto jsonFields(); // NotificationsAPIFields.h
    static RegisterDeviceRequest fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    friend bool operator==(const RegisterDeviceRequest &, const RegisterDeviceRequest &) = default;
};

// The times stay the server's text.
struct DeviceRegistrationResponse
{
    qint64 id = 0;
    QString userId{};
    QString deviceId{};
    QString platform{};
    QString apnsToken{};
    bool enabled = false;
    QString createdAt{};
    QString updatedAt{};

    static auto jsonFields(); // NotificationsAPIFields.h
    static DeviceRegistrationResponse fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    friend bool operator==(const DeviceRegistrationResponse &, const DeviceRegistrationResponse &) = default;
};

struct PushPresenceRequest
{
    QString deviceId{};
    QString platform{};
    bool foreground = false;
    std::optional<QString> visibleThreadId{};

    static auto jsonFields(); // NotificationsAPIFields.h
    static PushPresenceRequest fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    friend bool operator==(const PushPresenceRequest &, const PushPresenceRequest &) = default;
};

struct PushPresenceResponse
{
    bool acknowledged = false;

    static auto jsonFields(); // NotificationsAPIFields.h
    static PushPresenceResponse fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    friend bool operator==(const PushPresenceResponse &, const PushPresenceResponse &) = default;
};

struct NotificationActionRequest
{
    NotificationRequestAction action = NotificationRequestAction::approve;
    QString actionTokenId{};
    QString deviceId{};

    static auto jsonFields(); // NotificationsAPIFields.h
    static NotificationActionRequest fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    friend bool operator==(const NotificationActionRequest &, const NotificationActionRequest &) = default;
};

struct NotificationActionResponse
{
    QString requestId{};
    std::optional<QString> threadId{};
    QString requestKind{};
    QString status{};
    std::optional<QString> action{};
    bool alreadyHandled = false;

    static auto jsonFields(); // NotificationsAPIFields.h
    static NotificationActionResponse fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    friend bool operator==(const NotificationActionResponse &, const NotificationActionResponse &) = default;
};

// POST "/notifications/devices" with a RegisterDeviceRequest, strict,
// replying DeviceRegistrationResponse.
APIRequestSpec registerDeviceSpec();
// DELETE "/notifications/devices/" + messaging token; an empty reply is an
// EmptyResponse. The caller names the account it sends it for.
APIRequestSpec deleteDeviceSpec(const QString &messagingToken);
// POST "/notifications/presence" with a PushPresenceRequest, strict,
// replying PushPresenceResponse.
APIRequestSpec reportPresenceSpec();
// POST "/notifications/requests/" + request id + "/action", strict.
APIRequestSpec requestActionSpec(const QString &requestId);

// Reports this device's presence for expectedUserID (none: whoever is
// signed in); shouldProceed is asked just before it leaves, and no, like
// another signed-in account, fails it with noAuthToken.
QCoro::Task<PushPresenceResponse> reportPresence(PushPresenceRequest request, std::optional<QString> expectedUserID,
    std::function<QCoro::Task<bool>()> shouldProceed, APIClient &client, CancellationToken token = {});
// Registers this device's messaging token for expectedUserID; shouldProceed
// is asked just before sending, and a no fails the call with noAuthToken.
// A reply that does not decode fails it too.
QCoro::Task<DeviceRegistrationResponse> registerDevice(RegisterDeviceRequest request, QString expectedUserID,
    std::function<QCoro::Task<bool>()> shouldProceed, APIClient &client, CancellationToken token = {});
// Takes the messaging token off the backend for expectedUserID.
QCoro::Task<void> deleteDevice(QString messagingToken, QString expectedUserID, APIClient &client,
    CancellationToken token = {});

// Sends the answer for the account the notification came to; another
// signed-in account refuses it.
QCoro::Task<NotificationActionResponse> performRequestAction(QString requestId, NotificationActionRequest request,
    std::optional<QString> expectedUserID, APIClient &client, CancellationToken token = {});

} // namespace NotificationsAPI

} // namespace quorell
