#pragma once

#include "models/activity/ActivityResponse.h"
#include "models/tasks/AutomationRun.h"
#include "models/workspace/Thread.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <variant>

namespace quorell {

// One entry of the overview's "While you were away": an unread agent reply or
// a run of one of the wyrle's automations.
struct WyrleOverviewAwayEntry
{
    // In the order the overview tells them apart.
    enum class RunKind { ran, running, failed, renew, skipped };

    struct Run
    {
        AutomationRun run;
        RunKind kind = RunKind::ran;
        // The run's output is still an unread agent reply.
        bool isUnread = false;
        bool operator==(const Run &) const = default;
    };

    std::variant<ActivityAgentReply, Run> value;
    // "reply-" or "run-" and the thread or task id; a second run of one task
    // gets "#2" after it, and so on, so the rows stay apart.
    QString id;

    const ActivityAgentReply *reply() const { return std::get_if<ActivityAgentReply>(&value); }
    const Run *run() const { return std::get_if<Run>(&value); }
    // None when the time is missing or does not parse.
    std::optional<QDateTime> date() const;

    bool operator==(const WyrleOverviewAwayEntry &) const = default;
};

WyrleOverviewAwayEntry::RunKind awayRunKind(const AutomationRun &run);

// The unread replies of the wyrle (already narrowed to it, in the store's
// order) that arrived strictly after the last visit on one of the listed
// threads. None without a last visit; a reply without a readable time is
// older than any visit.
QList<ActivityAgentReply> awayRepliesSince(const QList<ActivityAgentReply> &replies,
    const std::optional<QDateTime> &lastVisit, const QList<Thread> &listedThreads);

// The replies and the runs as one list, newest first: a reply that a run
// wrote (its last message is the run's message) is told by the run alone,
// which is then unread. Equal or missing dates keep replies before runs,
// each in its own order.
QList<WyrleOverviewAwayEntry> awayEntries(const QList<ActivityAgentReply> &replies, const QList<AutomationRun> &runs);

} // namespace quorell
