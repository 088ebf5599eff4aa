/*
 * Answers what a row needs to know about a thread id by asking the source callbacks in a fixed
 * order and stopping at the first hit. knownThread and firstReply do the searching; the wyrle and
 * title lookups build on them, and placeholderThread takes its title from the same chain. Results
 * are returned as copies and nothing is kept between calls. The callbacks are called without a
 * check, so each must be set before a lookup reaches it.
 */
#include "viewmodels/activity/ActivityThreadLookup.h"

#include <utility>

namespace quorell {

namespace {

std::optional<Thread> activityLookupFind(const QList<Thread> &threads, const QString &threadId)
{
    for (const Thread &thread : threads) {
        if (thread.id == threadId)
            return thread;
    }
    return std::nullopt;
}

} // namespace

ActivityThreadLookup::ActivityThreadLookup(Sources sources)
    : m_sources(std::move(sources))
{
}

std::optional<Thread> ActivityThreadLookup::knownThread(const QString &threadId) const
{
    if (std::optional<Thread> turn = m_sources.turnThread(threadId))
        return turn;
    if (std::optional<Thread> recent = activityLookupFind(m_sources.recentThreads(), threadId))
        return recent;
    for (const Wyrle &wyrle : m_sources.wyrles()) {
        if (std::optional<Thread> cached = activityLookupFind(m_sources.wyrleThreads(wyrle.id), threadId))
            return cached;
    }
    return std::nullopt;
}

std::optional<ActivityAgentReply> ActivityThreadLookup::firstReply(const QString &threadId) const
{
    for (const ActivityAgentReply &reply : m_sources.unreadReplies()) {
        if (reply.threadId == threadId)
            return reply;
    }
    return std::nullopt;
}

std::optional<QString> ActivityThreadLookup::wyrleIdForThread(const QString &threadId) const
{
    // A known thread ends the search even when it has no wyrle; the reply's wyrle is then not
    // consulted.
    if (const std::optional<Thread> thread = knownThread(threadId))
        return thread->wyrleId;
    if (const std::optional<ActivityAgentReply> reply = firstReply(threadId))
        return reply->wyrleId;
    return std::nullopt;
}

QString ActivityThreadLookup::titleForThread(const QString &threadId) const
{
    // A stored proposal title wins as it is, without a test for emptiness.
    if (std::optional<QString> proposal = m_sources.proposalTitle(threadId))
        return *std::move(proposal);
    // An empty title counts as missing here: a known thread titled "" with an unread reply titled
    // "Plan" gives "Plan".
    if (const std::optional<Thread> thread = knownThread(threadId);
        thread && thread->title && !thread->title->isEmpty())
        return *thread->title;
    // A reply's title counts even when empty; later replies are not asked.
    if (const std::optional<ActivityAgentReply> reply = firstReply(threadId); reply && reply->title)
        return *reply->title;
    return QStringLiteral("Untitled");
}

std::optional<Wyrle> ActivityThreadLookup::wyrleWithId(const std::optional<QString> &wyrleId) const
{
    if (!wyrleId)
        return std::nullopt;
    for (const Wyrle &wyrle : m_sources.wyrles()) {
        if (wyrle.id == *wyrleId)
            return wyrle;
    }
    return std::nullopt;
}

Thread ActivityThreadLookup::placeholderThread(const QString &threadId, const std::optional<QString> &wyrleId,
    const QDateTime &now) const
{
    Thread thread;
    thread.id = threadId;
    thread.wyrleId = wyrleId;
    // The title is always set, because titleForThread ends in a fixed word when no source has one.
    thread.title = titleForThread(threadId);
    thread.createdAt = now;
    thread.surfaceType = QStringLiteral("discussion");
    return thread;
}

QString activityWyrleName(const std::optional<Wyrle> &wyrle)
{
    return wyrle ? wyrle->name : QStringLiteral("a wyrle");
}

} // namespace quorell
