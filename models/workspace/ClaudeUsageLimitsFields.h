#pragma once

// The wire fields of the records of ClaudeUsageLimits.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/workspace/ClaudeUsageLimits.h"

namespace quorell {

inline auto ClaudeLimitWindow::jsonFields()
{
    return json::fields(json::required("utilization", &ClaudeLimitWindow::utilization),
        json::required("resets_at", &ClaudeLimitWindow::resetsAt));
}

} // namespace quorell
