/*
 * Reads and writes token counts through their shared field table and hashes them.
 */
#include "models/chat/TokenUsage.h"

#include "base/json/DescribedRecord.h"
#include "models/chat/TokenUsageFields.h"
#include "models/common/ValueHash.h"

namespace quorell {

TokenUsage TokenUsage::fromJson(const json::Reader &r)
{
    return json::readFields<TokenUsage>(r);
}
QJsonObject TokenUsage::toJson() const
{
    return json::writeFields(*this);
}

// Equal records must hash alike, so equality has to compare each count used here.
size_t qHash(const TokenUsage &usage, size_t seed)
{
    return hashing::hashFields(seed, usage.promptTokens, usage.completionTokens, usage.totalTokens);
}

} // namespace quorell
