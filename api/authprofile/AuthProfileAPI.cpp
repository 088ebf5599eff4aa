/*
 * Reads, changes and deletes the signed-in person's own record, and reads or registers the account
 * key's fingerprint. Each call pairs a spec (path, method, policy) with a reply type, and a body
 * where one is sent, then awaits the client once. The updateMe overloads differ only in the body
 * they write and meet in updateMeWith. Except for deleteMe, the calls carry the user id they were
 * made for through RequestOptions::boundTo, so a request meant for one account does not go out
 * under another.
 */
#include "api/authprofile/AuthProfileAPI.h"

#include "api/client/APIClient.h"
#include "api/client/EmptyResponse.h"
#include "base/json/DescribedRecord.h"
#include "api/authprofile/AuthProfileAPIFields.h"
#include "base/json/Writer.h"

namespace quorell::AuthProfileAPI {

namespace {

// Shared by the GET and the POST, which differ in method, body and key header.
const QString keyFingerprintPath = QStringLiteral("/auth/key-fingerprint");

// Every "/auth/me" change: the same request with its own body.
template <typename Body>
QCoro::Task<User> updateMeWith(Body request, QString expectedUserId, APIClient &client, CancellationToken token)
{
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    // request is a by-value parameter and lives in this frame until the reply is in, so the
    // updateMe overloads can return the task at once without keeping the body themselves.
    co_return co_await client.request<User>(updateMeSpec(), request, std::move(options), std::move(token));
}

} // namespace

// With no member set, the body is an object without keys.
QJsonObject UpdateUserRequest::toJson() const
{
    json::Writer w;
    w.whenPresent("name", name);
    w.whenPresent("profile", profile);
    w.whenPresent("settings", settings);
    return w.object();
}

QJsonObject UpdateUserSettingsRequest::toJson() const
{
    json::Writer w;
    w.always("settings", settings);
    return w.object();
}

// Both keys go out each time, so a caller changing one must fill in the other too, or its default
// is sent.
QJsonObject ProfileUpdate::toJson() const
{
    json::Writer w;
    w.always("organization", organization);
    w.always("role", role);
    return w.object();
}

QJsonObject UpdateProfileRequest::toJson() const
{
    json::Writer w;
    w.whenPresent("name", name);
    w.always("profile", profile);
    return w.object();
}

// The two flags are plain bools and always written: setting only notifications to true sends
// notifications true and animated_backgrounds false. The two optionals can stay unset to keep
// their keys out of the body.
QJsonObject SettingsUpdate::toJson() const
{
    json::Writer w;
    w.always("notifications", notifications);
    w.always("animated_backgrounds", animatedBackgrounds);
    w.whenPresent("approval_expiry", approvalExpiry);
    w.whenPresent("live_activity", liveActivity);
    return w.object();
}

// Uses the same "settings" key as UpdateUserSettingsRequest, but puts a SettingsUpdate under it,
// not a UserSettings.
QJsonObject UpdateSettingsRequest::toJson() const
{
    json::Writer w;
    w.always("settings", settings);
    return w.object();
}

QJsonObject RegisterKeyFingerprintRequest::toJson() const
{
    json::Writer w;
    w.always("fingerprint", fingerprint);
    return w.object();
}

KeyFingerprintResponse KeyFingerprintResponse::fromJson(const json::Reader &r)
{
    return json::readFields<KeyFingerprintResponse>(r);
}

QJsonObject KeyFingerprintResponse::toJson() const
{
    return json::writeFields(*this);
}

APIRequestSpec updateMeSpec()
{
    return {.path = QStringLiteral("/auth/me"),
        .method = HTTPMethod::put,
        .policy = {.requiresAuth = true, .decodeMode = APIDecodeMode::strict}};
}

APIRequestSpec getMeSpec()
{
    return {.path = QStringLiteral("/auth/me"),
        .method = HTTPMethod::get,
        .policy = {.requiresAuth = true, .includeEncryptionKey = true, .decodeMode = APIDecodeMode::strict}};
}

APIRequestSpec deleteMeSpec()
{
    // allowEmptyBody goes with the EmptyResponse that deleteMe asks for; the other specs here are
    // strict and expect a record.
    return {.path = QStringLiteral("/auth/me"),
        .method = HTTPMethod::delete_,
        .policy = {.requiresAuth = true, .decodeMode = APIDecodeMode::allowEmptyBody}};
}

QCoro::Task<KeyFingerprintResponse> fetchKeyFingerprint(QString firebaseUserId, APIClient &client,
    CancellationToken token)
{
    const APIRequestSpec spec{.path = keyFingerprintPath,
        .method = HTTPMethod::get,
        .policy = {.requiresAuth = true, .decodeMode = APIDecodeMode::strict}};
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(firebaseUserId));
    co_return co_await client.request<KeyFingerprintResponse>(spec, std::move(options), std::move(token));
}

