/*
 * Checks how a thread, its title and its wyrle are found among several sources, and what stands in
 * when none has them. LookupWorld holds those sources as plain containers and hands
 * ActivityThreadLookup callbacks that read them. A test fills the world, asks it for a lookup and
 * compares the answers. The same id is often put in two sources with different titles, so the
 * title that comes back tells which source was used.
 */
#include "viewmodels/activity/ActivityThreadLookup.h"

#include <QtCore/QMap>

#include <gtest/gtest.h>

namespace quorell {
namespace {

Thread lookupThread(const QString &id, std::optional<QString> wyrleId, std::optional<QString> title)
{
    Thread thread;
    thread.id = id;
    thread.wyrleId = std::move(wyrleId);
    thread.title = std::move(title);
    return thread;
}

ActivityAgentReply lookupReply(const QString &threadId, std::optional<QString> wyrleId, std::optional<QString> title)
{
    ActivityAgentReply reply;
    reply.threadId = threadId;
    reply.wyrleId = std::move(wyrleId);
    reply.title = std::move(title);
    return reply;
}

Wyrle lookupWyrle(const QString &id, const QString &name)
{
    Wyrle wyrle;
    wyrle.id = id;
    wyrle.name = name;
    return wyrle;
}

// What the lookup reads, as plain lists the tests fill.
struct LookupWorld
{
    QMap<QString, Thread> turnThreads;
    QList<ActivityAgentReply> replies;
    QList<Wyrle> wyrles;
    QList<Thread> recent;
    QMap<QString, QList<Thread>> byWyrle;
    QMap<QString, QString> proposalTitles;

