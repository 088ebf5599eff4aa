// The automation record: required keys fail it, optional ones are left out
// when absent, and it writes back what it read.

#include "models/tasks/ScheduledTask.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>

using namespace quorell;

namespace {

// The schedule type is kept as sent, whatever the word. The fraction in updated_at must survive
// too, since the record is compared with this text after writing.
const QByteArray minimalTaskJson =
    R"({"id":"s1","title":"Digest","prompt":"Sum up","schedule_type":"fortnightly","time_of_day":"09:30",)"
    R"("timezone":"Europe/London","next_fire_at":"2026-01-02T09:30:00Z","is_active":true,)"
    R"("created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00.5Z"})";

} // namespace

TEST(ScheduledTask, ReadsAndWritesBack)
{
    const auto minimal = json::decode<ScheduledTask>(minimalTaskJson);
    EXPECT_EQ(minimal.scheduleType, QLatin1String("fortnightly"));
    EXPECT_EQ(minimal.daysOfWeek, std::nullopt);
    EXPECT_EQ(minimal.lastRun, std::nullopt);
    // Comparing documents ignores key order but not extra keys, so an absent optional written as
    // null would fail here.
    EXPECT_EQ(QJsonDocument(minimal.toJson()), QJsonDocument::fromJson(minimalTaskJson));

    QByteArray full = minimalTaskJson;
    // Removes the closing brace so that the optional keys join the same object; the appended text
    // brings its own.
    full.chop(1);
    full += R"(,"days_of_week":[0,6],"thread_id":"t1","agent_role_id":"r1","last_fired_at":"x",)"
            R"("last_run":{"status":"ok","time":"y","message_id":"m1"},"automation_status":"revoked",)"
            R"("automation_expires_at":"z","wyrle_id":"w1"})";
    const auto task = json::decode<ScheduledTask>(full);
    EXPECT_EQ(task.daysOfWeek, (QList<qint64>{0, 6}));
    ASSERT_TRUE(task.lastRun);
    EXPECT_EQ(task.lastRun->messageId, QLatin1String("m1"));
    // The outer object has a thread_id, "t1", and last_run has none, so this shows that the nested
    // record reads only its own keys.
    EXPECT_EQ(task.lastRun->threadId, std::nullopt);
    EXPECT_EQ(task.wyrleId, QLatin1String("w1"));
    EXPECT_EQ(json::read<ScheduledTask>(task.toJson(), json::Location::root()), task);
    EXPECT_NE(task, minimal);
    // The copy read back is equal, so its hash must be equal too, with every optional key filled.
    EXPECT_EQ(qHash(task), qHash(json::read<ScheduledTask>(task.toJson(), json::Location::root())));
}

TEST(ScheduledTask, AMissingOrMistypedKeyFailsIt)
{
    // The edits are plain text replacements: a pattern that no longer matches minimalTaskJson
    // leaves a readable body, and its case fails. In the last two, optional keys are present but
    // malformed (a run without time or message_id, a day given as a word), which fails the record
    // although leaving them out would not.
    const QByteArray cases[] = {
        QByteArray(minimalTaskJson).replace(R"("is_active":true,)", ""),
        QByteArray(minimalTaskJson).replace(R"("is_active":true)", R"("is_active":null)"),
        QByteArray(minimalTaskJson).replace(R"("title":"Digest")", R"("title":3)"),
        QByteArray(minimalTaskJson).replace(R"("id":"s1")", R"("id":"s1","last_run":{"status":"ok"})"),
        QByteArray(minimalTaskJson).replace(R"("id":"s1")", R"("id":"s1","days_of_week":["mon"])"),
    };
    for (const QByteArray &body : cases)
        EXPECT_THROW(json::decode<ScheduledTask>(body), json::JSONError) << body.constData();
}

TEST(ScheduledTask, EqualityReachesIntoTheLastRun)
{
    auto task = json::decode<ScheduledTask>(minimalTaskJson);
    task.lastRun = ScheduledTaskLastRun{.status = test::u8("ok"), .time = test::u8("t"), .messageId = test::u8("m1")};
    // A copy taken before the change, so the message id is the one difference left to both
    // equality and hash.
    auto other = task;
    EXPECT_EQ(task, other);
    other.lastRun->messageId = test::u8("m2");
    EXPECT_NE(task, other);
    EXPECT_NE(qHash(task), qHash(other));
}
