#pragma once

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

namespace quorell {

// A task not yet created: edited in the review sheet, then sent to the task
// endpoints. Identified by id.
struct CreateTaskDraft
{
    QUuid id{};
    QString title{};
    std::optional<QString> body{};

    bool operator==(const CreateTaskDraft &) const = default;
};

} // namespace quorell
