#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QLatin1StringView>
#include <QtCore/QString>

#include <array>
#include <optional>

namespace quorell {

// The OpenClaw gateway operations the backend may ask of this computer, as
// the "mode" of an "llm.inference.stream" call.
inline constexpr std::array<QLatin1StringView, 7> openClawGatewayModes{
    QLatin1StringView("openclaw.agent_run"),
    QLatin1StringView("openclaw.run_state"),
    QLatin1StringView("openclaw.abort"),
    QLatin1StringView("openclaw.approval.resolve"),
    QLatin1StringView("openclaw.steer"),
    QLatin1StringView("openclaw.steering_history"),
    QLatin1StringView("openclaw.preflight"),
};

bool isOpenClawGatewayMode(const QString &mode);

// A gateway request that is exactly one of the shapes its mode allows, as
// the gateway runtime carries it out.
struct ValidatedOpenClawGatewayOperation
{
    QString mode{};
    // The gateway method to call.
    QString method{};
    // As the backend sent them.
    QJsonObject params{};
    // Never empty.
    QString sessionKey{};
    QString runId{};
    // Only for "openclaw.approval.resolve": the approval's "id".
    std::optional<QString> approvalId{};
    // Subscribe to the session's messages before the request.
    bool subscribesBeforeRequest = false;
    // After the reply, follow "chat" events until the run ends.
    bool observesEvents = false;

    friend bool operator==(const ValidatedOpenClawGatewayOperation &,
        const ValidatedOpenClawGatewayOperation &) = default;
};

// The checked operation of mode, the "request" object ({"method": text,
// "params": object}), the session key and the run id (neither empty), or
// nothing when any rule of the mode fails. The params must name this
// session and run where the method takes them; keys no rule names pass
// through untouched. Pure.
std::optional<ValidatedOpenClawGatewayOperation> validatedOpenClawGatewayOperation(const QString &mode,
    const QJsonObject &request, const QString &sessionKey, const QString &runId);

} // namespace quorell
