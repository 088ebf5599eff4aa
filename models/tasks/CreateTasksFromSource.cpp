/*
 * Builds the create-tasks request body key by key, while the reply is read and written through the
 * one field list of jsonFields(). The notice is worded from the two counts passed in, not from a
 * reply object.
 */
#include "models/tasks/CreateTasksFromSource.h"

#include "base/json/DescribedRecord.h"
#include "models/tasks/CreateTasksFromSourceFields.h"
#include "base/json/Writer.h"

namespace quorell {

QJsonObject CreateTasksFromSourceRequest::toJson() const
{
    json::Writer w;
    w.whenPresent("source_artifact_id", sourceArtifactId);
    w.whenPresent("source_message_id", sourceMessageId);
    w.always("tasks", tasks);
    return w.object();
}

CreateTasksFromSourceResponse CreateTasksFromSourceResponse::fromJson(const json::Reader &r)
{
    return json::readFields<CreateTasksFromSourceResponse>(r);
}

QJsonObject CreateTasksFromSourceResponse::toJson() const
{
    return json::writeFields(*this);
}

QString CreateTasksFromSourceResponse::summaryText(qint64 createdCount, qint64 existingCount)
{
    // New tasks take precedence: 2 created and 3 existing gives "Created 2 tasks", and the
    // existing ones go unmentioned.
    if (createdCount >= 1)
        return QStringLiteral("Created %1 %2")
            .arg(createdCount)
            .arg(createdCount == 1 ? QStringLiteral("task") : QStringLiteral("tasks"));
    if (existingCount < 1)
        return QStringLiteral("No tasks created");
    return existingCount == 1 ? QStringLiteral("Task already exists") : QStringLiteral("Tasks already exist");
}

} // namespace quorell