    // The callbacks capture this, so the world must outlive the lookup made from it. They read the
    // containers when called, not when the lookup is built. An unknown wyrle id gives an empty
    // thread list, since QMap::value returns a default.
    ActivityThreadLookup lookup() const
    {
        return ActivityThreadLookup({
            .turnThread = [this](const QString &id) -> std::optional<Thread> {
                // Without this check a missing id would come back as a default Thread, which the
                // lookup would take for a found one.
                if (!turnThreads.contains(id))
                    return std::nullopt;
                return turnThreads.value(id);
            },
            .unreadReplies = [this] { return replies; },
            .wyrles = [this] { return wyrles; },
            .recentThreads = [this] { return recent; },
            .wyrleThreads = [this](const QString &wyrleId) { return byWyrle.value(wyrleId); },
            .proposalTitle = [this](const QString &id) -> std::optional<QString> {
                // Keeps "no proposal" apart from a proposal whose title is empty, which value()
                // alone would merge.
                if (!proposalTitles.contains(id))
                    return std::nullopt;
                return proposalTitles.value(id);
            },
        });
    }
};

TEST(ActivityThreadLookup, FindsTurnThreadsFirstThenRecentThenEachWyrleInListOrder)
{
    LookupWorld world;
    // w2 is listed ahead of w1 on purpose. QMap sorts its keys, so walking the map would reach w1
    // first and return "From w1"; both wyrles hold t-cached so that the two orders give different
    // titles.
    world.wyrles = {lookupWyrle(u"w2"_qs, u"Second"_qs), lookupWyrle(u"w1"_qs, u"First"_qs)};
    world.byWyrle[u"w1"_qs] = {lookupThread(u"t-cached"_qs, u"w1"_qs, u"From w1"_qs)};
    world.byWyrle[u"w2"_qs] = {lookupThread(u"t-cached"_qs, u"w2"_qs, u"From w2"_qs)};
    world.recent = {lookupThread(u"t-turn"_qs, u"w1"_qs, u"Recent"_qs), lookupThread(u"t-recent"_qs, {}, u"R"_qs)};
    world.turnThreads[u"t-turn"_qs] = lookupThread(u"t-turn"_qs, u"w2"_qs, u"Turn's"_qs);
    const ActivityThreadLookup lookup = world.lookup();

    EXPECT_EQ(lookup.knownThread(u"t-turn"_qs)->title, u"Turn's"_qs);
    EXPECT_EQ(lookup.knownThread(u"t-recent"_qs)->title, u"R"_qs);
    // Wyrles are walked in the list's order, not the map's.
    EXPECT_EQ(lookup.knownThread(u"t-cached"_qs)->title, u"From w2"_qs);
    EXPECT_FALSE(lookup.knownThread(u"nowhere"_qs));
}

// Title and wyrle fall back by different rules. A title comes from the proposal first, then from
// the known thread if not empty, then from the first reply, then "Untitled". A wyrle comes from
// the known thread as soon as there is one, even if it has none, and from the reply otherwise.
TEST(ActivityThreadLookup, WyrleAndTitleFallBackToTheFirstUnreadReply)
{
    LookupWorld world;
    world.recent = {lookupThread(u"known"_qs, std::nullopt, u""_qs)};
    // The reply for "known" names w9, which must not show up as its wyrle, although its title is
    // used. The second "reply-only" entry carries other values, so reading past the first would be
    // noticed.
    world.replies = {lookupReply(u"known"_qs, u"w9"_qs, u"Reply title"_qs),
        lookupReply(u"reply-only"_qs, u"w1"_qs, u""_qs), lookupReply(u"reply-only"_qs, u"w2"_qs, u"Later"_qs),
        lookupReply(u"untitled-reply"_qs, {}, std::nullopt)};
    world.proposalTitles[u"proposed"_qs] = u"Proposal wins"_qs;
    world.recent.append(lookupThread(u"proposed"_qs, u"w1"_qs, u"Own title"_qs));
    const ActivityThreadLookup lookup = world.lookup();

    // A known thread's wyrle counts even when it has none.
    EXPECT_EQ(lookup.wyrleIdForThread(u"known"_qs), std::nullopt);
    // Its empty title gives way to the reply's.
    EXPECT_EQ(lookup.titleForThread(u"known"_qs), u"Reply title"_qs);
    // Only the first reply of a thread is read, and its empty title is kept.
    EXPECT_EQ(lookup.wyrleIdForThread(u"reply-only"_qs), u"w1"_qs);
    // An empty title and an absent one differ here: the reply's "" is returned as it is, while the
    // reply with no title at all gives "Untitled".
    EXPECT_EQ(lookup.titleForThread(u"reply-only"_qs), u""_qs);
    EXPECT_EQ(lookup.titleForThread(u"untitled-reply"_qs), u"Untitled"_qs);
    EXPECT_EQ(lookup.titleForThread(u"proposed"_qs), u"Proposal wins"_qs);
    EXPECT_EQ(lookup.titleForThread(u"unknown"_qs), u"Untitled"_qs);
    EXPECT_EQ(lookup.wyrleIdForThread(u"unknown"_qs), std::nullopt);
}

TEST(ActivityThreadLookup, FindsWyrlesByIdAndNamesTheMissingOne)
{
    LookupWorld world;
    world.wyrles = {lookupWyrle(u"w1"_qs, u"Garden"_qs)};
    const ActivityThreadLookup lookup = world.lookup();
    EXPECT_EQ(lookup.wyrleWithId(u"w1"_qs)->name, u"Garden"_qs);
    EXPECT_FALSE(lookup.wyrleWithId(u"w2"_qs));
    // An absent id finds nothing, so callers can pass a thread's optional wyrle id straight in.
    EXPECT_FALSE(lookup.wyrleWithId(std::nullopt));
    EXPECT_EQ(activityWyrleName(lookup.wyrleWithId(u"w1"_qs)), u"Garden"_qs);
    EXPECT_EQ(activityWyrleName(std::nullopt), u"a wyrle"_qs);
}

TEST(ActivityThreadLookup, PlaceholderIsAnEmptyDiscussionWithTheLookedUpTitle)
{
    LookupWorld world;
    // The reply names w1 while the call passes w7. The placeholder takes its title from the lookup
    // but its wyrle from the argument.
    world.replies = {lookupReply(u"t1"_qs, u"w1"_qs, u"From the reply"_qs)};
    const QDateTime now(QDate(2025, 3, 12), QTime(9, 30), Qt::UTC);
    const Thread placeholder = world.lookup().placeholderThread(u"t1"_qs, u"w7"_qs, now);

    // The whole Thread is compared, so fields not set here must keep their defaults in the
    // placeholder. A new field filled by placeholderThread has to be added here as well.
    Thread expected;
    expected.id = u"t1"_qs;
    expected.wyrleId = u"w7"_qs;
    expected.title = u"From the reply"_qs;
    expected.createdAt = now;
    expected.surfaceType = u"discussion"_qs;
    EXPECT_EQ(placeholder, expected);
    // With no wyrle passed, none is filled in.
    EXPECT_EQ(world.lookup().placeholderThread(u"t2"_qs, std::nullopt, now).wyrleId, std::nullopt);
}

} // namespace
} // namespace quorell
