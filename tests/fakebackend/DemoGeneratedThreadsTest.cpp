/*
 * Checks the threads and messages that seedGeneratedThreads adds to a seeded DemoStore. The two
 * fixture classes pick the amounts in SetUp and their tests read the result back through HTTP
 * calls, while the plain test builds its own stores and needs no backend. Repeatability is tested
 * by seeding a second store with the same options and comparing whole JSON values, so an id, date
 * or order that changed from one seeding to the next would fail.
 */
#include "tests/fakebackend/DemoBackendFixture.h"
#include "tools/fakebackend/Fixtures.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/GeneratedThreads.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>

#include <gtest/gtest.h>

#include <algorithm>

namespace quorell::fake {
namespace {

// Shared by SetUp and by the second store below: the two can only compare equal when both are
// seeded with the same count.
constexpr int kGenerated = 300;

class DemoGeneratedThreadsTest : public DemoBackendFixture
{
protected:
    void SetUp() override { serveSignedIn(std::chrono::milliseconds(150), {.count = kGenerated}); }

    // A body that is not valid JSON gives a null document, whose array() and object() are empty,
    // so a failed call shows up as a size mismatch in the test.
    QJsonDocument callJson(const QString &path) { return QJsonDocument::fromJson(call("GET", path).body); }
};

// A large first wyrle for measuring: the generated threads follow its seeded
// ones, older than any of them, with ids of their own, and another store
// makes the very same threads; the other wyrle keeps its seed.
TEST_F(DemoGeneratedThreadsTest, FillTheFirstWyrleAfterItsSeedTheSameEveryRun)
{
    // The ids and the expected count come from the seed fixture, so the test follows along when
    // threads are added to it.
    const QJsonArray seededWyrles = fixture(QStringLiteral("demo/wyrles.json")).array();
    ASSERT_EQ(seededWyrles.size(), 2);
    const QString personal = seededWyrles[0][QStringLiteral("id")].toString();
    const QString studio = seededWyrles[1][QStringLiteral("id")].toString();
    const int seededInPersonal = seededWyrles[0][QStringLiteral("thread_count")].toInt();

    const QJsonArray threads =
        callJson(QStringLiteral("/api/v1/wyrles/") + personal + QStringLiteral("/threads")).array();
    ASSERT_EQ(threads.size(), seededInPersonal + kGenerated);
    // Relies on the seeded threads coming first: with 4 of them, indexes 0 to 3 settle the minimum
    // and index 4 is the first one compared with it. The dates are compared as text, which follows
    // time only while they share one format and zone.
    QString oldestSeeded;
    QSet<QString> ids;
    for (qsizetype i = 0; i < threads.size(); ++i) {
        const QJsonObject thread = threads[i].toObject();
        ids.insert(thread[QStringLiteral("id")].toString());
        EXPECT_EQ(thread[QStringLiteral("wyrle_id")].toString(), personal);
        EXPECT_FALSE(thread[QStringLiteral("title")].toString().isEmpty());
        const QString createdAt = thread[QStringLiteral("created_at")].toString();
        if (i < seededInPersonal)
            oldestSeeded = oldestSeeded.isEmpty() ? createdAt : std::min(oldestSeeded, createdAt);
        else
            EXPECT_LT(createdAt, oldestSeeded) << i;
    }
    // The set drops duplicates, so equal sizes mean that no id occurs twice.
    EXPECT_EQ(ids.size(), threads.size());

    demo::DemoStore again = demo::DemoStore::seeded();
    demo::seedGeneratedThreads(again, {.count = kGenerated});
    EXPECT_EQ(again.threads(personal), threads);

    const QJsonArray wyrles = callJson(QStringLiteral("/api/v1/wyrles")).array();
    ASSERT_EQ(wyrles.size(), 2);
    // The count must have grown with the generated threads, from the seed's own number to that
    // number plus 300.
    EXPECT_EQ(wyrles[0][QStringLiteral("thread_count")].toInt(), threads.size());
    const QJsonObject bootstrap = callJson(QStringLiteral("/api/v1/auth/workspace-bootstrap")).object();
    const QJsonObject byWyrle = bootstrap[QStringLiteral("threads_by_wyrle_id")].toObject();
    EXPECT_EQ(byWyrle[personal].toArray(), threads);
    // The recent threads stay the ten newest, however many there are.
    const QJsonArray recent = bootstrap[QStringLiteral("recent_threads")].toArray();
    EXPECT_EQ(recent.size(), 10);
    EXPECT_FALSE(recent.contains(threads[seededInPersonal]));
    const QJsonArray studioThreads = byWyrle[studio].toArray();
    EXPECT_EQ(wyrles[1][QStringLiteral("thread_count")].toInt(), studioThreads.size());
    // ids still holds each id of the first wyrle, seeded or generated, so no thread may appear
    // under both.
    for (const QJsonValue &thread : studioThreads)
        EXPECT_FALSE(ids.contains(thread[QStringLiteral("id")].toString()));
}

// Long threads for measuring: each generated thread holds its messages, the
// person's and the agent's in turn, oldest first, each recorded by its
// event, and is counted and dated by them; another store makes the same.
TEST(DemoGeneratedThreads, HoldTheirMessagesWithTheirEventsTheSameEveryRun)
{
    // With 5 messages the roles run user, assistant, user, assistant, user, so a thread may end on
    // the person's turn.
    constexpr int kMessages = 5;
    demo::DemoStore store = demo::DemoStore::seeded();
    demo::seedGeneratedThreads(store, {.count = 2, .messagesEach = kMessages});
    const QString personal = store.wyrles().first()[QStringLiteral("id")].toString();
    const QJsonArray threads = store.threads(personal);
    // Generated threads are appended after the seeded ones, so with a count of 2 they are the last
    // two elements.
    const QJsonObject newest = threads.last().toObject();
    const QJsonObject older = threads[threads.size() - 2].toObject();
    // Kept outside the loop so that ids must differ across both threads, not just within one: 2
    // times 5 gives 10.
    QSet<QString> messageIds;
    for (const QJsonObject &thread : {older, newest}) {
        const QString threadId = thread[QStringLiteral("id")].toString();
        const QJsonArray messages = store.messages(threadId);
        const QJsonArray events = store.threadEvents(threadId);
        // Both sizes are settled before the loop below pairs events[i] with messages[i], as an
        // index past the end of either array would yield only an undefined value.
        ASSERT_EQ(messages.size(), kMessages);
        ASSERT_EQ(events.size(), kMessages);
        EXPECT_EQ(thread[QStringLiteral("message_count")].toInt(), kMessages);
        EXPECT_EQ(thread[QStringLiteral("last_message_at")], messages.last()[QStringLiteral("created_at")]);
        for (qsizetype i = 0; i < messages.size(); ++i) {
            const QJsonValue message = messages[i];
            messageIds.insert(message[QStringLiteral("id")].toString());
            EXPECT_EQ(message[QStringLiteral("role")].toString(),
                i % 2 == 0 ? QStringLiteral("user") : QStringLiteral("assistant"))
                << i;
            EXPECT_FALSE(message[QStringLiteral("content")].toString().isEmpty()) << i;
            if (i > 0)
                EXPECT_LT(messages[i - 1][QStringLiteral("created_at")].toString(),
                    message[QStringLiteral("created_at")].toString())
                    << i;
            EXPECT_EQ(events[i][QStringLiteral("event_type")].toString(), QStringLiteral("message.created")) << i;
            EXPECT_EQ(events[i][QStringLiteral("message_id")], message[QStringLiteral("id")]) << i;
        }
    }
    EXPECT_EQ(messageIds.size(), 2 * kMessages);

    demo::DemoStore again = demo::DemoStore::seeded();
    demo::seedGeneratedThreads(again, {.count = 2, .messagesEach = kMessages});
    EXPECT_EQ(again.threads(personal), threads);
    // The id comes from the first store and is looked up in the second, which works only because
    // both stores give the thread the same id.
    EXPECT_EQ(again.messages(newest[QStringLiteral("id")].toString()),
        store.messages(newest[QStringLiteral("id")].toString()));
}

class DemoLongThreadTest : public DemoBackendFixture
{
protected:
    // 30 messages are more than the 20 the bootstrap carries, yet fewer than the limit of 100
    // requested below, so one call fetches the whole thread to compare with.
    void SetUp() override { serveSignedIn(std::chrono::milliseconds(150), {.count = 1, .messagesEach = 30}); }
};

// A long thread's messages come into the bootstrap as its newest page alone,
// the rest by the page and its whole event log after a cursor.
TEST_F(DemoLongThreadTest, ComesIntoTheBootstrapWithItsNewestPageAlone)
{
    const QString personal = fixture(QStringLiteral("demo/wyrles.json"))[0][QStringLiteral("id")].toString();
    const QJsonArray threads = QJsonDocument::fromJson(
        call("GET", QStringLiteral("/api/v1/wyrles/") + personal + QStringLiteral("/threads")).body)
                                   .array();
    // The single generated thread stands after all the seeded ones, hence the last element.
    const QString threadId = threads.last()[QStringLiteral("id")].toString();
    const QString path = QStringLiteral("/api/v1/threads/") + threadId;
    const QJsonArray all =
        QJsonDocument::fromJson(call("GET", path + QStringLiteral("/messages?limit=100")).body).array();
    ASSERT_EQ(all.size(), 30);

    const QJsonObject bootstrap =
        QJsonDocument::fromJson(call("GET", QStringLiteral("/api/v1/auth/workspace-bootstrap")).body).object();
    const QJsonArray seeded = bootstrap[QStringLiteral("messages_by_thread_id")][threadId].toArray();
    ASSERT_EQ(seeded.size(), 20);
    // Both lists run oldest first, so the newest 20 of 30 start at index 30 - 20 = 10 and end at
    // the same last message.
    EXPECT_EQ(seeded.first(), all[10]);
    EXPECT_EQ(seeded.last(), all.last());
    const QJsonObject events =
        QJsonDocument::fromJson(call("GET", path + QStringLiteral("/events?after_sequence=0")).body).object();
    // The log is not cut to the bootstrap's 20: a cursor of 0 brings back one event for each of
    // the 30 messages.
    EXPECT_EQ(events[QStringLiteral("events")].toArray().size(), 30);
}

} // namespace
} // namespace quorell::fake
