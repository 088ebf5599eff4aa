#include "models/workspace/ClaudeUsageLimits.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "models/common/ValueHash.h"

namespace quorell {

ClaudeLimitWindow ClaudeLimitWindow::fromJson(const json::Reader &r)
{
    return ClaudeLimitWindow{
        .utilization = r.required<double>("utilization"),
        .resetsAt = r.required<QDateTime>("resets_at"),
    };
}

QJsonObject ClaudeLimitWindow::toJson() const
{
    json::Writer w;
    w.always("utilization", utilization);
    w.always("resets_at", resetsAt);
    return w.object();
}

size_t qHash(const ClaudeLimitWindow &window, size_t seed)
{
    return hashing::hashFields(seed, window.utilization, window.resetsAt);
}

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
    w.whenPresent("five_hour", fiveHour);
    w.whenPresent("seven_day", sevenDay);
    return w.object();
}

size_t qHash(const ClaudeUsageLimits &limits, size_t seed)
{
    return hashing::hashFields(seed, limits.fiveHour, limits.sevenDay);
}

} // namespace quorell
