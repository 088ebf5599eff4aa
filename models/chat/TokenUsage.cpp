#include "models/chat/TokenUsage.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "models/common/ValueHash.h"

namespace quorell {

TokenUsage TokenUsage::fromJson(const json::Reader &r)
{
    return TokenUsage{
        .promptTokens = r.optional<qint64>("prompt_tokens"),
        .completionTokens = r.optional<qint64>("completion_tokens"),
        .totalTokens = r.optional<qint64>("total_tokens"),
    };
}

QJsonObject TokenUsage::toJson() const
{
    json::Writer w;
    w.whenPresent("prompt_tokens", promptTokens);
    w.whenPresent("completion_tokens", completionTokens);
    w.whenPresent("total_tokens", totalTokens);
    return w.object();
}

size_t qHash(const TokenUsage &usage, size_t seed)
{
    return hashing::hashFields(seed, usage.promptTokens, usage.completionTokens, usage.totalTokens);
}

} // namespace quorell
