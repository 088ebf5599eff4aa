/*
 * Pairs each JSON key of an automation and its last run with the member that holds it.
 * json::readFields and json::writeFields in ScheduledTask.cpp both work from these lists, so a key
 * is spelled once for both directions. The functions return auto, so their definitions must be
 * visible before any code that calls them.
 */
#pragma once

// The wire fields of the records of ScheduledTask.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/tasks/ScheduledTask.h"

namespace quorell {

inline auto ScheduledTaskLastRun::jsonFields()
{
    return json::fields(json::required("status", &ScheduledTaskLastRun::status),
        json::required("time", &ScheduledTaskLastRun::time),
        json::optional("message_id", &ScheduledTaskLastRun::messageId),
        json::optional("thread_id", &ScheduledTaskLastRun::threadId));
}

// Members of type std::optional are listed as optional, the rest as required. Times are plain text
// here: a next_fire_at that is no timestamp is only noticed when localOccurrences() or nextRun()
// parses it.
inline auto ScheduledTask::jsonFields()
{
    return json::fields(json::required("id", &ScheduledTask::id), json::required("title", &ScheduledTask::title),
        json::required("prompt", &ScheduledTask::prompt), json::required("schedule_type", &ScheduledTask::scheduleType),
        json::required("time_of_day", &ScheduledTask::timeOfDay), json::required("timezone", &ScheduledTask::timezone),
        json::optional("days_of_week", &ScheduledTask::daysOfWeek),
        json::required("next_fire_at", &ScheduledTask::nextFireAt),
        json::optional("thread_id", &ScheduledTask::threadId),
        json::optional("agent_role_id", &ScheduledTask::agentRoleId),
        json::required("is_active", &ScheduledTask::isActive), json::required("created_at", &ScheduledTask::createdAt),
        json::required("updated_at", &ScheduledTask::updatedAt),
        json::optional("last_fired_at", &ScheduledTask::lastFiredAt),
        json::optional("last_run", &ScheduledTask::lastRun),
        json::optional("automation_status", &ScheduledTask::automationStatus),
        json::optional("automation_expires_at", &ScheduledTask::automationExpiresAt),
        json::optional("wyrle_id", &ScheduledTask::wyrleId));
}

} // namespace quorell
