/*
 * Reads, writes and hashes the usage-limit records. A single window uses one field list for both
 * directions, while the pair of windows names its keys by hand.
 */
#include "models/workspace/ClaudeUsageLimits.h"

#include "base/json/DescribedRecord.h"
#include "models/workspace/ClaudeUsageLimitsFields.h"
#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "models/common/ValueHash.h"

namespace quorell {

ClaudeLimitWindow ClaudeLimitWindow::fromJson(const json::Reader &r)
{
    return json::readFields<ClaudeLimitWindow>(r);
}
QJsonObject ClaudeLimitWindow::toJson() const
{
    return json::writeFields(*this);
}

size_t qHash(const ClaudeLimitWindow &window, size_t seed)
{
    // Takes in the same fields that the defaulted operator== compares.
    return hashing::hashFields(seed, window.utilization, window.resetsAt);
}

// Written by hand: a window that does not read is absent.
ClaudeUsageLimits ClaudeUsageLimits::fromJson(const json::Reader &r)
{
    return ClaudeUsageLimits{
        .fiveHour = r.tolerant<ClaudeLimitWindow>("five_hour"),
        .sevenDay = r.tolerant<ClaudeLimitWindow>("seven_day"),
    };
}

QJsonObject ClaudeUsageLimits::toJson() const
{
    json::Writer w;
    // These keys must match the ones fromJson reads, since no shared field list ties the two
    // together.
    w.whenPresent("five_hour", fiveHour);
    w.whenPresent("seven_day", sevenDay);
    return w.object();
}

size_t qHash(const ClaudeUsageLimits &limits, size_t seed)
{
    return hashing::hashFields(seed, limits.fiveHour, limits.sevenDay);
}

} // namespace quorell
