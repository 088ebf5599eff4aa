#pragma once

#include "tests/support/TestText.h"

#include <QtCore/QJsonObject>

namespace quorell::test {

// A scheduled task as the backend answers it, with the given title.
inline QJsonObject scheduledTaskReply(const QString &title, const QString &id = u8("s1"))
{
    QJsonObject task =
        object(R"({"id":"s1","title":"Digest","prompt":"Sum up","schedule_type":"daily",)"
               R"("time_of_day":"09:30","timezone":"Europe/London","next_fire_at":"2026-01-02T09:30:00Z",)"
               R"("is_active":true,"created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z"})");
    task.insert(u8("id"), id);
    task.insert(u8("title"), title);
    return task;
}

// A task's detail: the task's fields with its automation, and no plan.
inline QJsonObject scheduledTaskDetailReply()
{
    QJsonObject detail = scheduledTaskReply(u8("Digest"));
    detail.insert(u8("automation"), object(R"({"status":"active"})"));
    return detail;
}

} // namespace quorell::test
