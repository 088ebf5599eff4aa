// The bodies of the task endpoints on the wire: what is left out, the one
// body that writes null to clear, and the pin review's reply.

#include "models/tasks/TaskRequests.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <QtCore/QTimeZone>

using namespace quorell;
using namespace quorell::test;

namespace {

// Chosen to need both conversions on writing: 00:00:00.750 at five hours behind UTC is
// 05:00:00.750Z on the same day, and the bodies below expect 05:00:00Z. The fraction is cut off,
// not rounded up to the next second.
const QDateTime nextMidnight(QDate(2025, 3, 8), QTime(0, 0, 0, 750), QTimeZone(-5 * 3600));

} // namespace

// Unset members are left out of the body, so the backend can tell an untouched value from a
// changed one. TaskDueChange is the exception: both its keys are always written, with null
// standing for a cleared value.
TEST(TaskRequests, WriteOnlyWhatIsSet)
{
    const std::optional<TaskDueDate> seventh = TaskDueDate::fromText(u8("2025-03-07"));
    // Among the due changes, a time without a date is written as two nulls, because a time alone
    // has no day to belong to. In the pin reviews the list of ids is written even when empty,
    // while the two dates appear only where they are set.
    const std::pair<QJsonObject, QByteArray> cases[] = {
        {NewTask{.title = u8("Call bank"), .wyrleId = u8("w1")}.toJson(), R"({"title":"Call bank","wyrle_id":"w1"})"},
        {TaskChange{.status = u8("open")}.toJson(), R"({"status":"open"})"},
        {TaskChange{.stage = TaskStage::inProgress,
             .threadId = u8("th1"),
             .handoffTurnId = u8("turn1"),
             .leadAgentId = u8("a1"),
             .title = u8("New")}
                .toJson(),
            R"({"stage":"in_progress","thread_id":"th1","handoff_turn_id":"turn1","lead_agent_id":"a1","title":"New"})"},
        {TaskDueChange{}.toJson(), R"({"due_date":null,"due_time":null})"},
        {TaskDueChange{.dueDate = seventh}.toJson(), R"({"due_date":"2025-03-07","due_time":null})"},
        {TaskDueChange{.dueDate = seventh, .dueTime = u8("09:05")}.toJson(),
            R"({"due_date":"2025-03-07","due_time":"09:05"})"},
        {TaskDueChange{.dueTime = u8("09:05")}.toJson(), R"({"due_date":null,"due_time":null})"},
        // Dates go out in UTC with whole seconds.
        {TaskPinRequest{.period = TaskPinPeriod::week, .expiresAt = nextMidnight}.toJson(),
            R"({"period":"week","expires_at":"2025-03-08T05:00:00Z"})"},
        {TaskReminderRequest{.timeZone = u8("America/New_York")}.toJson(), R"({"time_zone":"America/New_York"})"},
        {TaskReminderRequest{.preset = TaskReminderPreset::atDue, .at = nextMidnight, .timeZone = u8("UTC")}.toJson(),
            R"({"preset":"at_due","at":"2025-03-08T05:00:00Z","time_zone":"UTC"})"},
        {GatherTasks{}.toJson(), "{}"},
        {GatherTasks{.wyrleId = u8("w1")}.toJson(), R"({"wyrle_id":"w1"})"},
        {TaskPinReviewRequest{.action = TaskPinReviewAction::clear, .offeredThrough = nextMidnight}.toJson(),
            R"({"action":"clear","task_ids":[],"offered_through":"2025-03-08T05:00:00Z"})"},
        {TaskPinReviewRequest{.action = TaskPinReviewAction::keep,
             .taskIds = {u8("t1"), u8("t2")},
             .expiresAt = nextMidnight}
                .toJson(),
            R"({"action":"keep","task_ids":["t1","t2"],"expires_at":"2025-03-08T05:00:00Z"})"},
    };
    // The expected text is turned into an object before comparing, so the order of the keys and
    // the spacing in the table do not matter.
    for (const auto &[written, expected] : cases)
        EXPECT_EQ(written, object(expected)) << expected.constData();
}

// The reply must hold a list made up of strings. A missing member is not read as "nothing
// affected"; it throws, as do null, a bare string and a list holding a number.
TEST(TaskRequests, APinReviewReplyNeedsItsIds)
{
    EXPECT_EQ(json::decode<TaskPinReviewResponse>(R"({"affected_task_ids":["t1"]})").affectedTaskIds,
        QStringList{u8("t1")});
    for (const QByteArray &body : {QByteArray("{}"), QByteArray(R"({"affected_task_ids":null})"),
             QByteArray(R"({"affected_task_ids":"t1"})"), QByteArray(R"({"affected_task_ids":[1]})")})
        EXPECT_THROW(json::decode<TaskPinReviewResponse>(body), json::JSONError) << body.constData();
}
