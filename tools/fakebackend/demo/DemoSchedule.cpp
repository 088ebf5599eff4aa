/*
 * Works out a scheduled task's next fire by trying each day from today on, in the task's own time
 * zone, until one fits.
 */
#include "tools/fakebackend/demo/DemoSchedule.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QList>
#include <QtCore/QTimeZone>

namespace quorell::fake::demo {

QJsonObject withNextFire(QJsonObject task, const QDateTime &now)
{
    const QString type = task[QStringLiteral("schedule_type")].toString();
    const bool weekly = type == QLatin1StringView("weekly");
    const QTime at = QTime::fromString(task[QStringLiteral("time_of_day")].toString(), QStringLiteral("HH:mm"));
    const QTimeZone zone(task[QStringLiteral("timezone")].toString().toUtf8());
    if ((!weekly && type != QLatin1StringView("daily")) || !at.isValid() || !zone.isValid())
        return task;
    // Qt's weekdays, 1 being Monday.
    QList<int> weekdays;
    // The task counts days from 0 and Qt from 1: day 2, a Wednesday, becomes 3.
    for (const QJsonValue day : task[QStringLiteral("days_of_week")].toArray())
        weekdays.append(day.toInt() + 1);
    if (weekdays.isEmpty())
        weekdays.append(Qt::Monday);
    const QDate today = now.toTimeZone(zone).date();
    // Eight days, today included: a weekly task for Monday at 09:00, asked about on Monday at
    // 10:00, finds its time only on today + 7.
    for (QDate day = today; day <= today.addDays(7); day = day.addDays(1)) {
        const QDateTime fire(day, at, zone);
        if (fire > now && (!weekly || weekdays.contains(day.dayOfWeek()))) {
            task.insert(QStringLiteral("next_fire_at"), fire.toUTC().toString(Qt::ISODate));
            break;
        }
    }
    return task;
}

} // namespace quorell::fake::demo
