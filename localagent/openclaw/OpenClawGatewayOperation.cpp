/*
 * Decides whether a gateway request from the backend fits its mode, and turns it into the
 * operation to run. validatedOpenClawGatewayOperation checks the outer shape, then
 * isAllowedRequest picks the rules of the mode, which read the params through Params. It is an
 * allowlist: an unknown mode, a method the mode does not name or a failed rule gives nothing. For
 * example, "openclaw.abort" with "chat.abort", session "s1" and run "r1" passes only when its
 * params name "s1" and "r1".
 */
#include "localagent/openclaw/OpenClawGatewayOperation.h"

#include "localagent/dispatch/ToolCallArguments.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonValue>

#include <algorithm>
#include <initializer_list>

namespace quorell {

namespace {

using ToolCallArguments::integerValue;

// What the rules of one method read of its params.
class Params
{
public:
    // Keeps references, not copies, so the three arguments must outlive this object.
    Params(const QJsonObject &params, const QString &sessionKey, const QString &runId)
        : m_params(params)
        , m_sessionKey(sessionKey)
        , m_runId(runId)
    {
    }

    bool textEquals(QLatin1StringView key, const QString &expected) const
    {
        // A missing key gives an undefined value, which is not text, so absence fails this check
        // and the other type checks of this class.
        const QJsonValue value = m_params.value(key);
        return value.isString() && value.toString() == expected;
    }
    bool namesSession(QLatin1StringView key) const { return textEquals(key, m_sessionKey); }
    bool namesRun(QLatin1StringView key) const { return textEquals(key, m_runId); }
    bool isNonEmptyText(QLatin1StringView key) const
    {
        const QJsonValue value = m_params.value(key);
        return value.isString() && !value.toString().isEmpty();
    }
    // Unlike isNonEmptyText, this takes "" too.
    bool isText(QLatin1StringView key) const { return m_params.value(key).isString(); }
    bool isOneOf(QLatin1StringView key, std::initializer_list<QLatin1StringView> allowed) const
    {
        const QJsonValue value = m_params.value(key);
        return value.isString() && std::any_of(allowed.begin(), allowed.end(), [&](QLatin1StringView text) {
            return value.toString() == text;
        });
    }
    bool isInteger(QLatin1StringView key) const { return integerValue(m_params.value(key)).has_value(); }
    // Both bounds are included: with 1 and 100, the values 1 and 100 pass, 0 and 101 do not.
    bool isIntegerIn(QLatin1StringView key, qint64 minimum, qint64 maximum) const
    {
        const std::optional<qint64> number = integerValue(m_params.value(key));
        return number && *number >= minimum && *number <= maximum;
    }
    // Only the JSON Boolean counts: 1 and "true" fail.
    bool isTrue(QLatin1StringView key) const
    {
        const QJsonValue value = m_params.value(key);
        return value.isBool() && value.toBool();
    }
    // True also for a key whose value is null, so a null does not count as leaving the key out.
    bool has(QLatin1StringView key) const { return m_params.contains(key); }
    bool isEmpty() const { return m_params.isEmpty(); }
    // Exactly [run id].
    bool namesOnlyRun(QLatin1StringView key) const
    {
        const QJsonValue value = m_params.value(key);
        if (!value.isArray())
            return false;
        const QJsonArray ids = value.toArray();
        // For run "r1", ["r1"] passes, while [], ["r1", "r2"] and ["r1", "r1"] fail.
        return ids.size() == 1 && ids.at(0).isString() && ids.at(0).toString() == m_runId;
    }

private:
    const QJsonObject &m_params;
    const QString &m_sessionKey;
    const QString &m_runId;
};

// The run id has to be the idempotency key, which ties the message sent to the run the backend
// named.
bool isChatSend(const Params &p)
{
    return p.namesSession(QLatin1StringView("sessionKey")) && p.namesRun(QLatin1StringView("idempotencyKey"))
        && p.isNonEmptyText(QLatin1StringView("message"));
}

bool isChatHistory(const Params &p)
{
    return p.namesSession(QLatin1StringView("sessionKey")) && p.namesOnlyRun(QLatin1StringView("inputRunIds"));
}

// The branch of each mode returns, so a request is never tried against the rules of a second mode.
// A new mode needs a branch here as well as an entry in openClawGatewayModes; with the entry alone
// it is refused.
bool isAllowedRequest(QStringView mode, QStringView method, const Params &p)
{
    if (mode == QLatin1String("openclaw.preflight"))
        return method == QLatin1String("openclaw.preflight") && p.isEmpty();
    // This mode and "openclaw.steer" both use "chat.send", and queueMode tells them apart: here
    // the key must be absent, there it must be "steer". Without this test a steering message could
    // pass as a new run.
    if (mode == QLatin1String("openclaw.agent_run"))
        return method == QLatin1String("chat.send") && isChatSend(p) && !p.has(QLatin1StringView("queueMode"));
    if (mode == QLatin1String("openclaw.steer"))
        return method == QLatin1String("chat.send") && isChatSend(p)
            && p.textEquals(QLatin1StringView("queueMode"), QStringLiteral("steer"));
    // The one mode with several methods; the limits of its "chat.history" must be integers but
    // have no range, unlike those of "openclaw.steering_history" below.
    if (mode == QLatin1String("openclaw.run_state")) {
        if (method == QLatin1String("agent.wait"))
            return p.namesRun(QLatin1StringView("runId")) && p.isInteger(QLatin1StringView("timeoutMs"));
        if (method == QLatin1String("chat.history"))
            return isChatHistory(p) && p.isInteger(QLatin1StringView("limit"))
                && p.isInteger(QLatin1StringView("maxChars"));
        if (method == QLatin1String("sessions.messages.subscribe"))
            return p.namesSession(QLatin1StringView("key")) && p.isTrue(QLatin1StringView("includeApprovals"))
                && p.isText(QLatin1StringView("subscriptionId"));
        return false;
    }
    // messageId may be left out, but when the key is present it must be text, so null is refused.
    if (mode == QLatin1String("openclaw.steering_history"))
        return method == QLatin1String("chat.history") && isChatHistory(p)
            && p.isIntegerIn(QLatin1StringView("limit"), 1, 100)
            && p.isIntegerIn(QLatin1StringView("maxChars"), 1, 65536)
            && (!p.has(QLatin1StringView("messageId")) || p.isText(QLatin1StringView("messageId")));
    // kind and decision are compared exactly, case included: "deny" passes, "Deny" does not.
    if (mode == QLatin1String("openclaw.approval.resolve"))
        return method == QLatin1String("approval.resolve") && p.isNonEmptyText(QLatin1StringView("id"))
            && p.isOneOf(QLatin1StringView("kind"),
                {QLatin1StringView("exec"), QLatin1StringView("plugin"), QLatin1StringView("system-agent")})
            && p.isOneOf(QLatin1StringView("decision"),
                {QLatin1StringView("allow-once"), QLatin1StringView("allow-always"), QLatin1StringView("deny")});
    if (mode == QLatin1String("openclaw.abort"))
        return method == QLatin1String("chat.abort") && p.namesSession(QLatin1StringView("sessionKey"))
            && p.namesRun(QLatin1StringView("runId"));
    return false;
}

} // namespace

bool isOpenClawGatewayMode(const QString &mode)
{
    return std::any_of(openClawGatewayModes.begin(), openClawGatewayModes.end(),
        [&mode](QLatin1StringView known) { return mode == known; });
}

std::optional<ValidatedOpenClawGatewayOperation> validatedOpenClawGatewayOperation(const QString &mode,
    const QJsonObject &request, const QString &sessionKey, const QString &runId)
{
    // Empty keys are refused before the rules run, since an empty run id would otherwise match
    // params that hold "" in its place.
    if (!isOpenClawGatewayMode(mode) || sessionKey.isEmpty() || runId.isEmpty())
        return std::nullopt;
    const QJsonValue method = request.value(QLatin1StringView("method"));
    const QJsonValue params = request.value(QLatin1StringView("params"));
    if (!method.isString() || !params.isObject())
        return std::nullopt;
    // A named object, because Params refers to it during the check; the operation then takes the
    // same object that was checked.
    const QJsonObject paramsObject = params.toObject();
    if (!isAllowedRequest(mode, method.toString(), Params(paramsObject, sessionKey, runId)))
        return std::nullopt;

    // Starting a run is the one mode that sets both flags; the others keep neither subscription
    // nor event following.
    const bool isAgentRun = mode == QLatin1String("openclaw.agent_run");
    ValidatedOpenClawGatewayOperation operation{
        .mode = mode,
        .method = method.toString(),
        .params = paramsObject,
        .sessionKey = sessionKey,
        .runId = runId,
        .subscribesBeforeRequest = isAgentRun,
        .observesEvents = isAgentRun,
    };
    // The rules have already made sure that "id" is text and not empty. In other modes approvalId
    // stays without a value.
    if (mode == QLatin1String("openclaw.approval.resolve"))
        operation.approvalId = paramsObject.value(QLatin1StringView("id")).toString();
    return operation;
}

} // namespace quorell
