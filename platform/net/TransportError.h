#pragma once

#include "base/error/AreaError.h"

namespace quorell::net {

enum class TransportErrorCode {
    timedOut,
    cannotConnectToHost,
    networkConnectionLost, // the connection closed before the response was complete
    cannotFindHost,
    secureConnectionFailed,
    badServerResponse,
    cannotParseResponse,
    badURL,
    notConnectedToInternet,
    userAuthenticationRequired,
    dataLengthExceedsMaximum, // the body passed the request's limit
    unknown,
};

// A request that got no complete HTTP response. An HTTP error status is not
// one; an abort we made is quorell::Cancelled, not one either.
class TransportError final : public AreaError<TransportErrorCode>
{
public:
    using Code = TransportErrorCode;
    using AreaError::AreaError;

    Code code() const { return errorCase(); }
    QString typeName() const override { return QStringLiteral("URLError"); }
    QString message() const override;
    // The platform's URL error code (-1001 for timedOut, ...), so that reports
    // group the same failure under the same number on every platform.
    qint64 errorCode() const override;
    // timeout, network for the failures of the connection itself, else unknown.
    ErrorCategory category() const override;
};

} // namespace quorell::net
