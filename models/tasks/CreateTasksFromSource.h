#pragma once

#include "models/tasks/CreateTaskDraft.h"
#include "models/tasks/SurfaceArtifact.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// The body of a thread's create-tasks action: the reviewed drafts and what
// they were made from.
struct CreateTasksFromSourceRequest
{
    std::optional<QString> sourceArtifactId{};
    std::optional<QString> sourceMessageId{};
    QList<CreateTaskDraft> tasks{};

    QJsonObject toJson() const;

    bool operator==(const CreateTasksFromSourceRequest &) const = default;
};

// The reply: the tasks, and how many were new and how many existed already.
struct CreateTasksFromSourceResponse
{
    QList<SurfaceArtifact> tasks{};
    qint64 createdCount{0};
    qint64 existingCount{0};

    static auto jsonFields(); // CreateTasksFromSourceFields.h
    static CreateTasksFromSourceResponse fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    // The short notice shown after tasks were created.
    static QString summaryText(qint64 createdCount, qint64 existingCount);

    bool operator==(const CreateTasksFromSourceResponse &) const = default;
};

} // namespace quorell
