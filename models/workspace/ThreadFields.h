#pragma once

// The wire fields of the records of Thread.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/workspace/Thread.h"

namespace quorell {

inline auto ThreadStructuredPreview::jsonFields()
{
    return json::fields(json::required("task_open_count", &ThreadStructuredPreview::taskOpenCount),
        json::required("task_in_progress_count", &ThreadStructuredPreview::taskInProgressCount),
        json::required("task_done_count", &ThreadStructuredPreview::taskDoneCount),
        json::required("decision_open_count", &ThreadStructuredPreview::decisionOpenCount),
        json::required("decision_revisiting_count", &ThreadStructuredPreview::decisionRevisitingCount),
        json::required("decision_decided_count", &ThreadStructuredPreview::decisionDecidedCount));
}

inline auto ClaudeFolder::jsonFields()
{
    return json::fields(json::required("id", &ClaudeFolder::id), json::required("name", &ClaudeFolder::name));
}

inline auto ThreadClaude::jsonFields()
{
    return json::fields(json::required("provider_account_id", &ThreadClaude::providerAccountId),
        json::optional("model", &ThreadClaude::model), json::optional("effort", &ThreadClaude::effort),
        json::valueOr("permissions", &ThreadClaude::permissions, QStringLiteral("ask_first")),
        json::optional("folder", &ThreadClaude::folder));
}

inline auto ClaudeContext::jsonFields()
{
    return json::fields(json::required("used_tokens", &ClaudeContext::usedTokens),
        json::required("max_tokens", &ClaudeContext::maxTokens));
}

} // namespace quorell
