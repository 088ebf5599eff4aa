#pragma once

#include <QtCore/QString>

#include <optional>

class QDateTime;
class QLocale;
class QTimeZone;

namespace quorell {

struct ScheduledTask;

// Short local labels of an automation's timestamps: abbreviated weekday,
// day, abbreviated month, hour and minute, ordered and punctuated as the
// locale writes dates, with no year, seconds or zone name. Pure: the time,
// the zone and the locale are the caller's (the screens pass their clock's
// and the device's own).

// The label of the task's next run as of now (ScheduledTask::nextRun), none
// when it has none: its "next_fire_at" is not an internet date-time with a
// zone, or passed with nothing on the schedule to follow it.
std::optional<QString> automationNextRunLabel(const ScheduledTask &task, const QDateTime &now, const QTimeZone &zone,
    const QLocale &locale);

// The label of any other automation timestamp (a grant's expiry); none when
// the text does not parse.
std::optional<QString> formattedAutomationDate(QStringView iso8601, const QTimeZone &zone, const QLocale &locale);

} // namespace quorell
