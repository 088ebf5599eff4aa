#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include <optional>

// Helpers of the OpenClaw gateway protocol, shared by the client and the
// decoding of frame content.
namespace quorell {

// The object as compact JSON text of at most byteLimit UTF-8 bytes; throws
// OpenClawGatewayRPCError invalidFrame otherwise.
QString encodeGatewayFrame(const QJsonObject &object, qint64 byteLimit);

// The protocol's number rule: a JSON number (never a Boolean or a string of
// digits) that is whole and within the signed 64-bit range, so 7 and 7.0
// pass and 7.5 does not; at least 0, or at least 1.
std::optional<qint64> gatewayNonNegativeInteger(const QJsonValue &value);
std::optional<qint64> gatewayPositiveInteger(const QJsonValue &value);

// A Unicode scalar below 32 or above 126 in text; false for the empty text.
bool containsNonPrintableASCII(QStringView text);

} // namespace quorell
