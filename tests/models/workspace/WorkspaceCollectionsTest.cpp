// Recency sort and wyrle upserts.

#include "models/workspace/WorkspaceCollections.h"

#include "base/time/Iso8601.h"
#include "models/workspace/Thread.h"
#include "models/workspace/ThreadRules.h"
#include "models/workspace/Wyrle.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace quorell;
using test::u8;

namespace {

// The time must be a full HH:MM:SS, because the parse result is dereferenced without a fallback.
QDateTime collectionsDate(const char *time)
{
    return *iso8601::parse(u8("2026-03-01T") + u8(time) + u8("Z"));
}

// Without a last message the field stays absent, which is what makes the sort fall back to the
// creation date.
Thread collectionsThread(const char *id, const char *created, const char *lastMessage = nullptr)
{
    return Thread{.id = u8(id),
        .createdAt = collectionsDate(created),
        .lastMessageAt = lastMessage ? std::optional(collectionsDate(lastMessage)) : std::nullopt};
}

Wyrle collectionsWyrle(const char *id, const char *name)
{
    return Wyrle{.id = u8(id), .name = u8(name)};
}

QStringList threadIds(const QList<Thread> &threads)
{
    QStringList ids;
    for (const Thread &t : threads)
        ids.append(t.id);
    return ids;
}

QStringList wyrleNames(const QList<Wyrle> &wyrles)
{
    QStringList names;
    // Id and name are joined, as in "a:new", so one list comparison shows both the position of an
    // entry and which version of it survived.
    for (const Wyrle &w : wyrles)
        names.append(w.id + u8(":") + w.name);
    return names;
}

} // namespace

TEST(WorkspaceCollections, SortsByLastMessageElseCreationAndKeepsTiesInOrder)
{
    QList<Thread> threads{
        collectionsThread("old", "08:00:00"),
        collectionsThread("tieA", "09:00:00"),
        collectionsThread("messaged", "07:00:00", "11:00:00"), // an old thread with a late message
        collectionsThread("tieB", "08:30:00", "09:00:00"),     // same key as tieA: stays after it
        collectionsThread("new", "10:00:00"),
    };
    sortThreadsByRecency(threads);
    // The sort keys are 11:00 for messaged, 10:00 for new, 09:00 for both ties and 08:00 for old.
    EXPECT_EQ(threadIds(threads), (QStringList{u8("messaged"), u8("new"), u8("tieA"), u8("tieB"), u8("old")}));
}

// Many threads over few dates, so that ties and long cycles of moves occur;
// the expected order is a stable sort of the same list by the same rule.
TEST(WorkspaceCollections, SortsLongListsAsAStableSortWhetherSharedOrNotAndWithInvalidDates)
{
    QList<Thread> threads;
    for (int i = 0; i < 200; ++i) {
        // The remainders keep the hours valid, 10 to 22 for creation and 10 to 16 for messages.
        // Thread 1, for example, is created at 21:00:00 and has its last message at 14:30:00,
        // while every third thread, from 0 on, has no message.
        const QByteArray created = QByteArray::number(10 + (i * 37) % 13) + ":00:00";
        const QByteArray message = QByteArray::number(10 + (i * 11) % 7) + ":30:00";
        threads.append(collectionsThread(QByteArray("t" + QByteArray::number(i)).constData(), created.constData(),
            i % 3 ? message.constData() : nullptr));
    }
    QList<Thread> withInvalid = threads;
    // Thread 5 has a message, so its invalid creation date sits behind a valid one. Thread 150 had
    // none (150 % 3 is 0) and now holds a date that is present but invalid, which is not the same
    // as absent.
    withInvalid[5].createdAt = QDateTime();
    withInvalid[150].lastMessageAt = QDateTime();

    for (const QList<Thread> &input : {threads, withInvalid}) {
        QList<Thread> expected = input;
        std::stable_sort(expected.begin(), expected.end(), isMoreRecent);

        QList<Thread> own = input;
        // Copies of a QList share their data until one is changed, so detaching first gives the
        // sort a list that nobody else holds.
        own.detach();
        sortThreadsByRecency(own);
        EXPECT_EQ(threadIds(own), threadIds(expected));

        QList<Thread> shared = input;
        // The second copy keeps the data shared when the sort begins. The sort must then work on
        // its own copy, and the last check below shows that this one kept its order.
        const QList<Thread> other = shared;
        sortThreadsByRecency(shared);
        EXPECT_EQ(threadIds(shared), threadIds(expected));
        EXPECT_EQ(threadIds(other), threadIds(input));
    }
}

TEST(WorkspaceCollections, UpsertReplacesTheFirstOfAnIdInPlaceOrAppends)
{
    const QList<Wyrle> twice{collectionsWyrle("a", "1"), collectionsWyrle("b", "1"), collectionsWyrle("a", "2")};
    // Only the first "a" is replaced, in its old place; the later duplicate stays as it was.
    EXPECT_EQ(wyrleNames(upsertWyrle(collectionsWyrle("a", "new"), twice)),
        (QStringList{u8("a:new"), u8("b:1"), u8("a:2")}));
    EXPECT_EQ(wyrleNames(upsertWyrle(collectionsWyrle("c", "new"), {})), QStringList{u8("c:new")});

    // The existing list comes first here, whereas upsertWyrle takes the new item first. The known
    // "a" is updated in place, then "y" and "x" are appended in the order they arrive.
    EXPECT_EQ(wyrleNames(upsertWyrles({collectionsWyrle("a", "1")},
                  {collectionsWyrle("y", "1"), collectionsWyrle("x", "1"), collectionsWyrle("a", "2")})),
        (QStringList{u8("a:2"), u8("y:1"), u8("x:1")}));
}
