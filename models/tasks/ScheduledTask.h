#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include "models/tasks/LocalScheduleSlot.h"

#include <optional>

class QDateTime;
class QTimeZone;

namespace quorell {

namespace json {
class Reader;
}

// The last run of an automation. Times stay the text the server sent.
struct ScheduledTaskLastRun
{
    QString status{};
    QString time{};
    std::optional<QString> messageId{};
    std::optional<QString> threadId{};

    static auto jsonFields(); // ScheduledTaskFields.h
    static ScheduledTaskLastRun fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const ScheduledTaskLastRun &) const = default;
};

size_t qHash(const ScheduledTaskLastRun &run, size_t seed = 0);

// An automation: a prompt the backend runs for the user on a schedule.
// Identified by id; times stay the text the server sent, and schedule types
// and automation states beyond the known ones are kept as sent. The schedule
// line is computed afresh on every call (ScheduledTaskSchedule.cpp).
struct ScheduledTask
{
    QString id{};
    QString title{};
    QString prompt{};
    QString scheduleType{};
    QString timeOfDay{};
    QString timezone{};
    // 0 is Monday.
    std::optional<QList<qint64>> daysOfWeek{};
    QString nextFireAt{};
    std::optional<QString> threadId{};
    std::optional<QString> agentRoleId{};
    bool isActive{false};
    QString createdAt{};
    QString updatedAt{};
    std::optional<QString> lastFiredAt{};
    std::optional<ScheduledTaskLastRun> lastRun{};
    std::optional<QString> automationStatus{};
    std::optional<QString> automationExpiresAt{};
    std::optional<QString> wyrleId{};

    static auto jsonFields(); // ScheduledTaskFields.h
    static ScheduledTask fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    // The line shown under "Runs", in the viewer's zone: "Daily at 08:30",
    // "Weekly on Mon at 09:00, Thu at 08:00". When the stored schedule cannot
    // be converted it shows the stored time and zone ("Daily at 9 UTC").
    QString scheduleText(const QTimeZone &viewerZone) const;
    // The upcoming occurrences as the viewer sees them, ascending in time;
    // nullopt when the time of day, either zone or the next fire cannot be
    // read, or no occurrence is found.
    std::optional<QList<LocalScheduleSlot>> localOccurrences(const QTimeZone &viewerZone) const;
    // The next run as of now: the next fire while it is still ahead. A
    // passed one is a copy the server has since moved on from (a snapshot,
    // a reply kept for a while), so a daily or weekly task runs next at its
    // schedule's first occurrence after now, found in the task's own zone.
    // nullopt when the next fire cannot be read, or it passed and the task
    // runs once, has a type of its own or a schedule that cannot be read.
    std::optional<QDateTime> nextRun(const QDateTime &now) const;
    // The days without repeats, ascending; Monday alone when there are none.
    QList<qint64> normalizedDays() const;
    // The sentence for this task's type; a day outside 0-6 is named "?".
    QString composeScheduleText(const QString &time, const QList<qint64> &days) const;
    // The weekday and "HH:MM" of an instant in a zone.
    static LocalScheduleSlot localSlot(const QDateTime &instant, const QTimeZone &zone);

    bool operator==(const ScheduledTask &) const = default;
};

size_t qHash(const ScheduledTask &task, size_t seed = 0);

} // namespace quorell
