// The task record as the backend sends it: what is required, the gathered
// item read under the key its source names, pins, reminders and labels.

#include "models/tasks/TaskItem.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <QtCore/QTimeZone>

using namespace quorell;
using namespace quorell::test;

namespace {

// The least that decodes: drop any one of these three members, as the failing bodies further down
// do, and decoding throws.
const QByteArray minimalTaskItemJson = R"({"id":"t1","payload":{},"created_at":"2025-03-01T10:00:00Z"})";

// A task whose payload and further members are spliced in.
QByteArray taskItemJson(const QByteArray &payload, const QByteArray &more = {})
{
    // Both arguments are pasted in as raw JSON. The payload closes the fixed members and more
    // follows it directly, so more has to bring its own leading comma: "{}" with ,"title":7 ends
    // as "payload":{},"title":7}. With more left empty, the object closes right after the payload.
    return R"({"id":"t1","created_at":"2025-03-01T10:00:00Z","payload":)" + payload + more + "}";
}

// Later cases copy this text and replace exact pieces of it. A change of spelling or spacing here
// makes such a replace find nothing, which leaves a valid pin and a failing EXPECT_THROW.
const QByteArray pinJson =
    R"({"task_id":"t1","period":"week","expires_at":"2025-03-10T00:00:00Z","state":"review","updated_at":"2025-03-03T08:00:00.250Z"})";
// The preset and sent members are edited by exact text in the failing cases, so they have to stay
// spelled as they are here.
const QByteArray reminderJson =
    R"({"task_id":"t1","preset":"hour_before","remind_at":"2025-03-07T09:00:00Z","time_zone":"Europe/Paris","sent":false})";

} // namespace

// Optional members that the body leaves out come back as nullopt, not as empty strings or false,
// so a caller can tell "not sent" from "sent empty".
TEST(TaskItem, ReadsTheLeastATaskHas)
{
    const auto task = json::decode<TaskItem>(minimalTaskItemJson);
    EXPECT_EQ(task.id, u8("t1"));
    // The trailing Z has to be read as UTC. Read as local time, the same digits would name another
    // instant on most machines and the comparison would fail.
    EXPECT_EQ(task.createdAt, QDateTime(QDate(2025, 3, 1), QTime(10, 0), QTimeZone::utc()));
    EXPECT_EQ(task.payload, TaskItemPayload{});
    EXPECT_EQ(task.title, std::nullopt);
    EXPECT_EQ(task.pin, std::nullopt);
    EXPECT_EQ(task.reminder, std::nullopt);
    EXPECT_EQ(task.writesBack, std::nullopt);
    // A null flag is absent, neither true nor false.
    EXPECT_EQ(json::decode<TaskItem>(taskItemJson("{}", R"(,"writes_back":null,"thread_is_anothers":null)")).writesBack,
        std::nullopt);
}

TEST(TaskItem, ReadsEveryField)
{
    // Everything up to the closing braces of the github object belongs to the payload; the members
    // from wyrle_id on sit beside it in the task. The unknown member at the end shows that an
    // unfamiliar key is passed over rather than failing the task.
    const auto task = json::decode<TaskItem>(taskItemJson(
        R"({"stage":"in_progress","source":"github","created_by":"u1","handoff_turn_id":"turn1",)"
        R"("handed_off_at":"yesterday","due_date":"2025-03-07","due_time":"09:30","github":{"kind":"pull_request",)"
        R"("url":"https://github.com/acme/web/pull/12","repo":"web","number":12,"on_you":false,)"
        R"("labels":[{"name":"design","color":"#ff0000"}],"created_at":"2025-02-01T00:00:00Z"}})",
        R"(,"wyrle_id":"w1","thread_id":"th1","thread_title":"Launch","title":"Fix login","status":"open",)"
        R"("updated_at":"2025-03-02T00:00:00.5Z","writes_back":true,"pin":)"
            + pinJson + R"(,"reminder":)" + reminderJson
            + R"(,"lead_agent_id":"a1","lead_agent_name":"Ada","handoff_agent_id":"a2","handoff_agent_name":"Bo",)"
              R"("thread_is_anothers":false,"unknown":{"x":1})"));
    EXPECT_EQ(task.payload.stage, u8("in_progress"));
    // The hand-off time is kept as plain text, so a word that is no date passes here, while an
    // unreadable created_at fails the whole task.
    EXPECT_EQ(task.payload.handedOffAt, u8("yesterday"));
    EXPECT_EQ(task.payload.dueDate, TaskDueDate::fromText(u8("2025-03-07")));
    EXPECT_EQ(task.payload.dueTime, u8("09:30"));
    // ASSERT rather than EXPECT, because the lines after it dereference the optional; the pin and
    // the reminder are guarded the same way.
    ASSERT_TRUE(task.payload.item);
    EXPECT_EQ(task.payload.item->url, QUrl(u8("https://github.com/acme/web/pull/12")));
    EXPECT_EQ(task.payload.item->number, 12);
    EXPECT_EQ(task.payload.item->onYou, false);
    EXPECT_EQ(task.payload.item->labels, (QList<TaskLabel>{{u8("design"), u8("#ff0000")}}));
    ASSERT_TRUE(task.pin);
    EXPECT_EQ(task.pin->period, TaskPinPeriod::week);
    EXPECT_EQ(task.pin->state, TaskPinState::review);
    // The pin was updated at 08:00:00.250Z, so the fraction of a second must survive parsing as
    // 250 milliseconds.
    EXPECT_EQ(task.pin->updatedAt.time().msec(), 250);
    ASSERT_TRUE(task.reminder);
    EXPECT_EQ(task.reminder->preset, TaskReminderPreset::hourBefore);
    EXPECT_EQ(task.reminder->timeZone, u8("Europe/Paris"));
    EXPECT_EQ(task.writesBack, true);
    EXPECT_EQ(task.threadIsAnothers, false);
    EXPECT_EQ(task.handoffAgentName, u8("Bo"));
}

