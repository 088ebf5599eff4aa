#pragma once

// The wire fields of the records of CreateTasksFromSource.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/tasks/CreateTasksFromSource.h"

namespace quorell {

inline auto CreateTasksFromSourceResponse::jsonFields()
{
    return json::fields(json::required("tasks", &CreateTasksFromSourceResponse::tasks),
        json::required("created_count", &CreateTasksFromSourceResponse::createdCount),
        json::required("existing_count", &CreateTasksFromSourceResponse::existingCount));
}

} // namespace quorell
