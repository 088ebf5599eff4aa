// How a relayed Hermes run's stream events and run-state snapshots become
// the facts the backend receives.

#include "localagent/hermes/HermesEventNormalization.h"
#include "localagent/hermes/HermesRunEventMapping.h"

#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QString>

#include <optional>

using namespace quorell;
using namespace Qt::StringLiterals;
namespace mapping = quorell::HermesRunEventMapping;

namespace quorell::hermesruneventmappingtest {
namespace {

// Every expected text names this id: the relay stamps its own run over whatever run_id an event
// carries, as the "run_other" case shows.
const QString runId = u"run_abc"_s;

using test::object;

// QJsonObject keeps its keys sorted, so the expected texts list keys alphabetically whatever order
// the input had. An empty optional reads "nothing", which no JSON text can equal.
std::string text(const std::optional<QJsonObject> &value)
{
    return value ? QJsonDocument(*value).toJson(QJsonDocument::Compact).toStdString() : "nothing";
}

// The two flags become suffix words, so a single string comparison checks the events and both
// flags together: no events with a pending approval reads "[] approvalPending".
std::string text(const mapping::RunStateEvents &result)
{
    QJsonArray events;
    for (const QJsonObject &event : result.events)
        events.append(event);
    return QJsonDocument(events).toJson(QJsonDocument::Compact).toStdString() + (result.terminal ? " terminal" : "")
        + (result.approvalPending ? " approvalPending" : "");
}

// The match is exact: capitals, padding and the one-l "canceled" all fail. runStateEvents is more
// lenient and takes " Completed\n" as completed, so a caller holding a raw status must not expect
// this check to tidy it.
TEST(HermesRunEventMapping, OnlyTheThreeEndingStatusesEndTheRelay)
{
    for (const char *status : {"completed", "failed", "cancelled"})
        EXPECT_TRUE(mapping::isTerminalFactStatus(QString::fromLatin1(status))) << status;
    for (const char *status : {"Completed", " failed", "running", "", "canceled"})
        EXPECT_FALSE(mapping::isTerminalFactStatus(QString::fromLatin1(status))) << status;
}

TEST(HermesRunEventMapping, StreamEventsKeepTheirTextInFullAndDropEmptyDeltas)
{
    struct Case
    {
        const char *raw;
        const char *expected; // "nothing" when dropped
    };
    // A delta keeps its outer spaces, since they belong to the text between two pieces, while a
    // delta that is missing, not a string or empty drops the event. A completed run is different:
    // blank output loses only the output field, because the ending itself must still reach the
    // backend. "approval.responded" leaves under the name "approval.resolved", and an event name
    // such as "Bad Name" is refused whatever else the event holds.
    const Case cases[] = {
        {R"({"event": "message.delta", "delta": "  Hello "})",
            R"({"delta":"  Hello ","event":"message.delta","run_id":"run_abc"})"},
        {R"({"event": "message.delta"})", "nothing"},
        {R"({"event": "message.delta", "delta": 5})", "nothing"},
        {R"({"event": "message.delta", "delta": ""})", "nothing"},
        {R"({"event": "run.completed", "output": " Done.\n"})",
            R"({"event":"run.completed","output":" Done.\n","run_id":"run_abc"})"},
        {R"({"event": "run.completed", "output": "  \n"})", R"({"event":"run.completed","run_id":"run_abc"})"},
        {R"({"event": "approval.responded", "approval_id": "a1", "run_id": "run_other"})",
            R"({"approval_id":"a1","event":"approval.resolved","run_id":"run_abc"})"},
        {R"({"event": "tool.started", "tool": "terminal"})",
            R"({"event":"tool.started","run_id":"run_abc","tool":"terminal"})"},
        {R"({"event": "Bad Name", "delta": "x"})", "nothing"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(text(mapping::normalizedStreamEvent(object(c.raw), runId)), c.expected) << c.raw;
}

TEST(HermesRunEventMapping, ALongDeltaReachesTheFactUncut)
{
    // 70,000 characters are refused and 65,536 pass whole, so the two halves of this test pin the
    // bound from both sides. Neither result is a shortened text: a delta arrives complete or not
    // at all.
    const QString delta = QString(70'000, u'a');
    const QJsonObject raw{{u"event"_s, u"message.delta"_s}, {u"delta"_s, delta}};
    // Beyond the normalisation's bounds the event is refused as a whole.
    EXPECT_FALSE(mapping::normalizedStreamEvent(raw, runId));
    const QString withinBounds = QString(65'536, u'b');
    const std::optional<QJsonObject> kept = mapping::normalizedStreamEvent(
        QJsonObject{{u"event"_s, u"message.delta"_s}, {u"delta"_s, withinBounds}}, runId);
    // Stops here on an empty result, because the next line dereferences it.
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->value(u"delta"_s).toString(), withinBounds);
}

// The newer event is the first argument and the one already waiting is the second; swapping them
// would give "loHel".
TEST(HermesRunEventMapping, ConsecutiveDeltasMergeIntoTheLastOne)
{
    // Only the text of the newer event survives. The result keeps run_id "r" and timestamp 1 from
    // the waiting event, and the newer timestamp 2 and the "extra" field are gone.
    const QJsonObject last = object(R"({"event": "message.delta", "delta": "Hel", "run_id": "r", "timestamp": 1})");
    const QJsonObject next = object(R"({"event": "message.delta", "delta": "lo", "timestamp": 2, "extra": true})");
    EXPECT_EQ(text(mapping::coalescedDelta(next, last)),
        R"({"delta":"Hello","event":"message.delta","run_id":"r","timestamp":1})");

    // Nothing comes back when either side is no delta, when the newer one has no text, or when
    // there is no earlier event to extend. The caller then has to keep the two events apart.
    const QJsonObject tool = object(R"({"event": "tool.started", "tool": "x"})");
    const QJsonObject noText = object(R"({"event": "message.delta"})");
    EXPECT_FALSE(mapping::coalescedDelta(tool, last));
    EXPECT_FALSE(mapping::coalescedDelta(next, tool));
    EXPECT_FALSE(mapping::coalescedDelta(noText, last));
    EXPECT_FALSE(mapping::coalescedDelta(next, QJsonObject()));
}

// The first field that is a string decides, even when blank: output " \n" gives no text and
// final_response "Final" is not consulted. Output 5 is no string, so there final_response is used.
TEST(HermesRunEventMapping, FinalTextPrefersOutputEvenWhenBlank)
{
    struct Case
    {
        const char *snapshot;
        // No text is nullopt rather than an empty string, which lets runStateEvents turn to the
        // session answer.
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {R"({"output": " Answer "})", u" Answer "_s},
        {R"({"final_response": "Final"})", u"Final"_s},
        {R"({"output": " \n", "final_response": "Final"})", std::nullopt},
        {R"({"output": 5, "final_response": "Final"})", u"Final"_s},
        {R"({"final_response": ""})", std::nullopt},
        {R"({})", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(mapping::finalText(object(c.snapshot)), c.expected) << c.snapshot;
}

TEST(HermesRunEventMapping, ApprovalEventsFromASnapshotTakeTheFieldsThenTheContainers)
{
    // Both the top level and the approval container name a command, and the top-level "ls" wins
    // over "rm". The choices exist only in the container and are lifted from there. The null cmd
    // stays as it is, status is left out, and the event name inside details does not replace
    // "approval.request".
    const QJsonObject event = HermesEventNormalization::hermesApprovalRequestEvent(
        object(R"({"command": "ls", "cmd": null, "status": "waiting_for_approval",
                   "approval": {"command": "rm", "choices": ["once"]},
                   "details": {"event": "x"}})"),
        runId);
    EXPECT_EQ(text(event),
        R"({"approval":{"choices":["once"],"command":"rm"},"choices":["once"],"cmd":null,"command":"ls",)"
        R"("details":{"event":"x"},"event":"approval.request","run_id":"run_abc"})");
}

TEST(HermesRunEventMapping, RunStateSnapshotsGiveTheirFacts)
{
    struct Case
    {
        const char *name;
        const char *snapshot;
        // The first three inputs beside the snapshot are what the relay remembers between polls:
        // whether an approval was already passed on, whether the wait for its details is over, and
        // an answer recovered from the session, if there is one.
        bool approvalPending;
        bool deadlinePassed;
        std::optional<QString> answer;
        const char *expected;
    };
    // For a completed run the snapshot's own text comes first, then the session answer, then a
    // bare run.completed. With output " " and final_response "F" the blank output blocks "F", so
    // "Recovered" is sent. Usage counters missing from the snapshot are filled in as 0. An
    // approval outranks a completed status and leaves the relay running. A bare approval is held
    // back without setting approvalPending, so a later snapshot can still bring the command; after
    // the deadline it goes out with empty choices.
    const Case cases[] = {
        {"completed in any case and padding", R"({"status": " Completed\n", "output": "Done"})", false, false,
            std::nullopt, R"([{"event":"run.completed","output":"Done","run_id":"run_abc"}] terminal)"},
        {"completed output wins over an answer", R"({"status": "completed", "output": "Done"})", false, false,
            u"Recovered"_s, R"([{"event":"run.completed","output":"Done","run_id":"run_abc"}] terminal)"},
        {"completed with usage and runtime",
            R"({"status": "completed", "final_response": "F",
                "usage": {"prompt_tokens": 1, "completion_tokens": 2, "total_tokens": 3},
                "runtime": {"provider": "p", "model": "m"}})",
            false, false, std::nullopt,
            R"([{"event":"run.completed","output":"F","run_id":"run_abc","runtime":{"model":"m","provider":"p"},)"
            R"("usage":{"cache_read_tokens":0,"cache_write_tokens":0,"completion_tokens":2,"prompt_tokens":1,)"
            R"("reasoning_tokens":0,"total_tokens":3}}] terminal)"},
        {"blank output gives the session answer", R"({"status": "completed", "output": " ", "final_response": "F"})",
            false, false, u"Recovered"_s,
            R"([{"answer":"Recovered","event":"quorell.recovered_answer","run_id":"run_abc"}] terminal)"},
        {"session answer keeps the usage",
            R"({"status": "completed", "usage": {"prompt_tokens": 1, "completion_tokens": 1, "total_tokens": 2}})",
            false, false, u"A"_s,
            R"([{"answer":"A","event":"quorell.recovered_answer","run_id":"run_abc","usage":{"cache_read_tokens":0,)"
            R"("cache_write_tokens":0,"completion_tokens":1,"prompt_tokens":1,"reasoning_tokens":0,"total_tokens":2}}])"
            R"( terminal)"},
        {"completed without text or answer", R"({"status": "completed"})", false, false, std::nullopt,
            R"([{"event":"run.completed","run_id":"run_abc"}] terminal)"},
        {"failed carries no error", R"({"status": "failed", "error": "boom"})", false, false, std::nullopt,
            R"([{"event":"run.failed","run_id":"run_abc"}] terminal)"},
        {"cancelled", R"({"status": "CANCELLED"})", false, false, std::nullopt,
            R"([{"event":"run.cancelled","run_id":"run_abc"}] terminal)"},
        {"running", R"({"status": "running"})", false, false, std::nullopt, "[]"},
        {"no status", R"({})", false, false, std::nullopt, "[]"},
        {"approval wins over completed", R"({"status": "completed", "last_event": "approval.request",
            "command": "rm -rf build"})",
            false, false, std::nullopt,
            R"([{"actions":["once","session","always","deny"],"approval_id":"approval:run_abc",)"
            R"("choices":["once","session","always","deny"],"description":"Command:\nrm -rf build",)"
            R"("event":"approval.request","run_id":"run_abc","title":"Approve terminal command?",)"
            R"("tool_name":"terminal"}] approvalPending)"},
        {"last_event is not lowercased", R"({"status": "running", "last_event": "Approval.Request", "command": "ls"})",
            false, false, std::nullopt, "[]"},
        {"an approval already relayed", R"({"status": "waiting_for_approval", "command": "ls"})", true, false,
            std::nullopt, "[] approvalPending"},
        {"bare approval before the deadline", R"({"status": "waiting_for_approval"})", false, false, std::nullopt,
            "[]"},
        {"bare approval after the deadline", R"({"status": "waiting_for_approval"})", false, true, std::nullopt,
            R"([{"actions":[],"approval_id":"approval:run_abc","choices":[],"event":"approval.request",)"
            R"("run_id":"run_abc","title":"Approve Hermes action?","tool_name":"tool"}] approvalPending)"},
    };
    // The case name is printed on failure, as several snapshots differ only in the arguments
    // beside them.
    for (const Case &c : cases)
        EXPECT_EQ(
            text(mapping::runStateEvents(object(c.snapshot), runId, c.approvalPending, c.deadlinePassed, c.answer)),
            c.expected)
            << c.name;
}

} // namespace
} // namespace quorell::hermesruneventmappingtest
