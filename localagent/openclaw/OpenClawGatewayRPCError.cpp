/*
 * Turns the case an error holds into a sentence for people and a category for handling. Both
 * methods read the case and leave its payload alone, so two rejections with different codes share
 * one sentence and one category.
 */
#include "localagent/openclaw/OpenClawGatewayRPCError.h"

#include "base/error/AreaError.h"
#include "base/error/ErrorCategory.h"

namespace quorell {

QString OpenClawGatewayRPCError::message() const
{
    using namespace openclawerror;
    // One lambda stands for each alternative and there is no catch-all, so a case added to the
    // variant does not compile until it has a sentence here.
    return std::visit(
        Overloaded{
            [](const RequestRejected &) { return QStringLiteral("The OpenClaw gateway rejected the request."); },
            [](const InvalidEndpoint &) { return QStringLiteral("The OpenClaw gateway address is not allowed."); },
            [](const InvalidFrame &) { return QStringLiteral("The OpenClaw gateway sent a malformed message."); },
            [](const UnsupportedProtocol &) {
                return QStringLiteral("The OpenClaw gateway speaks an unsupported protocol version.");
            },
            [](const UnsupportedMethod &) {
                return QStringLiteral("The OpenClaw gateway does not offer the requested method.");
            },
            [](const UnsupportedEvent &) {
                return QStringLiteral("The OpenClaw gateway does not offer the requested event.");
            },
            [](const InsufficientScope &) {
                return QStringLiteral("The OpenClaw gateway did not grant the required scope.");
            },
            [](const ConnectionClosed &) { return QStringLiteral("The OpenClaw gateway connection is closed."); },
            [](const SequenceGap &) { return QStringLiteral("The OpenClaw gateway skipped events."); },
            [](const EventQueueOverflow &) { return QStringLiteral("Too many OpenClaw gateway events waited."); },
            [](const DeviceIdentityUnavailable &) {
                return QStringLiteral("This computer's OpenClaw device identity is unavailable.");
            },
        },
        errorCase());
}

// Unlike the visit in message(), this chain has a fallback: a new case compiles unnoticed and
// becomes unknown.
ErrorCategory OpenClawGatewayRPCError::category() const
{
    using namespace openclawerror;
    // A sequence gap and a full event queue end the session as a lost connection does, so the
    // three share a category.
    if (caseAs<ConnectionClosed>() || caseAs<SequenceGap>() || caseAs<EventQueueOverflow>())
        return ErrorCategory::network;
    if (caseAs<RequestRejected>())
        return ErrorCategory::refused;
    if (caseAs<InvalidEndpoint>())
        return ErrorCategory::invalidConfiguration;
    // Malformed frames, unsupported protocol, method or event, a missing scope and an unavailable
    // device identity end here.
    return ErrorCategory::unknown;
}

} // namespace quorell
