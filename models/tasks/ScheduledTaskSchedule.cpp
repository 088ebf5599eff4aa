// The schedule line of an automation: its next occurrences found in the
// task's own zone, then read in the viewer's; and its next run as of now.

#include "models/tasks/ScheduledTask.h"

#include "base/time/Iso8601.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QTimeZone>

#include <algorithm>
#include <set>

namespace quorell {

namespace {

// An optional sign, then ASCII digits, within 64 bits.
std::optional<qint64> scheduleDecimalInteger(QStringView piece)
{
    // At most one sign is taken off, so "+-5" fails the digit check. That check also turns away
    // the surrounding white space that toLongLong would accept.
    const QStringView digits = piece.startsWith(u'+') || piece.startsWith(u'-') ? piece.sliced(1) : piece;
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const qint64 value = piece.toLongLong(&ok, 10);
    return ok ? std::optional(value) : std::nullopt;
}

struct ScheduleClock
{
    qint64 hour{0};
    qint64 minute{0};
};

// Takes the first two numbers as hour and minute and ignores later ones, so "08:30:15" gives 8 and
// 30, while "9" alone gives nullopt. Ranges are checked later, in nextWallClockMatch().
std::optional<ScheduleClock> scheduleClock(const QString &timeOfDay)
{
    QList<qint64> numbers;
    for (const QStringView piece : QStringView(timeOfDay).split(u':', Qt::SkipEmptyParts)) {
        if (const auto number = scheduleDecimalInteger(piece))
            numbers.append(*number);
    }
    if (numbers.size() < 2)
        return std::nullopt;
    return ScheduleClock{numbers[0], numbers[1]};
}

// Qt's weekday (1 is Monday) of a day index; 7 wraps to Monday and -1 is
// Sunday, as the server's arithmetic has it; lower values name no day.
std::optional<int> scheduleIsoWeekday(qint64 day)
{
    // The remainder is taken before the cast, so even a huge day index fits an int.
    if (day >= 0)
        return int(day % 7) + 1;
    if (day == -1)
        return 7;
    return std::nullopt;
}

// The first instant after `after` at a wall-clock time in a zone. A repeated
// hour gives the earlier of its two instants that is still ahead, so a next
// fire in the second one is found; a skipped one gives the end of the gap.
std::optional<QDateTime> resolveWallClock(QDate date, QTime time, const QTimeZone &zone, const QDateTime &after)
{
    // The wall-clock digits are held as if they were UTC, so subtracting a zone offset gives a
    // real instant. Offsets are shorter than a day, so a day either side covers each change that
    // can matter.
    const QDateTime wall(date, time, Qt::UTC);
    const QDateTime from = wall.addDays(-1);
    const QDateTime to = wall.addDays(1);
    QList<int> offsets{zone.offsetFromUtc(from)};
    const auto transitions = zone.transitions(from, to);
    for (const QTimeZone::OffsetData &transition : transitions)
        offsets.append(transition.offsetFromUtc);

    bool exists = false;
    std::optional<QDateTime> earliest;
    for (const int offset : offsets) {
        const QDateTime candidate = wall.addSecs(-offset);
        // A candidate counts only if the zone really uses that offset at that instant. When clocks
        // go back from 03:00 to 02:00 (offset 7200 to 3600), 02:30 passes twice, as 00:30 and
        // 01:30 UTC.
        if (zone.offsetFromUtc(candidate) != offset)
            continue;
        exists = true;
        if (candidate > after && (!earliest || candidate < *earliest))
            earliest = candidate;
    }
    // The time exists on this date, so an empty result means it has passed; it must not be taken
    // for a skipped time below.
    if (exists)
        return earliest;
    for (const QTimeZone::OffsetData &transition : transitions) {
        // Finds the change that jumps past the wall time. When clocks go from 02:00 to 03:00 at
        // 01:00 UTC, 02:30 is skipped; 01:00 UTC plus 7200 seconds reads 03:00, which is later, so
        // 01:00 UTC is the answer.
        if (transition.atUtc.addSecs(transition.offsetFromUtc) > wall)
            return transition.atUtc > after ? std::optional(transition.atUtc) : std::nullopt;
    }
    return std::nullopt;
}

// The first instant after `after` at hour:minute:00 in the zone, on the given
// weekday when one is given.
std::optional<QDateTime> nextWallClockMatch(const QDateTime &after, ScheduleClock clock, std::optional<int> isoWeekday,
    const QTimeZone &zone)
{
    // Refuses times such as "24:00" and keeps the casts to int below within range.
    if (clock.hour < 0 || clock.hour > 23 || clock.minute < 0 || clock.minute > 59)
        return std::nullopt;
    const QTime time(int(clock.hour), int(clock.minute));
    const QDate start = after.toTimeZone(zone).date();
    // A day before, for a wall time a change moves across midnight; eight
    // after, so every weekday is seen once more.
    for (QDate day = start.addDays(-1); day <= start.addDays(8); day = day.addDays(1)) {
        if (isoWeekday && day.dayOfWeek() != *isoWeekday)
            continue;
        // Days are tried in ascending order. One whose time is no longer ahead of `after` gives
        // nothing, and the search moves on.
        if (auto instant = resolveWallClock(day, time, zone, after))
            return instant;
    }
    return std::nullopt;
}

} // namespace

QList<qint64> ScheduledTask::normalizedDays() const
{
    if (!daysOfWeek || daysOfWeek->isEmpty())
        return {0};
    // The set sorts and removes repeats, so 3, 0, 3 becomes 0, 3. Days outside 0-6 stay in and are
    // dealt with by the callers.
    const std::set<qint64> unique(daysOfWeek->cbegin(), daysOfWeek->cend());
    return QList<qint64>(unique.cbegin(), unique.cend());
}

LocalScheduleSlot ScheduledTask::localSlot(const QDateTime &instant, const QTimeZone &zone)
{
    const QDateTime local = instant.toTimeZone(zone);
    const QDate date = local.date();
    const QTime time = local.time();
    // Qt counts weekdays from 1, so one is taken off. The result stays within 0-6, which
    // scheduleText() relies on when it indexes weekdayShortNames unchecked.
    return LocalScheduleSlot{
        .weekday = date.isValid() ? date.dayOfWeek() - 1 : 0,
        .time = QString::asprintf("%02d:%02d", time.isValid() ? time.hour() : 0, time.isValid() ? time.minute() : 0),
    };
}

std::optional<QList<LocalScheduleSlot>> ScheduledTask::localOccurrences(const QTimeZone &viewerZone) const
{
    const auto clock = scheduleClock(timeOfDay);
    if (!clock)
        return std::nullopt;
    const QTimeZone taskZone(timezone.toUtf8());
    if (!taskZone.isValid() || !viewerZone.isValid())
        return std::nullopt;
    const auto nextFire = parseISO8601Timestamp(nextFireAt);
    if (!nextFire)
        return std::nullopt;

    // From a second before, so the next fire itself is found when it matches.
    const QDateTime after = nextFire->addSecs(-1);
    QList<QDateTime> instants;
    if (scheduleType == QLatin1StringView("weekly")) {
        for (const qint64 day : normalizedDays()) {
            const auto weekday = scheduleIsoWeekday(day);
            // A day index below -1 is passed over, and the remaining days still give their
            // occurrences.
            if (!weekday)
                continue;
            if (const auto instant = nextWallClockMatch(after, *clock, weekday, taskZone))
                instants.append(*instant);
        }
    } else if (scheduleType == QLatin1StringView("once")) {
        // A single run is shown at its next fire itself; the time of day had to parse but is not
        // used.
        instants.append(*nextFire);
    } else if (const auto instant = nextWallClockMatch(after, *clock, std::nullopt, taskZone)) {
        // Daily tasks and types not known here both end up with one occurrence, on any weekday.
        instants.append(*instant);
    }
    if (instants.isEmpty())
        return std::nullopt;

    // Orders by instant, not by stored day: with the next fire on a Thursday, Thursday comes
    // before Monday.
    std::sort(instants.begin(), instants.end());
    QList<LocalScheduleSlot> occurrences;
    for (const QDateTime &instant : std::as_const(instants))
        occurrences.append(localSlot(instant, viewerZone));
    return occurrences;
}

std::optional<QDateTime> ScheduledTask::nextRun(const QDateTime &now) const
{
    const auto nextFire = parseISO8601Timestamp(nextFireAt);
    // An unreadable next fire is passed on as nullopt, and one exactly at now still counts as
    // ahead.
    if (!nextFire || *nextFire >= now)
        return nextFire;
    const bool weekly = scheduleType == QLatin1StringView("weekly");
    if (!weekly && scheduleType != QLatin1StringView("daily"))
        return std::nullopt;
    const auto clock = scheduleClock(timeOfDay);
    const QTimeZone taskZone(timezone.toUtf8());
    if (!clock || !taskZone.isValid())
        return std::nullopt;
    if (!weekly)
        return nextWallClockMatch(now, *clock, std::nullopt, taskZone);
    std::optional<QDateTime> earliest;
    for (const qint64 day : normalizedDays()) {
        const auto weekday = scheduleIsoWeekday(day);
        const auto instant = weekday ? nextWallClockMatch(now, *clock, weekday, taskZone) : std::nullopt;
        // Each day gives its own next instant after now, and the soonest wins; the order of the
        // days does not matter.
        if (instant && (!earliest || *instant < *earliest))
            earliest = instant;
    }
    return earliest;
}

QString ScheduledTask::composeScheduleText(const QString &time, const QList<qint64> &days) const
{
    if (scheduleType == QLatin1StringView("once"))
        return QStringLiteral("Once at ") + time;
    if (scheduleType == QLatin1StringView("daily"))
        return QStringLiteral("Daily at ") + time;
    if (scheduleType == QLatin1StringView("weekly")) {
        QStringList names;
        for (const qint64 day : days)
            names.append(day >= 0 && day < qint64(weekdayShortNames.size()) ? weekdayShortNames[size_t(day)].toString()
                                                                            : QStringLiteral("?"));
        return QStringLiteral("Weekly on ") + names.join(QStringLiteral(", ")) + QStringLiteral(" at ") + time;
    }
    // A type not known here is shown as the server sent it, in front of the time.
    return scheduleType + QStringLiteral(" at ") + time;
}

QString ScheduledTask::scheduleText(const QTimeZone &viewerZone) const
{
    const auto occurrences = localOccurrences(viewerZone);
    // The time shown here is in the task's own zone, so the days must be the stored ones too, not
    // converted ones.
    if (!occurrences)
        return composeScheduleText(timeOfDay + u' ' + timezone, normalizedDays());

    std::set<QString> times;
    for (const LocalScheduleSlot &slot : *occurrences)
        times.insert(slot.time);
    // Times differ when a clock change in one zone falls between occurrences. Mon and Thu at
    // 09:00, seen from UTC while the task's offset goes from 3600 to 7200 on the Sunday, give Thu
    // 08:00 and then Mon 07:00, so each day needs its own time.
    if (scheduleType == QLatin1StringView("weekly") && times.size() > 1) {
        QList<LocalScheduleSlot> byDay = *occurrences;
        std::stable_sort(byDay.begin(), byDay.end(),
            [](const LocalScheduleSlot &a, const LocalScheduleSlot &b) { return a.weekday < b.weekday; });
        QStringList parts;
        for (const LocalScheduleSlot &slot : std::as_const(byDay))
            parts.append(weekdayShortNames[size_t(slot.weekday)].toString() + QStringLiteral(" at ") + slot.time);
        return QStringLiteral("Weekly on ") + parts.join(QStringLiteral(", "));
    }

    // Days come from the converted slots, since the zone can shift them: Monday 01:00 at UTC+1 is
    // Sunday 19:00 at UTC-5.
    std::set<qint64> days;
    for (const LocalScheduleSlot &slot : *occurrences)
        days.insert(slot.weekday);
    // first() has an element to return, because localOccurrences() gives nullopt rather than an
    // empty list.
    return composeScheduleText(occurrences->first().time, QList<qint64>(days.cbegin(), days.cend()));
}

} // namespace quorell
