/*
 * Checks the gateway's hello and answers what the connection may do. parseHello turns the payload
 * into a Hello or refuses it as a whole with UnsupportedProtocol. The other methods read m_hello,
 * which close() resets, so without a connection they throw ConnectionClosed or, for
 * canResolveApprovals, answer false. Methods, events and scopes are compared as exact text.
 */
#include "localagent/openclaw/OpenClawGatewayRPCClient.h"

#include "localagent/openclaw/OpenClawGatewayProtocol.h"

#include <QtCore/QJsonArray>

#include <algorithm>

namespace quorell {

namespace {

[[noreturn]] void throwOpenClawUnsupportedProtocol()
{
    throw OpenClawGatewayRPCError(openclawerror::UnsupportedProtocol{});
}

// A missing key gives an undefined value, so it is refused like a value of the wrong type.
QJsonObject openClawHelloObject(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (!value.isObject())
        throwOpenClawUnsupportedProtocol();
    return value.toObject();
}

// An empty array is accepted, but one element that is not text refuses the whole hello rather than
// being skipped.
QStringList openClawHelloStrings(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        throwOpenClawUnsupportedProtocol();
    QStringList strings;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isString())
            throwOpenClawUnsupportedProtocol();
        strings.append(element.toString());
    }
    return strings;
}

// A QSet has no fixed order; sorting makes equal sets give equal JSON.
QJsonArray openClawSortedArray(const QSet<QString> &values)
{
    QStringList sorted(values.cbegin(), values.cend());
    std::sort(sorted.begin(), sorted.end());
    return QJsonArray::fromStringList(sorted);
}

const QString openClawApprovalsScope = QStringLiteral("operator.approvals");

} // namespace

OpenClawGatewayRPCClient::Hello OpenClawGatewayRPCClient::parseHello(const QJsonObject &payload)
{
    // A protocol that is missing, negative or not whole gives nullopt, which equals no number, so
    // one comparison covers these cases and a wrong version.
    if (payload.value(QLatin1StringView("type")) != QLatin1StringView("hello-ok")
        || gatewayNonNegativeInteger(payload.value(QLatin1StringView("protocol"))) != protocolVersion)
        throwOpenClawUnsupportedProtocol();
    const QJsonObject features = openClawHelloObject(payload, QLatin1StringView("features"));
    const QJsonObject auth = openClawHelloObject(payload, QLatin1StringView("auth"));
    const QJsonObject policy = openClawHelloObject(payload, QLatin1StringView("policy"));

    Hello hello;
    const QStringList methods = openClawHelloStrings(features, QLatin1StringView("methods"));
    const QStringList events = openClawHelloStrings(features, QLatin1StringView("events"));
    // Kept twice: this list has the gateway's order and repeats, the set below serves lookups.
    // From ["a", "b", "a"] the list has three entries and the set two.
    hello.scopes = openClawHelloStrings(auth, QLatin1StringView("scopes"));
    hello.authority.methods = QSet<QString>(methods.cbegin(), methods.cend());
    hello.authority.events = QSet<QString>(events.cbegin(), events.cend());
    hello.authority.scopes = QSet<QString>(hello.scopes.cbegin(), hello.scopes.cend());

    // A token that is missing or null means none was issued; any other value that is not text
    // refuses the hello.
    const QJsonValue deviceToken = auth.value(QLatin1StringView("deviceToken"));
    if (deviceToken.isString())
        hello.deviceToken = deviceToken.toString();
    else if (!deviceToken.isUndefined() && !deviceToken.isNull())
        throwOpenClawUnsupportedProtocol();

    // The limit is required and must be at least 1: 0, -1, 1.5 and "4096" all refuse the hello.
    const std::optional<qint64> maxPayload = gatewayPositiveInteger(policy.value(QLatin1StringView("maxPayload")));
    if (!maxPayload)
        throwOpenClawUnsupportedProtocol();
    hello.maxPayload = *maxPayload;
    return hello;
}

// Checks in the order connection, method, event, scope, and the first that fails picks the error.
// An event or scope of nullopt is not checked, so callers pass only what their request needs.
void OpenClawGatewayRPCClient::requireAdvertised(const QString &method, const std::optional<QString> &event,
    const std::optional<QString> &scope) const
{
    if (!m_hello)
        throw OpenClawGatewayRPCError(openclawerror::ConnectionClosed{});
    if (!m_hello->methods.contains(method))
        throw OpenClawGatewayRPCError(openclawerror::UnsupportedMethod{});
    if (event && !m_hello->events.contains(*event))
        throw OpenClawGatewayRPCError(openclawerror::UnsupportedEvent{});
    if (scope && !m_hello->scopes.contains(*scope))
        throw OpenClawGatewayRPCError(openclawerror::InsufficientScope{});
}

bool OpenClawGatewayRPCClient::canResolveApprovals() const
{
    // The scope alone is not enough: the connection must also have the device identity flag, which
    // close() clears.
    return m_attachedDeviceIdentity && m_hello && m_hello->scopes.contains(openClawApprovalsScope);
}

QJsonObject OpenClawGatewayRPCClient::authoritySummary() const
{
    if (!m_hello)
        throw OpenClawGatewayRPCError(openclawerror::ConnectionClosed{});
    // Unlike canResolveApprovals, the summary also asks for the event.
    const bool approvalAuthority =
        canResolveApprovals() && m_hello->events.contains(QStringLiteral("session.approval"));
    return QJsonObject{{QStringLiteral("methods"), openClawSortedArray(m_hello->methods)},
        {QStringLiteral("events"), openClawSortedArray(m_hello->events)},
        {QStringLiteral("scopes"), openClawSortedArray(m_hello->scopes)},
        {QStringLiteral("approval_authority"), approvalAuthority}};
}

} // namespace quorell
