#pragma once

#include "platform/net/HTTPHeaders.h"

#include <QtCore/QByteArray>
#include <QtCore/QUrl>

#include <chrono>

namespace quorell::net {

inline constexpr std::chrono::milliseconds kDefaultTransferTimeout{60'000};

struct HTTPRequest
{
    QByteArray method = QByteArrayLiteral("GET");
    QUrl url; // http or https; build paths with appendingPathSegments
    HTTPHeaders headers;
    QByteArray body;
    // How long the transfer may go without progress before it fails with
    // TransportError::timedOut. Nothing waits forever: zero or less means
    // the default.
    std::chrono::milliseconds transferTimeout = kDefaultTransferTimeout;
};

} // namespace quorell::net
