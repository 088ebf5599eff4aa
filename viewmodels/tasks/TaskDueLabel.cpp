#include "viewmodels/tasks/TaskDueLabel.h"

#include "base/time/LocaleDateFormat.h"
#include "models/tasks/TaskItem.h"

#include <QtCore/QDate>
#include <QtCore/QStringList>
#include <QtCore/QTime>

namespace quorell {

namespace {

// The day of the month as the locale writes it before the month: "d." in
// German ("15.12.26"), plain "d" elsewhere; none where the month leads.
std::optional<QString> dueLabelLeadingDay(const QLocale &locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype day = format.indexOf(u'd');
    if (day < 0 || day > format.indexOf(u'M'))
        return std::nullopt;
    qsizetype end = day;
    while (end < format.size() && format[end] == u'd')
        ++end;
    return end < format.size() && format[end] == u'.' ? QStringLiteral("d.") : QStringLiteral("d");
}

// The day with its weekday and month in the locale's order: "Tue, Dec 15",
// "Di., 15. Dez.".
QString dueLabelWeekdayText(const QDate &day, const QLocale &locale)
{
    const std::optional<QString> leading = dueLabelLeadingDay(locale);
    return locale.toString(day,
        leading ? QStringLiteral("ddd, ") + *leading + QStringLiteral(" MMM") : QStringLiteral("ddd, MMM d"));
}

// The moment a clock change skipped over begins again: the first existing
// time after the gap.
QDateTime dueTimeAfterGap(const QDate &day, const QTimeZone &zone)
{
    const QTimeZone::OffsetData transition = zone.nextTransition(day.startOfDay(zone).addSecs(-1));
    return transition.atUtc.isValid() ? transition.atUtc.toTimeZone(zone) : QDateTime();
}

// A wall time that a clock turned back shows twice: the earlier of the two.
QDateTime firstOfRepeatedTime(const QDateTime &at, const QTimeZone &zone)
{
    const QTimeZone::OffsetData transition = zone.previousTransition(at.addSecs(1));
    if (!transition.atUtc.isValid())
        return at;
    const int turnedBack = zone.offsetFromUtc(transition.atUtc.addSecs(-1)) - transition.offsetFromUtc;
    if (turnedBack <= 0)
        return at;
    const QDateTime earlier = at.addSecs(-turnedBack);
    const QDateTime wall = earlier.toTimeZone(zone);
    const QDateTime shown = at.toTimeZone(zone);
    return wall.date() == shown.date() && wall.time() == shown.time() ? earlier : at;
}

} // namespace

std::optional<TaskDueLabel> dueLabel(const TaskItem &task, const QDateTime &now, const TaskCalendar &calendar,
    const QLocale &locale)
{
    if (!task.payload.dueDate)
        return std::nullopt;
    const QDateTime dueStart = task.payload.dueDate->date(calendar.zone);
    if (!dueStart.isValid())
        return std::nullopt;
    const QDate dueDay = dueStart.toTimeZone(calendar.zone).date();
    const QDate today = now.toTimeZone(calendar.zone).date();
    const bool overdue = !task.isDone() && dueDay < today;

    QString dayText;
    if (dueDay == today)
        dayText = QStringLiteral("today");
    else if (dueDay == today.addDays(1))
        dayText = QStringLiteral("tomorrow");
    else if (dueDay.year() == today.year())
        dayText = dueLabelWeekdayText(dueDay, locale);
    else
        dayText = abbreviatedTaskDate(dueDay, locale);

    QString timeText;
    if (const std::optional<QDateTime> at = dueTimeDate(task.payload.dueTime, dueStart, calendar))
        timeText =
            QStringLiteral(", ") + locale.toString(at->toTimeZone(calendar.zone).time(), shortTimeFormat(locale));

    const QString prefix = overdue ? QStringLiteral("Overdue · Due ") : QStringLiteral("Due ");
    return TaskDueLabel{.text = prefix + dayText + timeText, .isOverdue = overdue};
}

QString abbreviatedTaskDate(const QDate &day, const QLocale &locale)
{
    const std::optional<QString> leading = dueLabelLeadingDay(locale);
    return locale.toString(day, leading ? *leading + QStringLiteral(" MMM yyyy") : QStringLiteral("MMM d, yyyy"));
}

std::optional<QDateTime> dueTimeDate(const std::optional<QString> &dueTime, const QDateTime &day,
    const TaskCalendar &calendar)
{
    if (!dueTime)
        return std::nullopt;
    QList<int> numbers;
    for (const QString &piece : dueTime->split(u':', Qt::SkipEmptyParts)) {
        bool isNumber = false;
        const int number = piece.toInt(&isNumber, 10);
        if (isNumber)
            numbers.append(number);
    }
    if (numbers.size() != 2)
        return std::nullopt;
    const QTime time(numbers[0], numbers[1]);
    if (!time.isValid())
        return std::nullopt;
    const QDate date = day.toTimeZone(calendar.zone).date();
    const QDateTime at(date, time, calendar.zone);
    // Qt moves a time in a spring-forward gap by the gap's length; the day's
    // first existing time after it is what a due time there means.
    if (!at.isValid() || at.toTimeZone(calendar.zone).time() != time)
        return dueTimeAfterGap(date, calendar.zone);
    return firstOfRepeatedTime(at, calendar.zone);
}

} // namespace quorell
