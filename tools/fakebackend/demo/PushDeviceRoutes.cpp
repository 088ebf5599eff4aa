/*
 * Registers and removes devices for push notifications. A registration is checked field by field,
 * then merged into the record held under its messaging token, so registering the same token again
 * updates one record instead of adding another. The records live in memory shared by the two
 * routes, apart from DemoStore, which supplies just the user id.
 */
#include "tools/fakebackend/demo/PushDeviceRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>

namespace quorell::fake::demo {

namespace {

// The registrations by messaging token.
struct PushDevices
{
    QHash<QString, QJsonObject> byToken;
    // Not lowered by a removal, so a token that is removed and registered again gets a new id.
    qint64 lastId = 0;
};

bool isFilledText(const QJsonValue &value)
{
    return value.isString() && !value.toString().isEmpty();
}

// The key is optional: absent or null passes. Anything else must be text that decodes to exactly
// 32 bytes, which is 44 characters of padded Base64.
bool isPushPublicKey(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return true;
    // Without the abort option, characters outside the alphabet would be skipped and a garbled key
    // could still pass.
    const auto key =
        QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return value.isString() && key && key.decoded.size() == 32;
}

Reply registerPushDevice(const DemoStore &store, PushDevices &devices, const Request &request)
{
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QString keys[] = {QStringLiteral("device_id"), QStringLiteral("platform"), QStringLiteral("apns_token")};
    // The first field that fails names itself in the 422 answer, and nothing is stored until every
    // check has passed.
    for (const QString &key : keys)
        if (!isFilledText(body[key]))
            return detail(key + QStringLiteral(" is required"), 422);
    if (!body[QStringLiteral("enabled")].isBool())
        return detail(QStringLiteral("enabled is required"), 422);
    if (!isPushPublicKey(body[QStringLiteral("push_public_key")]))
        return detail(QStringLiteral("push_public_key must be 32 bytes in Base64"), 422);

    const QString token = body[QStringLiteral("apns_token")].toString();
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    QJsonObject registration = devices.byToken.value(token);
    // An unknown token gives an empty object, while a stored record has at least an id. So id and
    // created_at are set once: the first token gets id 1 and keeps it when registered again, with
    // a newer updated_at.
    if (registration.isEmpty()) {
        registration.insert(QStringLiteral("id"), ++devices.lastId);
        registration.insert(QStringLiteral("created_at"), now);
    }
    registration.insert(QStringLiteral("user_id"), store.userId());
    for (const QString &key : keys)
        registration.insert(key, body[key]);
    registration.insert(QStringLiteral("enabled"), body[QStringLiteral("enabled")]);
    registration.insert(QStringLiteral("updated_at"), now);
    devices.byToken.insert(token, registration);
    return Reply::json(registration);
}

} // namespace

void servePushDeviceRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    const auto devices = std::make_shared<PushDevices>();
    backend.on("POST", "/api/v1/notifications/devices")
        .always(signedIn(store,
            [store, devices](const Request &request) { return registerPushDevice(*store, *devices, request); }));
    backend.on("DELETE", "/api/v1/notifications/devices/{token}")
        .always(signedIn(store, [devices](const Request &request) {
            // An unknown token is no error: the answer is 204 either way.
            devices->byToken.remove(request.pathParams.value(QStringLiteral("token")));
            return Reply::empty(204);
        }));
}

} // namespace quorell::fake::demo
