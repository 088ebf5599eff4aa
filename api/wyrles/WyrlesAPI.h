#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"
#include "models/workspace/Wyrle.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class APIClient;

namespace json {
class Reader;
}

// The backend's wyrle endpoints. Every request requires auth and sends the
// account key when it can be had (a write fails without it), but the avatar
// fetch and upload, which send no key; ids go into paths as one encoded segment (an id
// that cannot throws invalidPathSegment).
namespace WyrlesAPI {

// The body of a create; absent members are left out, the name and the kind
// ("personal" or "shared") always go.
struct CreateWyrleRequest
{
    QString name{};
    QString wyrleType{};
    std::optional<QString> iconSymbol{};
    std::optional<QString> iconTint{};
    std::optional<QString> modelContext{};
    std::optional<QString> avatar{};
    std::optional<WyrleSettings> settings{};

    QJsonObject toJson() const;
};

// The body of a change: only the members set go, so the backend keeps the
// rest. A wyrle's kind cannot be changed.
struct UpdateWyrleRequest
{
    std::optional<QString> name{};
    std::optional<QString> iconSymbol{};
    std::optional<QString> iconTint{};
    std::optional<QString> modelContext{};
    std::optional<QString> avatar{};
    std::optional<WyrleSettings> settings{};

    QJsonObject toJson() const;
};

// The older form of the list reply: {"wyrles": [...]}.
struct LegacyWyrleListResponse
{
    QList<Wyrle> wyrles{};

    static LegacyWyrleListResponse fromJson(const json::Reader &r);
};

// "/wyrles/" and the encoded wyrle id.
QString wyrlePath(const QString &wyrleId);

// GET the wyrle path, strict Wyrle; the key is required.
APIRequestSpec readWyrleSpec(const QString &wyrleId);
// Sent only while expectedUserId is signed in (whoever is, when none).
QCoro::Task<Wyrle> readWyrle(QString wyrleId, std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token = {});
// POST "/wyrles" with a CreateWyrleRequest; the created Wyrle.
APIRequestSpec createWyrleSpec();
// Sent only while expectedUserId is signed in and shouldProceed, asked just
// before sending, says yes; the created wyrle, read strictly.
QCoro::Task<Wyrle> createWyrle(CreateWyrleRequest body, QString expectedUserId,
    std::function<QCoro::Task<bool>()> shouldProceed, APIClient &client, CancellationToken token = {});
// PUT the wyrle path with an UpdateWyrleRequest; the Wyrle after the change.
APIRequestSpec updateWyrleSpec(const QString &wyrleId);
// Sent only while expectedUserId is signed in (whoever is, when none).
QCoro::Task<Wyrle> updateWyrle(QString wyrleId, UpdateWyrleRequest body, std::optional<QString> expectedUserId,
    APIClient &client, CancellationToken token = {});
// DELETE the wyrle path; an empty reply body is success.
APIRequestSpec deleteWyrleSpec(const QString &wyrleId);
// Sent only while expectedUserId is signed in and shouldProceed, asked just
// before sending, says yes.
QCoro::Task<void> deleteWyrle(QString wyrleId, QString expectedUserId, std::function<QCoro::Task<bool>()> shouldProceed,
    APIClient &client, CancellationToken token = {});
// GET the wyrle's avatar image as raw bytes (APIClient::requestData). The
// version (the wyrle's `avatar`) is the query "v", so a new avatar has a new
// address. Auth only, no key.
APIRequestSpec avatarSpec(const QString &wyrleId, const QString &version);
// The avatar's bytes, sent only while expectedUserId is signed in.
QCoro::Task<QByteArray> fetchAvatar(QString wyrleId, QString version, QString expectedUserId, APIClient &client,
    CancellationToken token = {});

// GET "/wyrles", bound to expectedUserId when given: a strict array of Wyrle
// or, when that does not decode, the legacy wrapped form asked for once more.
// When neither decodes, the array's decoding error; every other failure is
// passed on.
QCoro::Task<QList<Wyrle>> listWyrles(std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token = {});

// POST the wyrle path + "/avatar" with image, unchanged, as the one file
// "avatar.jpg" (image/jpeg) of a form under a bare upper-case UUID boundary;
// auth only, no key.
APIRequestSpec uploadAvatarSpec(const QString &wyrleId, QByteArray image);
// Sent as expectedUserId, with "Content-Type" and the bearer token ahead of
// the other headers: noAuthToken unless that user is signed in before the
// token, before sending and after a 2xx reply. The reply is read by its
// status alone: any other status is an httpError with no message (401 too)
// and the body is never read; transport failures pass unchanged. Nothing is
// retried.
QCoro::Task<void> uploadAvatar(QString wyrleId, QByteArray image, QString expectedUserId, APIClient &client,
    CancellationToken token = {});

} // namespace WyrlesAPI

} // namespace quorell
