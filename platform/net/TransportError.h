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
    cannotConnectToProxy,
    proxyAuthenticationRequired, // asked for a login, or refused the one set
    proxyRefusedConnection,      // refused to reach the server
    proxyUnusable,               // the proxy set is of a kind the transport cannot use
    unknown,
};

// A request that got no complete HTTP response. An HTTP error status is not
// one; an abort we made is quorell::Cancelled, not one either.
class TransportError final : public AreaError<TransportErrorCode>
{
public:
    using Code = TransportErrorCode;
    using AreaError::AreaError;
    // detail: what the code's sentence leaves out, said for a person (the
    // proxy setting, the first fault of a TLS handshake); never a secret.
    TransportError(Code code, QString detail)
        : AreaError(code)
        , m_detail(std::move(detail))
    {
    }

    Code code() const { return errorCase(); }
    const QString &detail() const { return m_detail; }
    QString typeName() const override { return QStringLiteral("URLError"); }
    QString message() const override;
    // The platform's URL error code (-1001 for timedOut, ...), so that reports
    // group the same failure under the same number on every platform.
    qint64 errorCode() const override;
    // timeout, network for the failures of the connection itself, else unknown.
    ErrorCategory category() const override;

private:
    QString m_detail;
};

} // namespace quorell::net