APIRequestSpec registerKeyFingerprintSpec(const QString &keyBase64)
{
    // Base64 is plain ASCII, so toLatin1 loses nothing; text outside Latin-1 would not survive the
    // conversion into the header.
    return {.path = keyFingerprintPath,
        .method = HTTPMethod::post,
        .policy = {.requiresAuth = true, .decodeMode = APIDecodeMode::strict},
        .headers = QMap<QByteArray, QByteArray>{{QByteArrayLiteral("X-Wyrle-Key"), keyBase64.toLatin1()}}};
}

QCoro::Task<User> updateMe(UpdateUserRequest request, QString expectedUserId, APIClient &client,
    CancellationToken token)
{
    return updateMeWith(std::move(request), std::move(expectedUserId), client, std::move(token));
}

QCoro::Task<User> updateMe(UpdateUserSettingsRequest request, QString expectedUserId, APIClient &client,
    CancellationToken token)
{
    return updateMeWith(std::move(request), std::move(expectedUserId), client, std::move(token));
}

QCoro::Task<User> updateMe(UpdateSettingsRequest request, QString expectedUserId, APIClient &client,
    CancellationToken token)
{
    return updateMeWith(std::move(request), std::move(expectedUserId), client, std::move(token));
}

QCoro::Task<User> updateMe(UpdateProfileRequest request, QString expectedUserId, APIClient &client,
    CancellationToken token)
{
    return updateMeWith(std::move(request), std::move(expectedUserId), client, std::move(token));
}

APIRequestSpec statsSpec()
{
    return {.path = QStringLiteral("/auth/stats"),
        .method = HTTPMethod::get,
        .policy = {.requiresAuth = true, .includeEncryptionKey = true, .decodeMode = APIDecodeMode::strict}};
}

QCoro::Task<UserStats> fetchStats(QString expectedUserId, APIClient &client, CancellationToken token)
{
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    co_return co_await client.request<UserStats>(statsSpec(), std::move(options), std::move(token));
}

QCoro::Task<User> getMe(QString expectedUserId, APIClient &client, CancellationToken token)
{
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    co_return co_await client.request<User>(getMeSpec(), std::move(options), std::move(token));
}

QCoro::Task<void> deleteMe(APIClient &client, CancellationToken token)
{
    // The {} leaves the options at their defaults, with no user named, so the caller must be sure
    // which account is signed in. The reply is dropped, as it holds nothing to return.
    co_await client.request<EmptyResponse>(deleteMeSpec(), {}, std::move(token));
}

// The fingerprint is taken as given, neither derived from keyBase64 nor compared with it, so the
// caller must pass a matching pair. The key travels in the header and the fingerprint in the body.
QCoro::Task<KeyFingerprintResponse> registerKeyFingerprint(QString keyBase64, QString fingerprint,
    QString expectedUserId, APIClient &client, CancellationToken token)
{
    // Named, not a temporary inside the co_await: GCC 12 destroys such an
    // aggregate twice.
    const RegisterKeyFingerprintRequest body{.fingerprint = std::move(fingerprint)};
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    co_return co_await client.request<KeyFingerprintResponse>(registerKeyFingerprintSpec(keyBase64), body,
        std::move(options), std::move(token));
}

} // namespace quorell::AuthProfileAPI
