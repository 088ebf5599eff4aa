/*
 * Builds the JSON bodies of the task requests and reads the pin review's reply. Each toJson fills
 * its own json::Writer and returns the object, using always for keys the body must carry and
 * whenPresent for optional ones.
 */
#include "models/tasks/TaskRequests.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"

namespace quorell {

QJsonObject NewTask::toJson() const
{
    json::Writer w;
    w.always("title", title);
    w.always("wyrle_id", wyrleId);
    return w.object();
}

QJsonObject TaskChange::toJson() const
{
    json::Writer w;
    // With only status set to "done", the body holds that single key.
    w.whenPresent("status", status);
    w.whenPresent("stage", stage);
    w.whenPresent("thread_id", threadId);
    w.whenPresent("handoff_turn_id", handoffTurnId);
    w.whenPresent("lead_agent_id", leadAgentId);
    w.whenPresent("title", title);
    return w.object();
}

QJsonObject TaskDueChange::toJson() const
{
    // The one body that writes null: the server clears what it is sent as null.
    const QJsonValue cleared(QJsonValue::Null);
    json::Writer w;
    w.always("due_date", dueDate ? json::write(*dueDate) : cleared);
    // A time without a day is dropped: dueTime "09:30" and no dueDate write null for both keys,
    // while a day without a time writes null for due_time alone.
    w.always("due_time", dueDate && dueTime ? QJsonValue(*dueTime) : cleared);
    return w.object();
}

QJsonObject TaskPinRequest::toJson() const
{
    json::Writer w;
    w.always("period", period);
    w.always("expires_at", expiresAt);
    return w.object();
}

QJsonObject TaskReminderRequest::toJson() const
{
    json::Writer w;
    // preset and at are written independently of each other, so choosing between them is left to
    // the caller.
    w.whenPresent("preset", preset);
    w.whenPresent("at", at);
    w.always("time_zone", timeZone);
    return w.object();
}

QJsonObject GatherTasks::toJson() const
{
    json::Writer w;
    w.whenPresent("wyrle_id", wyrleId);
    return w.object();
}

QJsonObject TaskPinReviewRequest::toJson() const
{
    json::Writer w;
    w.always("action", action);
    w.always("task_ids", taskIds);
    w.whenPresent("expires_at", expiresAt);
    w.whenPresent("offered_through", offeredThrough);
    return w.object();
}

TaskPinReviewResponse TaskPinReviewResponse::fromJson(const json::Reader &r)
{
    return TaskPinReviewResponse{.affectedTaskIds = r.required<QStringList>("affected_task_ids")};
}

} // namespace quorell
