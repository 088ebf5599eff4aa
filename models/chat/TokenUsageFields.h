#pragma once

// The wire fields of the records of TokenUsage.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/chat/TokenUsage.h"

namespace quorell {

inline auto TokenUsage::jsonFields()
{
    return json::fields(json::optional("prompt_tokens", &TokenUsage::promptTokens),
        json::optional("completion_tokens", &TokenUsage::completionTokens),
        json::optional("total_tokens", &TokenUsage::totalTokens));
}

} // namespace quorell
