#pragma once

// The wire fields of the records of AgentTask.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/chat/AgentTask.h"

namespace quorell {

inline auto AgentTask::jsonFields()
{
    return json::fields(json::required("id", &AgentTask::id), json::required("title", &AgentTask::title),
        json::required("completed", &AgentTask::completed));
}

} // namespace quorell
