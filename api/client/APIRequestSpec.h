#pragma once

#include "api/client/APIRequestBody.h"
#include "api/client/EndpointPolicy.h"
#include "api/client/HTTPMethod.h"

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// One endpoint call as the client receives it. Endpoint namespaces build it;
// APIClient runs it.
struct APIRequestSpec
{
    // Below the API base URL, starting with "/"; segments and any query are
    // already percent-encoded (apiPathSegment).
    QString path{};
    HTTPMethod method = HTTPMethod::get;
    EndpointPolicy policy{};
    // Applied after the standard headers, so the same name takes this value;
    // never over the bearer token or the account key header.
    std::optional<QMap<QByteArray, QByteArray>> headers{};
    // A body the request carries itself (an upload's bytes or form).
    APIRequestBody body{};

    friend bool operator==(const APIRequestSpec &, const APIRequestSpec &) = default;
};

} // namespace quorell
