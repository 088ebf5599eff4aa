#pragma once

#include "models/activity/ActivityResponse.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

// What the Activity page's rows show of a thread they know only by id: the
// thread, its wyrle and its title, found in the activity model's turn
// threads, the workspace store's lists and the unread replies. Reads only
// main-thread state, afresh at every call.
class ActivityThreadLookup
{
public:
    struct Sources
    {
        // The activity model's thread of a turn, by thread id.
        std::function<std::optional<Thread>(const QString &threadId)> turnThread;
        // The loaded activity summary's unread agent replies; none before a load.
        std::function<QList<ActivityAgentReply>()> unreadReplies;
        std::function<QList<Wyrle>()> wyrles;
        std::function<QList<Thread>()> recentThreads;
        // The workspace store's cached threads of one wyrle.
        std::function<QList<Thread>(const QString &wyrleId)> wyrleThreads;
        // The shared proposals' title for a thread, when one is stored.
        std::function<std::optional<QString>(const QString &threadId)> proposalTitle;
    };

    explicit ActivityThreadLookup(Sources sources);

    // The turn's thread, else the first with the id among the recent threads
    // and then each wyrle's cached threads, wyrle by wyrle in list order.
    std::optional<Thread> knownThread(const QString &threadId) const;
    // The known thread's wyrle (which may be none), else the first unread
    // reply's of that thread.
    std::optional<QString> wyrleIdForThread(const QString &threadId) const;
    // The shared proposal's title, the known thread's non-empty title, the
    // first unread reply's title even when empty, else "Untitled".
    QString titleForThread(const QString &threadId) const;
    // The first listed wyrle with that id; none for none.
    std::optional<Wyrle> wyrleWithId(const std::optional<QString> &wyrleId) const;

    // What opens a thread nothing here knows: a discussion in the given wyrle
    // with the lookup's title, created now, every other field empty.
    Thread placeholderThread(const QString &threadId, const std::optional<QString> &wyrleId,
        const QDateTime &now) const;

private:
    std::optional<ActivityAgentReply> firstReply(const QString &threadId) const;

    Sources m_sources;
};

// The name a row shows for a wyrle: its own, else "a wyrle".
QString activityWyrleName(const std::optional<Wyrle> &wyrle);

} // namespace quorell
