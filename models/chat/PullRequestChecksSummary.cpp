/*
 * Reads a pull request's check results with two degrees of strictness: name and status of a check
 * are required, while the summary's fields are read tolerantly and fall back to defaults one by
 * one.
 */
#include "models/chat/PullRequestChecksSummary.h"

#include "base/json/Reader.h"

namespace quorell {

QString PullRequestCheck::id() const
{
    // A check "build" with status "passed" gets "build:passed", so its id changes when its status
    // does.
    return name + QLatin1Char(':') + status;
}

PullRequestCheck PullRequestCheck::fromJson(const json::Reader &r)
{
    return PullRequestCheck{
        .name = r.required<QString>("name"),
        .status = r.required<QString>("status"),
        .url = r.optional<QString>("url"),
    };
}

PullRequestChecksSummary PullRequestChecksSummary::fromJson(const json::Reader &r)
{
    // A default instance supplies the fallbacks, so they stay defined in the struct alone.
    const PullRequestChecksSummary defaults;
    return PullRequestChecksSummary{
        .state = r.tolerant<QString>("state").value_or(defaults.state),
        .total = r.tolerant<qint64>("total").value_or(defaults.total),
        .passed = r.tolerant<qint64>("passed").value_or(defaults.passed),
        .failed = r.tolerant<qint64>("failed").value_or(defaults.failed),
        .running = r.tolerant<qint64>("running").value_or(defaults.running),
        .checks = r.tolerant<QList<PullRequestCheck>>("checks").value_or(defaults.checks),
    };
}

} // namespace quorell
