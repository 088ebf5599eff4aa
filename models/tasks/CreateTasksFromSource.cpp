#include "models/tasks/CreateTasksFromSource.h"

#include "base/json/Reader.h"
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
    return CreateTasksFromSourceResponse{
        .tasks = r.required<QList<SurfaceArtifact>>("tasks"),
        .createdCount = r.required<qint64>("created_count"),
        .existingCount = r.required<qint64>("existing_count"),
    };
}

QJsonObject CreateTasksFromSourceResponse::toJson() const
{
    json::Writer w;
    w.always("tasks", tasks);
    w.always("created_count", createdCount);
    w.always("existing_count", existingCount);
    return w.object();
}

QString CreateTasksFromSourceResponse::summaryText(qint64 createdCount, qint64 existingCount)
{
    if (createdCount >= 1)
        return QStringLiteral("Created %1 %2").arg(createdCount).arg(createdCount == 1 ? QStringLiteral("task") : QStringLiteral("tasks"));
    if (existingCount < 1)
        return QStringLiteral("No tasks created");
    return existingCount == 1 ? QStringLiteral("Task already exists") : QStringLiteral("Tasks already exist");
}

} // namespace quorell
