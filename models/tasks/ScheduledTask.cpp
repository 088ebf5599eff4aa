#include "models/tasks/ScheduledTask.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "models/common/ValueHash.h"

namespace quorell {

ScheduledTaskLastRun ScheduledTaskLastRun::fromJson(const json::Reader &r)
{
    return ScheduledTaskLastRun{
        .status = r.required<QString>("status"),
        .time = r.required<QString>("time"),
        .messageId = r.optional<QString>("message_id"),
        .threadId = r.optional<QString>("thread_id"),
    };
}

QJsonObject ScheduledTaskLastRun::toJson() const
{
    json::Writer w;
    w.always("status", status);
    w.always("time", time);
    w.whenPresent("message_id", messageId);
    w.whenPresent("thread_id", threadId);
    return w.object();
}

size_t qHash(const ScheduledTaskLastRun &run, size_t seed)
{
    return hashing::hashFields(seed, run.status, run.time, run.messageId, run.threadId);
}

ScheduledTask ScheduledTask::fromJson(const json::Reader &r)
{
    return ScheduledTask{
        .id = r.required<QString>("id"),
        .title = r.required<QString>("title"),
        .prompt = r.required<QString>("prompt"),
        .scheduleType = r.required<QString>("schedule_type"),
        .timeOfDay = r.required<QString>("time_of_day"),
        .timezone = r.required<QString>("timezone"),
        .daysOfWeek = r.optional<QList<qint64>>("days_of_week"),
        .nextFireAt = r.required<QString>("next_fire_at"),
        .threadId = r.optional<QString>("thread_id"),
        .agentRoleId = r.optional<QString>("agent_role_id"),
        .isActive = r.required<bool>("is_active"),
        .createdAt = r.required<QString>("created_at"),
        .updatedAt = r.required<QString>("updated_at"),
        .lastFiredAt = r.optional<QString>("last_fired_at"),
        .lastRun = r.optional<ScheduledTaskLastRun>("last_run"),
        .automationStatus = r.optional<QString>("automation_status"),
        .automationExpiresAt = r.optional<QString>("automation_expires_at"),
        .wyrleId = r.optional<QString>("wyrle_id"),
    };
}

QJsonObject ScheduledTask::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("title", title);
    w.always("prompt", prompt);
    w.always("schedule_type", scheduleType);
    w.always("time_of_day", timeOfDay);
    w.always("timezone", timezone);
    w.whenPresent("days_of_week", daysOfWeek);
    w.always("next_fire_at", nextFireAt);
    w.whenPresent("thread_id", threadId);
    w.whenPresent("agent_role_id", agentRoleId);
    w.always("is_active", isActive);
    w.always("created_at", createdAt);
    w.always("updated_at", updatedAt);
    w.whenPresent("last_fired_at", lastFiredAt);
    w.whenPresent("last_run", lastRun);
    w.whenPresent("automation_status", automationStatus);
    w.whenPresent("automation_expires_at", automationExpiresAt);
    w.whenPresent("wyrle_id", wyrleId);
    return w.object();
}

size_t qHash(const ScheduledTask &t, size_t seed)
{
    return hashing::hashFields(seed, t.id, t.title, t.prompt, t.scheduleType, t.timeOfDay, t.timezone,
                               t.daysOfWeek, t.nextFireAt, t.threadId, t.agentRoleId, t.isActive, t.createdAt,
                               t.updatedAt, t.lastFiredAt, t.lastRun, t.automationStatus,
                               t.automationExpiresAt, t.wyrleId);
}

} // namespace quorell
