#pragma once

#include <chrono>
#include <initializer_list>
#include <string>
#include <vector>

namespace quorell::bench {

// What a benchmark must hold, checked at the end of a run against the times
// measured in that run. subject and reference are run names as printed
// ("Sidebar/keystroke/4000").
struct Target
{
    std::string subject;
    // Empty: limit is an absolute time in milliseconds. Otherwise limit is the
    // largest allowed ratio of subject's time to reference's.
    std::string reference;
    double limit = 0;
    // Set: the ratio is of this counter of the two runs ("rss_MiB"), not of
    // their times.
    std::string counter;
    // The counter must be the same in both runs.
    bool same = false;
    // Set: the counter is set against this counter of the reference, which
    // may be the subject itself (memory after a road against before it).
    std::string referenceCounter;
};

Target timeUnder(std::string subject, std::chrono::duration<double, std::milli> limit);
Target atMostTimes(std::string subject, double ratio, std::string reference);
Target counterAtMostTimes(std::string subject, std::string counter, double ratio, std::string reference);
Target counterSameAs(std::string subject, std::string counter, std::string reference);
// The counter under an absolute limit, in its own unit.
Target counterUnder(std::string subject, std::string counter, double limit);
Target counterAtMostTimesOf(std::string subject, std::string counter, double ratio, std::string reference,
    std::string referenceCounter);

// Registers a benchmark file's targets when the program starts, beside its
// BENCHMARK registrations:
//
//     const bench::Targets sidebarTargets{
//         bench::timeUnder("Sidebar/keystroke/4000", std::chrono::milliseconds(8)),
//         bench::atMostTimes("Sidebar/fill/4000", 2.3, "Sidebar/fill/2000"),
//     };
class Targets
{
public:
    Targets(std::initializer_list<Target> targets);
};

const std::vector<Target> &registeredTargets();

// Counters of a group whose ratio to the floor's the run prints beside the
// times' (rates and sizes of other groups mean nothing as ratios):
//
//     const bench::ComparedCounters wholeAppCounters{"WholeApp", {"rss_MiB"}};
class ComparedCounters
{
public:
    ComparedCounters(std::string group, std::initializer_list<std::string> counters);
};

// Whether the run prints the ratio of that counter in that group.
bool isComparedCounter(const std::string &group, const std::string &counter);

} // namespace quorell::bench
