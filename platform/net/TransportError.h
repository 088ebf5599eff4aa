#pragma once

#include "base/error/Error.h"

namespace quorell::net {

// A request that got no complete HTTP response. An HTTP error status is not
// one; an abort we made is quorell::Cancelled, not one either.
class TransportError final : public Error
{
public:
    enum class Code {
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
        unknown,
    };

    explicit TransportError(Code code) : m_code(code) {}

    Code code() const { return m_code; }
    QString typeName() const override { return QStringLiteral("URLError"); }
    QString message() const override;

private:
    Code m_code;
};

} // namespace quorell::net
