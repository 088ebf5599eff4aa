#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QTimeZone>

#include <optional>

namespace quorell {

struct TurnStateSnapshot;

// The sentence shown for a failed turn's code (matched lower-cased, not
// trimmed); none for an unknown code. now, zone and locale date the reset of a
// usage limit.
std::optional<QString> turnFailureMessage(const std::optional<QString> &code, const std::optional<QString> &resetAt,
    const QDateTime &now, const QTimeZone &zone = QTimeZone::systemTimeZone(), const QLocale &locale = QLocale());

// "at 5:00 PM" on the same calendar day as now, else "on Feb 3 at 5:00 PM";
// none when resetAt is absent or not a whole-second ISO 8601 time.
std::optional<QString> usageLimitResetPhrase(const std::optional<QString> &resetAt, const QDateTime &now,
    const QTimeZone &zone, const QLocale &locale);

// The failure sentence of a snapshot whose status is exactly "failed".
std::optional<QString> snapshotFailureMessage(const TurnStateSnapshot &snapshot, const QDateTime &now,
    const QTimeZone &zone = QTimeZone::systemTimeZone(), const QLocale &locale = QLocale());

} // namespace quorell