// The payload's source word doubles as the name of the member that holds the item. An object under
// another key, or one with no source to point at it, is ignored and leaves the item empty without
// an error.
TEST(TaskItem, ReadsTheItemOnlyUnderTheKeyItsSourceNames)
{
    const QByteArray item = R"({"url":"https://example.com/x"})";
    struct Case
    {
        QByteArray payload;
        bool hasItem;
    };
    // A known source whose object is absent or null still decodes, as both slack rows show. The
    // manual row carries a well-formed github object that must not be picked up, because the
    // source does not name it.
    const Case cases[] = {
        {R"({"source":"github","github":)" + item + "}", true},
        {R"({"source":"mention","mention":)" + item + "}", true},
        {R"({"source":"google_drive","google_drive":)" + item + "}", true},
        {R"({"source":"slack"})", false},
        {R"({"source":"slack","slack":null})", false},
        {R"({"source":"manual","github":)" + item + "}", false},
        // An app the name table does not know: its object is not even read.
        {R"({"source":"jira","jira":{"url":3}})", false},
        {R"({"github":)" + item + "}", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(json::decode<TaskItem>(taskItemJson(c.payload)).payload.item.has_value(), c.hasItem)
            << c.payload.constData();
}

TEST(TaskItem, AMissingOrMistypedValueFailsTheTask)
{
    // The first four bodies lack a required member or hold null for it. The next two have times
    // that are not full ISO times with a zone: one has a blank for the T, the other no offset.
    // Further down, 2025-3-7 lacks its zero padding, 2025-02-29 is no day of that year, and a
    // label without a colour fails the task two levels above it.
    const QByteArray failing[] = {
        R"({"payload":{},"created_at":"2025-03-01T10:00:00Z"})",
        R"({"id":"t1","created_at":"2025-03-01T10:00:00Z"})",
        R"({"id":"t1","payload":null,"created_at":"2025-03-01T10:00:00Z"})",
        R"({"id":"t1","payload":{}})",
        R"({"id":"t1","payload":{},"created_at":"2025-03-01 10:00"})",
        R"({"id":"t1","payload":{},"created_at":"2025-03-01T10:00:00"})",
        taskItemJson("{}", R"(,"title":7)"),
        taskItemJson("{}", R"(,"writes_back":"true")"),
        taskItemJson(R"({"stage":2})"),
        taskItemJson(R"({"due_date":"2025-3-7"})"),
        taskItemJson(R"({"due_date":"2025-02-29"})"),
        taskItemJson(R"({"source":"github","github":{"repo":"web"}})"),
        taskItemJson(R"({"source":"github","github":{"url":""}})"),
        taskItemJson(R"({"source":"github","github":{"url":"https://x","number":12.5}})"),
        taskItemJson(R"({"source":"github","github":{"url":"https://x","number":"12"}})"),
        taskItemJson(R"({"source":"github","github":{"url":"https://x","labels":[{"name":"a"}]}})"),
        taskItemJson("{}", R"(,"pin":)" + QByteArray(pinJson).replace(R"("period":"week")", R"("period":"month")")),
        taskItemJson("{}", R"(,"pin":)" + QByteArray(pinJson).replace(R"("state":"review",)", "")),
        taskItemJson("{}", R"(,"reminder":)" + QByteArray(reminderJson).replace(R"("sent":false)", R"("sent":null)")),
        taskItemJson("{}", R"(,"reminder":)" + QByteArray(reminderJson).replace("hour_before", "week_before")),
    };
    // Nothing is dropped or defaulted to save the rest: one bad value at any depth tried here
    // costs the caller the whole task.
    for (const QByteArray &body : failing)
        EXPECT_THROW(json::decode<TaskItem>(body), json::JSONError) << body.constData();

    // The quotes are part of the searched text, so the result is "preset":null and not the string
    // "null". Null is accepted here, whereas the unknown word week_before above throws.
    const auto noPreset = json::decode<TaskItem>(
        taskItemJson("{}", R"(,"reminder":)" + QByteArray(reminderJson).replace(R"("hour_before")", "null")));
    ASSERT_TRUE(noPreset.reminder);
    EXPECT_EQ(noPreset.reminder->preset, std::nullopt);
    EXPECT_EQ(json::decode<TaskItem>(taskItemJson(R"({"due_date":null})")).payload.dueDate, std::nullopt);
    // The 29th of February is accepted for 2024, a leap year, and refused for 2025 above, so the
    // date is checked against the calendar and not just for its shape.
    EXPECT_EQ(json::decode<TaskItem>(taskItemJson(R"({"due_date":"2024-02-29"})")).payload.dueDate->rawValue(),
        u8("2024-02-29"));
}

TEST(TaskItem, TasksDifferingInOneLabelColourDiffer)
{
    // Builds two tasks that are alike in everything but the colour, so an equality that skipped
    // the labels, or their colour, would show up below.
    const auto labelled = [](const char *color) {
        return json::decode<TaskItem>(
            taskItemJson(R"({"source":"github","github":{"url":"https://x","labels":[{"name":"bug","color":")"
                + QByteArray(color) + R"("}]}})"));
    };
    EXPECT_EQ(labelled("red"), labelled("red"));
    EXPECT_NE(labelled("red"), labelled("blue"));
    // Unequal values may share a hash, so this goes beyond what a hash must promise: it checks
    // that the colour feeds into it.
    EXPECT_NE(qHash(TaskLabel{u8("bug"), u8("red")}), qHash(TaskLabel{u8("bug"), u8("blue")}));
}
