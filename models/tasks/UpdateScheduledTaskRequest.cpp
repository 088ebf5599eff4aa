/*
 * Builds the body of an automation change from the fields that are set.
 */
#include "models/tasks/UpdateScheduledTaskRequest.h"

#include "base/json/Writer.h"

namespace quorell {

QJsonObject UpdateScheduledTaskRequest::toJson() const
{
    json::Writer w;
    w.whenPresent("title", title);
    w.whenPresent("prompt", prompt);
    w.whenPresent("schedule_type", scheduleType);
    w.whenPresent("time_of_day", timeOfDay);
    w.whenPresent("timezone", timezone);
    w.whenPresent("days_of_week", daysOfWeek);
    // An optional holding false still counts as present, so switching off differs from leaving
    // unchanged.
    w.whenPresent("is_active", isActive);
    w.whenPresent("agent_role_id", agentRoleId);
    return w.object();
}

} // namespace quorell
