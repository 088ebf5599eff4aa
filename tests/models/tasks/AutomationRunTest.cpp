// One run of an automation: its identity is its task, its date reads either
// ISO 8601 form or none.

#include "models/tasks/AutomationRun.h"

#include "base/json/Document.h"
#include "tests/support/FieldCheck.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using quorell::test::u8;

namespace {

// The three optional fields, thread_id, message_id and skip_reason, are all filled, so clearing or
// replacing one later is a real change.
const QByteArray runJson = R"({"task_id":"s1","task_title":"Digest","status":"skipped",)"
                           R"("time":"2026-01-02T09:30:00.250Z","thread_id":"t1","message_id":"m1",)"
                           R"("skip_reason":"grant_expired"})";

} // namespace

TEST(AutomationRun, ReadsWithOptionalFieldsAbsent)
{
    const auto run = json::decode<AutomationRun>(runJson);
    EXPECT_EQ(run.skipReason, u8("grant_expired"));
    // The time "x" is accepted because decoding keeps it as text; it is date() that interprets it.
    // A null thread_id reads like the missing message_id and skip_reason.
    const auto bare = json::decode<AutomationRun>(
        R"({"task_id":"s1","task_title":"Digest","status":"running","time":"x","thread_id":null})");
    EXPECT_EQ(bare.threadId, std::nullopt);
    EXPECT_EQ(bare.messageId, std::nullopt);
    EXPECT_EQ(bare.skipReason, std::nullopt);
    // The time may be unreadable but not missing.
    EXPECT_FALSE(test::reads<AutomationRun>(R"({"task_id":"s1","task_title":"Digest","status":"running"})"));
    // A numeric task_id is refused, not converted to text.
    EXPECT_FALSE(test::reads<AutomationRun>(R"({"task_id":1,"task_title":"Digest","status":"running","time":"x"})"));
}

TEST(AutomationRun, RunsOfOneTaskShareAnIdentityButNotEquality)
{
    using R = AutomationRun;
    const auto run = json::decode<R>(runJson);
    // Only the status of the copy changes, so the equal ids show that the status has no part in
    // the identity.
    R other = run;
    other.status = u8("failed");
    EXPECT_EQ(run.id(), other.id());
    test::FieldCheck(run)
        .field("taskId", &R::taskId, u8("s2"))
        .field("taskTitle", &R::taskTitle, u8("Other"))
        .field("status", &R::status, u8("failed"))
        .field("time", &R::time, u8("2026-01-02T09:30:00Z"))
        .field("threadId", &R::threadId, std::nullopt)
        .field("messageId", &R::messageId, u8("m2"))
        .field("skipReason", &R::skipReason, std::nullopt);
}

TEST(AutomationRun, DateReadsEitherFormOrNone)
{
    AutomationRun run = json::decode<AutomationRun>(runJson);
    EXPECT_EQ(run.date(), QDateTime(QDate(2026, 1, 2), QTime(9, 30, 0, 250), Qt::UTC));
    // 10:30 at one hour ahead of UTC is 09:30 UTC. QDateTime compares points in time, so this
    // holds whichever offset the result carries.
    run.time = u8("2026-01-02T10:30:00+01:00");
    EXPECT_EQ(run.date(), QDateTime(QDate(2026, 1, 2), QTime(9, 30), Qt::UTC));
    // The second text has a space where the T belongs, and the third has no zone, so it names no
    // definite moment. Neither is guessed at, and an empty time gives no date as well.
    for (const char *unreadable : {"yesterday", "2026-01-02 09:30:00Z", "2026-01-02T09:30:00", ""}) {
        run.time = u8(unreadable);
        EXPECT_EQ(run.date(), std::nullopt) << unreadable;
    }
}
