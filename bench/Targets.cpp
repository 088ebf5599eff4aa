/*
 * Collects the targets and compared counters that benchmark files declare as namespace-scope
 * objects, and hands them to whoever checks or prints a run. The builder functions only fill in a
 * Target; nothing is registered until a Targets object is constructed from them.
 */
#include "bench/Targets.h"

#include <set>
#include <utility>

namespace quorell::bench {

namespace {
// Built on first call, so a registering object in another source file can use it whatever order
// the files' statics are initialized in.
std::vector<Target> &targetRegistry()
{
    static std::vector<Target> targets;
    return targets;
}
std::set<std::pair<std::string, std::string>> &comparedCounterRegistry()
{
    static std::set<std::pair<std::string, std::string>> counters;
    return counters;
}
} // namespace

Target timeUnder(std::string subject, std::chrono::duration<double, std::milli> limit)
{
    // Any finer or coarser duration arrives converted to milliseconds: 500 microseconds gives a
    // limit of 0.5.
    return Target{.subject = std::move(subject), .reference = {}, .limit = limit.count(), .counter = {}};
}

Target atMostTimes(std::string subject, double ratio, std::string reference)
{
    // With a ratio of 2.3, a reference of 10 ms allows the subject 23 ms.
    return Target{.subject = std::move(subject), .reference = std::move(reference), .limit = ratio, .counter = {}};
}

Target counterAtMostTimes(std::string subject, std::string counter, double ratio, std::string reference)
{
    return Target{.subject = std::move(subject),
        .reference = std::move(reference),
        .limit = ratio,
        .counter = std::move(counter)};
}

Target counterSameAs(std::string subject, std::string counter, std::string reference)
{
    return Target{.subject = std::move(subject),
        .reference = std::move(reference),
        .limit = 1,
        .counter = std::move(counter),
        .same = true};
}

Target counterUnder(std::string subject, std::string counter, double limit)
{
    return Target{.subject = std::move(subject), .reference = {}, .limit = limit, .counter = std::move(counter)};
}

Target counterAtMostTimesOf(std::string subject, std::string counter, double ratio, std::string reference,
    std::string referenceCounter)
{
    return Target{.subject = std::move(subject),
        .reference = std::move(reference),
        .limit = ratio,
        .counter = std::move(counter),
        .referenceCounter = std::move(referenceCounter)};
}

Targets::Targets(std::initializer_list<Target> targets)
{
    // Appends, so targets from several files add up and repeats are kept.
    targetRegistry().insert(targetRegistry().end(), targets.begin(), targets.end());
}

const std::vector<Target> &registeredTargets()
{
    return targetRegistry();
}

ComparedCounters::ComparedCounters(std::string group, std::initializer_list<std::string> counters)
{
    // A set, so naming a pair twice changes nothing.
    for (const std::string &counter : counters)
        comparedCounterRegistry().emplace(group, counter);
}

bool isComparedCounter(const std::string &group, const std::string &counter)
{
    return comparedCounterRegistry().contains({group, counter});
}

} // namespace quorell::bench
