#pragma once

#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include <optional>

// The number and text rules of the any-JSON values (AnyJSON), also used for
// the creation times in the timeline's local ids and the asset search keys.
namespace quorell::anyjson {

// The number as an integer when the JSON reader holds it as one (digits that
// fit in 64 bits; Qt also takes whole numbers such as 2.0 and 1e3 so).
std::optional<qint64> integerOf(const QJsonValue &number);
// Shortest text that reads back to the same double, always with a fraction
// ("1.0", "0.5"); exponent form below 1e-4 and from 1e16 on ("1e+16").
QString doubleText(double value);
// A JSON string literal: quotes and escapes.
QString quoted(const QString &text);

} // namespace quorell::anyjson
