#pragma once

#include "base/error/AreaError.h"

#include <QtCore/QString>

#include <optional>
#include <variant>

namespace quorell {

// The cases of OpenClawGatewayRPCError, compared by case and payload. The
// order is the error code reports carry.
namespace openclawerror {

// A response with "ok" false answered the request; read from its "error".
struct RequestRejected
{
    QString code = QStringLiteral("UNKNOWN");
    bool retryable = false;
    std::optional<QString> detailCode;
    std::optional<QString> restartReason;
    friend bool operator==(const RequestRejected &, const RequestRejected &) = default;
};
// The gateway URL is not one the client connects to.
struct InvalidEndpoint
{
    friend bool operator==(const InvalidEndpoint &, const InvalidEndpoint &) = default;
};
// A frame broke the format, an outbound frame could not be encoded or was
// too large, or the challenge was malformed.
struct InvalidFrame
{
    friend bool operator==(const InvalidFrame &, const InvalidFrame &) = default;
};
// The hello was malformed, named another protocol, or never came.
struct UnsupportedProtocol
{
    friend bool operator==(const UnsupportedProtocol &, const UnsupportedProtocol &) = default;
};
struct UnsupportedMethod
{
    friend bool operator==(const UnsupportedMethod &, const UnsupportedMethod &) = default;
};
struct UnsupportedEvent
{
    friend bool operator==(const UnsupportedEvent &, const UnsupportedEvent &) = default;
};
struct InsufficientScope
{
    friend bool operator==(const InsufficientScope &, const InsufficientScope &) = default;
};
// No socket or no hello, the transport failed, a new session began, or an
// owner closed the client.
struct ConnectionClosed
{
    friend bool operator==(const ConnectionClosed &, const ConnectionClosed &) = default;
};
struct SequenceGap
{
    friend bool operator==(const SequenceGap &, const SequenceGap &) = default;
};
// An event came while the queue was full and nobody waited.
struct EventQueueOverflow
{
    friend bool operator==(const EventQueueOverflow &, const EventQueueOverflow &) = default;
};
// The device identity could not be had, or could not sign.
struct DeviceIdentityUnavailable
{
    friend bool operator==(const DeviceIdentityUnavailable &, const DeviceIdentityUnavailable &) = default;
};

using Case = std::variant<RequestRejected, InvalidEndpoint, InvalidFrame, UnsupportedProtocol, UnsupportedMethod,
    UnsupportedEvent, InsufficientScope, ConnectionClosed, SequenceGap, EventQueueOverflow, DeviceIdentityUnavailable>;

} // namespace openclawerror

// Every failure of the OpenClaw gateway client. Its sentences are generic and
// never quote what the gateway sent; the runtime operations turn the cases
// into their own result texts.
class OpenClawGatewayRPCError final : public AreaError<openclawerror::Case>
{
public:
    using AreaError::AreaError;

    QString typeName() const override { return QStringLiteral("OpenClawGatewayRPCError"); }
    QString message() const override;
    ErrorCategory category() const override;

    friend bool operator==(const OpenClawGatewayRPCError &a, const OpenClawGatewayRPCError &b)
    {
        return a.errorCase() == b.errorCase();
    }
};

} // namespace quorell
