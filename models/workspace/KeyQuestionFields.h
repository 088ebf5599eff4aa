#pragma once

// The wire fields of the records of KeyQuestion.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/workspace/KeyQuestion.h"

namespace quorell {

inline auto KeyQuestion::jsonFields()
{
    return json::fields(json::required("id", &KeyQuestion::id), json::required("wyrle_id", &KeyQuestion::wyrleId),
        json::required("thread_id", &KeyQuestion::threadId), json::required("question", &KeyQuestion::question),
        json::required("choices", &KeyQuestion::choices), json::optional("context", &KeyQuestion::context),
        json::optional("via_key", &KeyQuestion::viaKey), json::optional("agent_name", &KeyQuestion::agentName));
}

} // namespace quorell
