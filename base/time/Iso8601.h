#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

// Internet date-times (RFC 3339) on the wire, read strictly: a zone is always
// required, digits are ASCII, "T" and "Z" are upper case, every field is range
// checked (leap years included; second 60 is refused), and the instant must
// lie in years 0001-9999 in UTC, so that every date read writes back. Results
// are in UTC (Qt::UTC) with millisecond precision: further fraction digits are
// dropped.
// Qt's ISODate is not used because it takes zone-less text as local time.
namespace quorell::iso8601 {

enum class Precision { wholeSeconds, milliseconds };

// Exactly YYYY-MM-DDTHH:MM:SS.f...(Z|±HH:MM), with one or more fraction digits.
std::optional<QDateTime> parseWithFractionalSeconds(QStringView text);
// Exactly YYYY-MM-DDTHH:MM:SS(Z|±HH:MM), no fraction.
std::optional<QDateTime> parseWithoutFractionalSeconds(QStringView text);
// The first form, else the second.
std::optional<QDateTime> parse(QStringView text);

// A valid date whose UTC form has a four-digit year (0001-9999).
bool isWritable(const QDateTime &value);

// 2026-12-16T19:13:19Z or 2026-12-16T19:13:19.123Z, converted to UTC first.
// A date that is not writable gives an empty text; JSON writers leave such a
// field out.
QString format(const QDateTime &value, Precision precision = Precision::wholeSeconds);

} // namespace quorell::iso8601

namespace quorell {

// Absent text gives absent; otherwise iso8601::parse, absent when it fails. No
// trimming: surrounding blanks do not parse.
std::optional<QDateTime> parseISO8601Timestamp(const std::optional<QString> &text);

} // namespace quorell
