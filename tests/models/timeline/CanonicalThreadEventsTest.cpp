// Canonical thread events: only the thread's own events, ordered by sequence
// then id, stable otherwise.

#include "models/timeline/CanonicalThreadEvents.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

ThreadsAPI::ThreadEvent canonicalEvent(qint64 id, const char *threadId, qint64 sequence, const char *eventId = "")
{
    ThreadsAPI::ThreadEvent event;
    event.id = id;
    event.threadId = QString::fromUtf8(threadId);
    event.serverSequence = sequence;
    event.eventId = QString::fromUtf8(eventId);
    return event;
}

QList<qint64> canonicalIds(const QList<ThreadsAPI::ThreadEvent> &events)
{
    QList<qint64> ids;
    for (const auto &event : events)
        ids.append(event.id);
    return ids;
}

} // namespace

TEST(CanonicalThreadEvents, KeepsOnlyTheThreadsEvents)
{
    const QList<ThreadsAPI::ThreadEvent> events = {
        canonicalEvent(1, "th", 1),
        canonicalEvent(2, " th\n", 2),
        canonicalEvent(3, "other", 3),
        canonicalEvent(4, "", 4),
        canonicalEvent(5, "  ", 5),
        canonicalEvent(6, "TH", 6),
    };
    EXPECT_EQ(canonicalIds(canonicalThreadEvents(QStringLiteral("\tth "), events)), (QList<qint64>{1, 2}));
    // Blank events belong to a blank thread id only.
    EXPECT_EQ(canonicalIds(canonicalThreadEvents(QStringLiteral(" "), events)), (QList<qint64>{4, 5}));
    EXPECT_EQ(canonicalIds(canonicalThreadEvents(QString(), events)), (QList<qint64>{4, 5}));
}

TEST(CanonicalThreadEvents, OrdersBySequenceThenIdAndKeepsTies)
{
    const QList<ThreadsAPI::ThreadEvent> events = {
        canonicalEvent(12, "th", 7),
        canonicalEvent(10, "th", 7),
        canonicalEvent(3, "th", 9, "first"),
        canonicalEvent(3, "th", 9, "second"),
        canonicalEvent(99, "th", 2),
    };
    const auto sorted = canonicalThreadEvents(QStringLiteral("th"), events);
    EXPECT_EQ(canonicalIds(sorted), (QList<qint64>{99, 10, 12, 3, 3}));
    EXPECT_EQ(sorted[3].eventId, QStringLiteral("first"));
    EXPECT_EQ(sorted[4].eventId, QStringLiteral("second"));
}

// The server's log of one thread is canonical as it comes: it is handed on
// itself, so that a long thread's events are held once; any event out of
// place or of another thread makes a list of its own.
TEST(CanonicalThreadEvents, AThreadsOwnOrderedLogIsHandedOnItself)
{
    const QList<ThreadsAPI::ThreadEvent> log = {canonicalEvent(1, "th", 1), canonicalEvent(2, "th", 2),
        canonicalEvent(4, "th", 2), canonicalEvent(3, "th", 5)};
    EXPECT_EQ(canonicalThreadEvents(QStringLiteral("th"), log).constData(), log.constData());

    QList<ThreadsAPI::ThreadEvent> outOfOrder = log;
    outOfOrder.swapItemsAt(1, 2);
    const auto sorted = canonicalThreadEvents(QStringLiteral("th"), outOfOrder);
    EXPECT_NE(sorted.constData(), outOfOrder.constData());
    EXPECT_EQ(canonicalIds(sorted), canonicalIds(log));
    QList<ThreadsAPI::ThreadEvent> mixed = log;
    mixed.append(canonicalEvent(9, "other", 9));
    EXPECT_EQ(canonicalIds(canonicalThreadEvents(QStringLiteral("th"), mixed)), canonicalIds(log));
}
