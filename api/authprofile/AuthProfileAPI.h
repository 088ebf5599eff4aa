#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"
#include "models/workspace/User.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class APIClient;
namespace json {
class Reader;
}

// The signed-in person's own record on the backend: "/auth/me" changes and
// the account key's fingerprint. No request here lets the client add the
// account key by policy; the registration carries the key it registers.
namespace AuthProfileAPI {

// Bodies of "PUT" "/auth/me". An absent member is left out, never null.
struct UpdateUserRequest
{
    std::optional<QString> name{};
    std::optional<UserProfile> profile{};
    std::optional<UserSettings> settings{};
    QJsonObject toJson() const;
};

struct UpdateUserSettingsRequest
{
    UserSettings settings{};
    QJsonObject toJson() const;
};

struct ProfileUpdate
{
    QString organization{};
    QString role{};
    QJsonObject toJson() const;
};

struct UpdateProfileRequest
{
    std::optional<QString> name{};
    ProfileUpdate profile{};
    QJsonObject toJson() const;
};

struct SettingsUpdate
{
    bool notifications = false;
    bool animatedBackgrounds = false;
    std::optional<QString> approvalExpiry{};
    std::optional<QString> liveActivity{};
    QJsonObject toJson() const;
};

struct UpdateSettingsRequest
{
    SettingsUpdate settings{};
    QJsonObject toJson() const;
};

// "fingerprint": lowercase hex SHA-256 of the raw account key.
struct RegisterKeyFingerprintRequest
{
    QString fingerprint{};
    QJsonObject toJson() const;
};

// The reply of both fingerprint calls; every member optional, so {} decodes.
struct KeyFingerprintResponse
{
    std::optional<QString> fingerprint{};
    // Kept as text, never parsed as a date.
    std::optional<QString> registeredAt{};
    std::optional<bool> fingerprintChanged{};
    std::optional<QString> previousFingerprint{};
    std::optional<QString> message{};

    static auto jsonFields(); // AuthProfileAPIFields.h
    static KeyFingerprintResponse fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    friend bool operator==(const KeyFingerprintResponse &, const KeyFingerprintResponse &) = default;
};

// "PUT" "/auth/me", strict, replying the changed User: the request every
// "/auth/me" change sends with its own body.
APIRequestSpec updateMeSpec();
// Sent only while expectedUserId is signed in (so is getMe).
QCoro::Task<User> updateMe(UpdateUserRequest request, QString expectedUserId, APIClient &client,
    CancellationToken token = {});
QCoro::Task<User> updateMe(UpdateUserSettingsRequest request, QString expectedUserId, APIClient &client,
    CancellationToken token = {});
QCoro::Task<User> updateMe(UpdateSettingsRequest request, QString expectedUserId, APIClient &client,
    CancellationToken token = {});
QCoro::Task<User> updateMe(UpdateProfileRequest request, QString expectedUserId, APIClient &client,
    CancellationToken token = {});
// "GET" "/auth/me", strict, replying the User; the account key goes along
// when it can be had.
APIRequestSpec getMeSpec();
QCoro::Task<User> getMe(QString expectedUserId, APIClient &client, CancellationToken token = {});
// "DELETE" "/auth/me": deletes the account; an empty reply is an EmptyResponse.
APIRequestSpec deleteMeSpec();
// As whoever is signed in.
QCoro::Task<void> deleteMe(APIClient &client, CancellationToken token = {});

// "GET" "/auth/stats", strict, replying the account's lifetime UserStats;
// the account key goes along when it can be had.
APIRequestSpec statsSpec();
// Sent only while expectedUserId is signed in.
QCoro::Task<UserStats> fetchStats(QString expectedUserId, APIClient &client, CancellationToken token = {});

// GET "/auth/key-fingerprint" bound to firebaseUserId, without the key header.
QCoro::Task<KeyFingerprintResponse> fetchKeyFingerprint(QString firebaseUserId, APIClient &client,
    CancellationToken token = {});

// POST "/auth/key-fingerprint" carrying keyBase64 in "X-Wyrle-Key"; its
// caller sends a RegisterKeyFingerprintRequest and reads a KeyFingerprintResponse.
APIRequestSpec registerKeyFingerprintSpec(const QString &keyBase64);
// Sent only while expectedUserId is signed in.
QCoro::Task<KeyFingerprintResponse> registerKeyFingerprint(QString keyBase64, QString fingerprint,
    QString expectedUserId, APIClient &client, CancellationToken token = {});

} // namespace AuthProfileAPI

} // namespace quorell
