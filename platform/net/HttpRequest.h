#pragma once

#include "platform/net/HttpHeaders.h"

#include <QtCore/QByteArray>
#include <QtCore/QUrl>

#include <chrono>

namespace quorell::net {

inline constexpr std::chrono::milliseconds kDefaultTransferTimeout{60'000};

struct HttpRequest
{
    QByteArray method = QByteArrayLiteral("GET");
    QUrl url; // http or https; build paths with appendingPathSegments
    HttpHeaders headers;
    QByteArray body;
    // How long the transfer may go without progress before it fails with
    // TransportError::timedOut. Nothing waits forever: zero or less means
    // the default.
    std::chrono::milliseconds transferTimeout = kDefaultTransferTimeout;
};

} // namespace quorell::net
