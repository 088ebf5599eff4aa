/*
 * Reads one automation run straight from its JSON keys and offers its time as an instant and a
 * hash over all its fields.
 */
#include "models/tasks/AutomationRun.h"

#include "base/json/Reader.h"
#include "base/time/Iso8601.h"
#include "models/common/ValueHash.h"

namespace quorell {

AutomationRun AutomationRun::fromJson(const json::Reader &r)
{
    return AutomationRun{
        .taskId = r.required<QString>("task_id"),
        .taskTitle = r.required<QString>("task_title"),
        .status = r.required<QString>("status"),
        .time = r.required<QString>("time"),
        .threadId = r.optional<QString>("thread_id"),
        .messageId = r.optional<QString>("message_id"),
        .skipReason = r.optional<QString>("skip_reason"),
    };
}

// The time is stored as received and parsed anew on each call, so a string that is no timestamp
// shows up here and not as a failed fromJson.
std::optional<QDateTime> AutomationRun::date() const
{
    return parseISO8601Timestamp(time);
}

size_t qHash(const AutomationRun &run, size_t seed)
{
    return hashing::hashFields(seed, run.taskId, run.taskTitle, run.status, run.time, run.threadId, run.messageId,
        run.skipReason);
}

} // namespace quorell
