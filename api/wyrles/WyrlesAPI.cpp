#include "api/wyrles/WyrlesAPI.h"

#include "api/client/APIClient.h"
#include "api/client/APIError.h"
#include "api/client/APIPath.h"
#include "base/json/Reader.h"
#include "models/workspace/Wyrle.h"

#include <optional>

namespace quorell::WyrlesAPI {

namespace {

APIRequestSpec wyrleListSpec(APIDecodeMode mode)
{
    return {.path = QStringLiteral("/wyrles"), .method = HTTPMethod::get,
        .policy = {.requiresAuth = true, .includeEncryptionKey = true, .decodeMode = mode}};
}

} // namespace

LegacyWyrleListResponse LegacyWyrleListResponse::fromJson(const json::Reader &r)
{
    return LegacyWyrleListResponse{.wyrles = r.required<QList<Wyrle>>("wyrles")};
}

QString wyrlePath(const QString &wyrleId)
{
    return appendingEncodedPathSegment(QStringLiteral("/wyrles/"), wyrleId);
}

APIRequestSpec deleteWyrle(const QString &wyrleId)
{
    return {.path = wyrlePath(wyrleId), .method = HTTPMethod::delete_,
        .policy = {.requiresAuth = true, .includeEncryptionKey = true, .decodeMode = APIDecodeMode::allowEmptyBody}};
}

QCoro::Task<QList<Wyrle>> listWyrles(QString expectedUserId, APIClient &client, CancellationToken token)
{
    // Specs are named locals: GCC 12 destroys temporaries converted inside a
    // co_await twice.
    APIRequestSpec plain = wyrleListSpec(APIDecodeMode::strictArray);
    try {
        co_return co_await client.requestArray<Wyrle>(std::move(plain), std::optional<QString>(expectedUserId),
            token);
    } catch (const APIError &error) {
        if (!error.caseAs<apierror::DecodingError>())
            throw;
    }
    // The reply did not decode as a plain array: ask again for the older form.
    APIRequestSpec wrapped = wyrleListSpec(APIDecodeMode::strict);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    const LegacyWyrleListResponse legacy = co_await client.request<LegacyWyrleListResponse>(std::move(wrapped),
        std::move(options), std::move(token));
    co_return legacy.wyrles;
}

} // namespace quorell::WyrlesAPI
