#pragma once

#include "api/client/APIRequestSpec.h"

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <optional>

class QUuid;

namespace quorell::AssetsAPI {

// How an asset endpoint uses the account key: never, when it can be had, or
// not without it. No asset endpoint lets a write go without a key it asks for.
enum class AssetKeyUse { notSent, sent, required };

// Every asset endpoint requires auth; the key, decoding and extra headers
// are its own. Ids go into its path through apiPathSegment.
APIRequestSpec assetEndpointSpec(HTTPMethod method, QString path, AssetKeyUse key, APIDecodeMode decodeMode,
    std::optional<QMap<QByteArray, QByteArray>> headers = std::nullopt);

// A caller's UUID as header text: 8-4-4-4-12 hex digits, lower case.
QByteArray lowerCaseUuidText(const QUuid &uuid);

} // namespace quorell::AssetsAPI
