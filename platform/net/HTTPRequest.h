#pragma once

#include "platform/net/HTTPHeaders.h"

#include <QtCore/QByteArray>
#include <QtCore/QUrl>

#include <chrono>

namespace quorell::net {

inline constexpr std::chrono::milliseconds kDefaultTransferTimeout{60'000};
// The default deadline in transfer timeouts.
inline constexpr int kDefaultDeadlineFactor = 5;
// The default limit of a response body: well above any reply of the backend.
inline constexpr qint64 kDefaultMaxBodyBytes = 64 * 1024 * 1024;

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
    // How long the whole exchange may take, however steadily the bytes
    // trickle in, before it fails with TransportError::timedOut. Zero or less
    // means kDefaultDeadlineFactor transfer timeouts: for all of send(), and
    // for the head alone with open(), whose body is meant to last (a stream
    // ends by its token, or by its transfer timeout when it stalls).
    std::chrono::milliseconds deadline{0};
    // Cookies the origin set before go with the request, and those the reply
    // sets are kept (in this transport's memory only). Off, neither happens.
    bool keepsCookies = true;
    // Redirects within the origin are followed. Off, a redirect is the
    // response, for a caller that judges each hop itself.
    bool followsRedirects = true;
    // The most body bytes the response may hand out, counted as they are
    // handed out (decoded). The body is read and decoded no further than one
    // byte past it, and fails with TransportError::dataLengthExceedsMaximum
    // after the bytes up to it. Zero or less means kDefaultMaxBodyBytes; a
    // stream read as it arrives (events, a download to disk) may set its own.
    qint64 maxBodyBytes = kDefaultMaxBodyBytes;
};

} // namespace quorell::net
