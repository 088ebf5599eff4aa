/*
 * Builds the request spec shared by the asset endpoints and formats UUIDs for their headers.
 */
#include "api/assets/AssetEndpointSpec.h"

#include <QtCore/QUuid>

namespace quorell::AssetsAPI {

APIRequestSpec assetEndpointSpec(HTTPMethod method, QString path, AssetKeyUse key, APIDecodeMode decodeMode,
    std::optional<QMap<QByteArray, QByteArray>> headers)
{
    EndpointPolicy policy;
    policy.requiresAuth = true;
    // The two flags build on each other: notSent sets neither, sent sets only this one, and
    // required sets both.
    policy.includeEncryptionKey = key != AssetKeyUse::notSent;
    policy.requiresEncryptionKey = key == AssetKeyUse::required;
    policy.decodeMode = decodeMode;
    return {.path = std::move(path), .method = method, .policy = policy, .headers = std::move(headers)};
}

QByteArray lowerCaseUuidText(const QUuid &uuid)
{
    return uuid.toByteArray(QUuid::WithoutBraces).toLower();
}

} // namespace quorell::AssetsAPI
