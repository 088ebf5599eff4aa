#include "bench/Targets.h"

namespace quorell::bench {

namespace {
std::vector<Target> &targetRegistry()
{
    static std::vector<Target> targets;
    return targets;
}
} // namespace

Target timeUnder(std::string subject, std::chrono::duration<double, std::milli> limit)
{
    return Target{.subject = std::move(subject), .reference = {}, .limit = limit.count()};
}

Target atMostTimes(std::string subject, double ratio, std::string reference)
{
    return Target{.subject = std::move(subject), .reference = std::move(reference), .limit = ratio};
}

Targets::Targets(std::initializer_list<Target> targets)
{
    targetRegistry().insert(targetRegistry().end(), targets.begin(), targets.end());
}

const std::vector<Target> &registeredTargets()
{
    return targetRegistry();
}

} // namespace quorell::bench
