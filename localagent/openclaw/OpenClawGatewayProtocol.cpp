#include "localagent/openclaw/OpenClawGatewayProtocol.h"

#include "localagent/openclaw/OpenClawGatewayRPCError.h"

#include <QtCore/QJsonDocument>

namespace quorell {

namespace {

std::optional<qint64> gatewayInteger(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // Qt keeps integers that fit in 64 bits exactly; toInteger() also takes a
    // whole double in range and gives the fallback for anything else.
    const qint64 integer = value.toInteger(0);
    if (integer == 0 && value.toDouble() != 0.0)
        return std::nullopt;
    return integer;
}

} // namespace

QString encodeGatewayFrame(const QJsonObject &object, qint64 byteLimit)
{
    const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
    if (json.size() > byteLimit)
        throw OpenClawGatewayRPCError(openclawerror::InvalidFrame{});
    return QString::fromUtf8(json);
}

std::optional<qint64> gatewayNonNegativeInteger(const QJsonValue &value)
{
    const std::optional<qint64> integer = gatewayInteger(value);
    if (!integer || *integer < 0)
        return std::nullopt;
    return integer;
}

std::optional<qint64> gatewayPositiveInteger(const QJsonValue &value)
{
    const std::optional<qint64> integer = gatewayInteger(value);
    if (!integer || *integer < 1)
        return std::nullopt;
    return integer;
}

bool containsNonPrintableASCII(QStringView text)
{
    // A UTF-16 unit outside 32...126 is a scalar outside it too.
    for (const QChar unit : text) {
        if (unit.unicode() < 32 || unit.unicode() > 126)
            return true;
    }
    return false;
}

} // namespace quorell
