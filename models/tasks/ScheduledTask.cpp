/*
 * Reads, writes and hashes automations and their last run; the JSON side is driven by the
 * jsonFields() lists, so keys are not named here.
 */
#include "models/tasks/ScheduledTask.h"

#include "base/json/DescribedRecord.h"
#include "models/tasks/ScheduledTaskFields.h"
#include "models/common/ValueHash.h"

namespace quorell {

ScheduledTaskLastRun ScheduledTaskLastRun::fromJson(const json::Reader &r)
{
    return json::readFields<ScheduledTaskLastRun>(r);
}

QJsonObject ScheduledTaskLastRun::toJson() const
{
    return json::writeFields(*this);
}

size_t qHash(const ScheduledTaskLastRun &run, size_t seed)
{
    return hashing::hashFields(seed, run.status, run.time, run.messageId, run.threadId);
}

ScheduledTask ScheduledTask::fromJson(const json::Reader &r)
{
    return json::readFields<ScheduledTask>(r);
}
QJsonObject ScheduledTask::toJson() const
{
    return json::writeFields(*this);
}

size_t qHash(const ScheduledTask &t, size_t seed)
{
    // Lists the same members that the defaulted operator== compares. A new member joins the
    // comparison by itself but has to be added here by hand to count in the hash.
    return hashing::hashFields(seed, t.id, t.title, t.prompt, t.scheduleType, t.timeOfDay, t.timezone, t.daysOfWeek,
        t.nextFireAt, t.threadId, t.agentRoleId, t.isActive, t.createdAt, t.updatedAt, t.lastFiredAt, t.lastRun,
        t.automationStatus, t.automationExpiresAt, t.wyrleId);
}

} // namespace quorell
