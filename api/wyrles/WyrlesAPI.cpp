/*
 * Builds and sends the requests that list, read, create, change and delete wyrles, and fetches
 * their avatar images. Spec functions fix path, method and policy; the coroutines add the expected
 * user and await the client. Creating and deleting also carry a shouldProceed callback in the
 * request options. Listing is the one call that may send two requests, since it falls back to an
 * older reply form. No state is kept between calls.
 */
#include "api/wyrles/WyrlesAPI.h"

#include "api/client/APIClient.h"
#include "api/client/APIError.h"
#include "api/client/APIPath.h"
#include "api/client/APIQueryValue.h"
#include "api/client/EmptyResponse.h"
#include "base/json/Reader.h"
#include "base/json/Writer.h"

#include <utility>

namespace quorell::WyrlesAPI {

namespace {

// Only readWyrleSpec sets requiresKey; the list leaves it false. The avatar specs are built
// without this helper, since it would ask for the key to be sent.
APIRequestSpec wyrleSpec(QString path, HTTPMethod method, APIDecodeMode mode, bool requiresKey = false)
{
    return {.path = std::move(path),
        .method = method,
        .policy = {.requiresAuth = true,
            .includeEncryptionKey = true,
            .requiresEncryptionKey = requiresKey,
            .decodeMode = mode}};
}

// Both attempts of listWyrles use the same path and method and differ only in how the reply is
// decoded.
APIRequestSpec wyrleListSpec(APIDecodeMode mode)
{
    return wyrleSpec(QStringLiteral("/wyrles"), HTTPMethod::get, mode);
}

} // namespace

// The name and the type are plain strings and are written even when empty. A create with just the
// name "Team" and the type "shared" gives an object of exactly two keys.
QJsonObject CreateWyrleRequest::toJson() const
{
    json::Writer w;
    w.always("name", name);
    w.whenPresent("avatar", avatar);
    w.whenPresent("settings", settings);
    w.always("wyrle_type", wyrleType);
    w.whenPresent("icon_symbol", iconSymbol);
    w.whenPresent("icon_tint", iconTint);
    w.whenPresent("model_context", modelContext);
    return w.object();
}

// With only the name set to "Ops" this gives {"name": "Ops"}; with nothing set it gives an empty
// object.
QJsonObject UpdateWyrleRequest::toJson() const
{
    json::Writer w;
    w.whenPresent("name", name);
    w.whenPresent("avatar", avatar);
    w.whenPresent("settings", settings);
    w.whenPresent("icon_symbol", iconSymbol);
    w.whenPresent("icon_tint", iconTint);
    w.whenPresent("model_context", modelContext);
    return w.object();
}

LegacyWyrleListResponse LegacyWyrleListResponse::fromJson(const json::Reader &r)
{
    return LegacyWyrleListResponse{.wyrles = r.required<QList<Wyrle>>("wyrles")};
}

// The read, update, delete and avatar paths all start from this one, so the id is encoded in a
// single place.
QString wyrlePath(const QString &wyrleId)
{
    return appendingEncodedPathSegment(QStringLiteral("/wyrles/"), wyrleId);
}

APIRequestSpec readWyrleSpec(const QString &wyrleId)
{
    return wyrleSpec(wyrlePath(wyrleId), HTTPMethod::get, APIDecodeMode::strict, true);
}

QCoro::Task<Wyrle> readWyrle(QString wyrleId, std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = readWyrleSpec(wyrleId);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    co_return co_await client.request<Wyrle>(std::move(spec), std::move(options), std::move(token));
}

APIRequestSpec createWyrleSpec()
{
    return wyrleSpec(QStringLiteral("/wyrles"), HTTPMethod::post, APIDecodeMode::strict);
}

APIRequestSpec updateWyrleSpec(const QString &wyrleId)
{
    return wyrleSpec(wyrlePath(wyrleId), HTTPMethod::put, APIDecodeMode::strict);
}

QCoro::Task<Wyrle> updateWyrle(QString wyrleId, UpdateWyrleRequest body, std::optional<QString> expectedUserId,
    APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = updateWyrleSpec(wyrleId);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    co_return co_await client.request<Wyrle>(std::move(spec), body, std::move(options), std::move(token));
}

// allowEmptyBody belongs with the EmptyResponse that deleteWyrle asks for; change the two
// together.
APIRequestSpec deleteWyrleSpec(const QString &wyrleId)
{
    return wyrleSpec(wyrlePath(wyrleId), HTTPMethod::delete_, APIDecodeMode::allowEmptyBody);
}

// The version passes through apiQueryValue before it is joined, because the path is one finished
// string that is not encoded again here.
APIRequestSpec avatarSpec(const QString &wyrleId, const QString &version)
{
    return {.path = wyrlePath(wyrleId) + QStringLiteral("/avatar?v=") + apiQueryValue(version),
        .method = HTTPMethod::get,
        .policy = {.requiresAuth = true, .decodeMode = APIDecodeMode::strict}};
}

QCoro::Task<QByteArray> fetchAvatar(QString wyrleId, QString version, QString expectedUserId, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = avatarSpec(wyrleId, version);
    co_return co_await client.requestData(std::move(spec), std::optional(std::move(expectedUserId)), std::move(token));
}

QCoro::Task<QList<Wyrle>> listWyrles(std::optional<QString> expectedUserId, APIClient &client, CancellationToken token)
{
    // Specs are named locals: GCC 12 destroys temporaries converted inside a
    // co_await twice.
    APIRequestSpec plain = wyrleListSpec(APIDecodeMode::strictArray);
    // Carries the first error out of its handler. C++ forbids co_await inside a catch block, so
    // the second request has to start after it.
    std::optional<APIError> arrayFailure;
    try {
        // The user and the token are copied here, not moved, because the second request may still
        // need both; they are moved there.
        co_return co_await client.requestArray<Wyrle>(std::move(plain), expectedUserId, token);
    } catch (const APIError &error) {
        // Only a decoding error leads to the second request. Any other APIError, such as a refused
        // sign-in, leaves at once and costs no further call.
        if (!error.caseAs<apierror::DecodingError>())
            throw;
        arrayFailure = error;
    }
    // The reply did not decode as a plain array: ask again for the older form.
    APIRequestSpec wrapped = wyrleListSpec(APIDecodeMode::strict);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    // This point is reached only after arrayFailure has been set, so the handler below may
    // dereference it. A reply of {"wyrles": []} gives an empty list, not an error.
    try {
        const LegacyWyrleListResponse legacy =
            co_await client.request<LegacyWyrleListResponse>(std::move(wrapped), std::move(options), std::move(token));
        co_return legacy.wyrles;
    } catch (const APIError &error) {
        // Today's form is the one worth explaining.
        if (error.caseAs<apierror::DecodingError>())
            throw *arrayFailure;
        // A failure of another kind in the second request is reported as itself, not hidden behind
        // the array's error.
        throw;
    }
}

// The expected user is a plain string here, not an optional as in readWyrle, so a create is bound
// to a user in every case; deleteWyrle does the same.
QCoro::Task<Wyrle> createWyrle(CreateWyrleRequest body, QString expectedUserId,
    std::function<QCoro::Task<bool>()> shouldProceed, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = createWyrleSpec();
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    options.shouldProceed = std::move(shouldProceed);
    co_return co_await client.request<Wyrle>(std::move(spec), body, std::move(options), std::move(token));
}

QCoro::Task<void> deleteWyrle(QString wyrleId, QString expectedUserId, std::function<QCoro::Task<bool>()> shouldProceed,
    APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = deleteWyrleSpec(wyrleId);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    options.shouldProceed = std::move(shouldProceed);
    // The decoded value is dropped. Failures arrive as exceptions, so a normal return is the only
    // sign of success.
    co_await client.request<EmptyResponse>(std::move(spec), std::move(options), std::move(token));
}

} // namespace quorell::WyrlesAPI
