// One run state snapshot of a Hermes durable run turned into the chunks,
// end and suspension of its tool call, with what was forwarded before.

#include "localagent/runtimes/HermesDurableRunState.h"

#include "localagent/runtimes/HermesDurableRunChunks.h"
#include "tests/localagent/openclaw/OpenClawTestSupport.h"
#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QStringList>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::hermesdurablerunstatetest {
namespace {

namespace state = HermesDurableRunState;

using test::jsonObject;

// Each chunk in short: "event:<name>", "answer:<text>", "content:<text>" or "stop".
QStringList describedChunks(const QList<QJsonObject> &chunks)
{
    // Looking up a key that is absent yields an empty object, so a chunk without an event or
    // without choices falls through to a later branch instead of failing. A chunk with neither
    // reads as "content:" with no text.
    QStringList described;
    for (const QJsonObject &chunk : chunks) {
        const QJsonObject event = chunk.value(u"quorell_event"_s).toObject();
        const QJsonObject choice = chunk.value(u"choices"_s).toArray().first().toObject();
        // The recovered answer is itself carried as an event, so it has to be tested before the
        // general event branch, or it would come out as "event:quorell.recovered_answer" and lose
        // its text.
        if (event.value(u"event"_s) == u"quorell.recovered_answer"_s)
            described.append(u"answer:"_s + event.value(u"answer"_s).toString());
        else if (!event.isEmpty())
            described.append(u"event:"_s + event.value(u"event"_s).toString());
        else if (choice.value(u"finish_reason"_s) == u"stop"_s)
            described.append(u"stop"_s);
        else
            described.append(u"content:"_s + choice.value(u"delta"_s).toObject().value(u"content"_s).toString());
    }
    return described;
}

// Progress as it stands after an approval request went out and before its resolution did, the
// state in which a resolution is still owed.
HermesDurableRunProgress announcedApproval()
{
    HermesDurableRunProgress progress;
    progress.emittedApprovalRequest = true;
    return progress;
}

// Sets the text alone and leaves emittedContent at its default, which lets
// KeepsTheProgressOfWhatWentOut check that the plan derives the flag from the text.
HermesDurableRunProgress streamed(const QString &text)
{
    HermesDurableRunProgress progress;
    progress.emittedText = text;
    return progress;
}

// Each row runs one snapshot through the plan with the approval deadline not yet reached.
// Completion sends the recovered answer, then the end event, then the text not yet shown, then the
// stop. A failed or cancelled run ends with its event and an error message, without a stop.
TEST(HermesDurableRunState, TurnsEachSnapshotIntoItsPlan)
{
    struct Case
    {
        const char *name;
        const char *snapshot;
        HermesDurableRunProgress progress;
        // The final answer handed to the plan beside the snapshot. completedButWaiting passes "A"
        // and expects no trace of it, because a pending approval wins over the completed status.
        std::optional<QString> answer;
        QStringList chunks;
        bool isTerminal;
        // Independent of the chunks: stillWaitingAfterAnnounced sends nothing, since the request
        // is already out, yet still suspends the call.
        bool shouldSuspend;
        std::optional<QString> errorMessage;
    };
    // The unsent text depends on the progress. With "Hi" shown and "Hi there" as the answer, "
    // there" follows; with "Hello" shown the answer is no continuation, so no content goes out and
    // the answer chunk alone carries it. Status is trimmed and read without regard to case,
    // whereas last_event is trimmed but must be in lower case: "Approval.Request" has no effect.
    const Case cases[] = {
        {"running", R"({"status": "running"})", {}, std::nullopt, {}, false, false, std::nullopt},
        {"noStatus", R"({"status": 7, "last_event": null})", {}, std::nullopt, {}, false, false, std::nullopt},
        {"completedPaddedCapitals", R"({"status": " Completed\n"})", {}, u"Hi there"_s,
            {u"answer:Hi there"_s, u"event:run.completed"_s, u"content:Hi there"_s, u"stop"_s}, true, false,
            std::nullopt},
        {"completedGoesOn", R"({"status": "completed"})", streamed(u"Hi"_s), u"Hi there"_s,
            {u"answer:Hi there"_s, u"event:run.completed"_s, u"content: there"_s, u"stop"_s}, true, false,
            std::nullopt},
        {"completedAllShown", R"({"status": "completed"})", streamed(u"Hi there"_s), u"Hi there"_s,
            {u"answer:Hi there"_s, u"event:run.completed"_s, u"stop"_s}, true, false, std::nullopt},
        {"completedOtherText", R"({"status": "completed"})", streamed(u"Hello"_s), u"Hi there"_s,
            {u"answer:Hi there"_s, u"event:run.completed"_s, u"stop"_s}, true, false, std::nullopt},
        {"failedAfterApproval", R"({"status": "failed"})", announcedApproval(), std::nullopt,
            {u"event:approval.resolved"_s, u"event:run.failed"_s}, true, false, u"Hermes run.failed"_s},
        {"cancelled", R"({"status": "CANCELLED"})", {}, std::nullopt, {u"event:run.cancelled"_s}, true, false,
            u"Hermes run.cancelled"_s},
        {"respondedWhileRunning", R"({"status": "running", "last_event": " approval.responded "})", {}, std::nullopt,
            {u"event:approval.resolved"_s}, false, false, std::nullopt},
        {"resolvedOnce", R"({"status": "completed", "last_event": "approval.resolved"})",
            [] {
                // With both flags set, neither the last event approval.resolved nor the completion
                // may announce the resolution again.
                HermesDurableRunProgress progress = announcedApproval();
                progress.emittedApprovalResolution = true;
                return progress;
            }(),
            u"A"_s, {u"answer:A"_s, u"event:run.completed"_s, u"content:A"_s, u"stop"_s}, true, false, std::nullopt},
        {"completedButWaiting", R"({"status": "completed", "last_event": " approval.request ", "cmd": "ls"})", {},
            u"A"_s, {u"event:approval.request"_s}, false, true, std::nullopt},
        {"lastEventInCapitals", R"({"status": "running", "last_event": "Approval.Request"})", {}, std::nullopt, {},
            false, false, std::nullopt},
        {"stillWaitingAfterAnnounced", R"({"status": "waiting_for_approval", "command": "ls"})", announcedApproval(),
            std::nullopt, {}, false, true, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fourth argument says whether the time for holding back an approval without detail
        // has passed. It is false throughout this table, so completedButWaiting sends its request
        // at once because it has a command.
        const HermesDurableRunStateRecoveryPlan plan = state::makeHermesDurableRunStateRecoveryPlan(
            jsonObject(c.snapshot), u"run_1"_s, c.progress, false, c.answer);
        EXPECT_EQ(describedChunks(plan.chunks), c.chunks);
        EXPECT_EQ(plan.isTerminal, c.isTerminal);
        EXPECT_EQ(plan.shouldSuspend, c.shouldSuspend);
        EXPECT_EQ(plan.errorMessage, c.errorMessage);
    }
}

// The returned progress is what the next snapshot of the same run is planned with, so a flag lost
// here would make a later plan repeat a chunk.
TEST(HermesDurableRunState, KeepsTheProgressOfWhatWentOut)
{
    const HermesDurableRunStateRecoveryPlan completed = state::makeHermesDurableRunStateRecoveryPlan(
        jsonObject(R"({"status": "completed"})"), u"run_1"_s, announcedApproval(), false, u"Done"_s);
    // The whole struct is compared, so a field not named here has to keep its default. The
    // resolution flag is expected because completing a run with an announced approval also
    // resolves that approval.
    HermesDurableRunProgress expected;
    expected.emittedContent = true;
    expected.emittedText = u"Done"_s;
    expected.emittedApprovalRequest = true;
    expected.emittedApprovalResolution = true;
    EXPECT_EQ(completed.progress, expected);

    // Text shown counts as content even when the flag was not set.
    const HermesDurableRunStateRecoveryPlan running = state::makeHermesDurableRunStateRecoveryPlan(
        jsonObject(R"({"status": "running"})"), u"run_1"_s, streamed(u"Hi"_s), false, std::nullopt);
    EXPECT_TRUE(running.progress.emittedContent);
    EXPECT_EQ(running.progress.emittedText, u"Hi"_s);
}

TEST(HermesDurableRunState, HoldsABareApprovalBackUntilItsDeadlineThenSendsItDisarmed)
{
    // Choices alone do not count as detail: nothing here says what would be approved.
    const QJsonObject waiting = jsonObject(R"({"status": "waiting_for_approval", "choices": ["once", "deny"]})");
    const HermesDurableRunStateRecoveryPlan early =
        state::makeHermesDurableRunStateRecoveryPlan(waiting, u"run_1"_s, {}, false, std::nullopt);
    EXPECT_TRUE(early.chunks.isEmpty());
    EXPECT_FALSE(early.shouldSuspend);
    // The flag has to stay unset while the request is held back, otherwise the later plan would
    // take it as sent and never send it.
    EXPECT_FALSE(early.progress.emittedApprovalRequest);

    // Same snapshot and same empty progress as before; the deadline argument is the one
    // difference.
    const HermesDurableRunStateRecoveryPlan late =
        state::makeHermesDurableRunStateRecoveryPlan(waiting, u"run_1"_s, {}, true, std::nullopt);
    ASSERT_EQ(late.chunks.size(), 1);
    const QJsonObject event = late.chunks.first().value(u"quorell_event"_s).toObject();
    EXPECT_EQ(event.value(u"event"_s), u"approval.request"_s);
    EXPECT_EQ(event.value(u"run_id"_s), u"run_1"_s);
    // The snapshot offered "once" and "deny", but both lists go out empty, so the request is shown
    // without anything to choose.
    EXPECT_EQ(event.value(u"actions"_s), QJsonArray());
    EXPECT_EQ(event.value(u"choices"_s), QJsonArray());
    EXPECT_TRUE(late.shouldSuspend);
    EXPECT_TRUE(late.progress.emittedApprovalRequest);

    // Detail nested in the snapshot's approval goes out at once, masked.
    const HermesDurableRunStateRecoveryPlan detailed =
        state::makeHermesDurableRunStateRecoveryPlan(jsonObject(R"({"status": "waiting_for_approval",
                   "pending_approval": {"command": "deploy --token s3cr3t", "choices": ["once", "deny"]}})"),
            u"run_1"_s, {}, false, std::nullopt);
    ASSERT_EQ(detailed.chunks.size(), 1);
    const QJsonObject request = detailed.chunks.first().value(u"quorell_event"_s).toObject();
    // With a command to show, the offered choices are kept, unlike in the bare request above.
    EXPECT_EQ(request.value(u"choices"_s), (QJsonArray{u"once"_s, u"deny"_s}));
    // The value after --token is replaced while the rest of the command stays readable.
    EXPECT_EQ(request.value(u"description"_s), u"Command:\ndeploy --token <redacted>"_s);
    EXPECT_TRUE(detailed.shouldSuspend);
}

// Usage is renamed on the way: input_tokens 10 becomes prompt_tokens 10 and output_tokens 5
// becomes completion_tokens 5, with counts the snapshot lacks filled in as 0. The runtime keeps
// provider and model and drops the extra key.
TEST(HermesDurableRunState, CompletionCarriesTheSnapshotsUsageAndRuntime)
{
    const HermesDurableRunStateRecoveryPlan plan = state::makeHermesDurableRunStateRecoveryPlan(
        jsonObject(R"({"status": "completed", "usage": {"input_tokens": 10, "output_tokens": 5, "total_tokens": 15},
                   "runtime": {"provider": "openai", "model": "gpt", "secret": "x"}})"),
        u"run_1"_s, {}, false, u"A"_s);
    // Fatal on purpose, since the at() calls below need all four chunks.
    ASSERT_EQ(plan.chunks.size(), 4);
    EXPECT_EQ(plan.chunks.at(1), HermesDurableRunChunks::eventChunk(jsonObject(R"({"event": "run.completed",
        "run_id": "run_1", "usage": {"prompt_tokens": 10, "completion_tokens": 5, "total_tokens": 15,
        "cache_read_tokens": 0, "cache_write_tokens": 0, "reasoning_tokens": 0},
        "runtime": {"provider": "openai", "model": "gpt"}})")));
    EXPECT_EQ(plan.chunks.at(0),
        jsonObject(R"({"quorell_event": {"event": "quorell.recovered_answer", "answer": "A"}})"));
    EXPECT_EQ(plan.chunks.at(2), jsonObject(R"({"choices": [{"delta": {"content": "A"}}]})"));
    EXPECT_EQ(plan.chunks.at(3), jsonObject(R"({"choices": [{"delta": {}, "finish_reason": "stop"}]})"));
}

TEST(HermesDurableRunState, ARunEventThatCannotBeNormalisedGoesOutByName)
{
    // An empty source event still gets its name and the run id when the name is well formed.
    EXPECT_EQ(state::hermesRunEvent(u"run.failed"_s, {}, u"run_1"_s),
        jsonObject(R"({"event": "run.failed", "run_id": "run_1"})"));
    // A name with capitals is returned as it was given, and without the run id.
    EXPECT_EQ(state::hermesRunEvent(u"Run.Failed"_s, {}, u"run_1"_s), jsonObject(R"({"event": "Run.Failed"})"));
}

TEST(HermesDurableRunState, TheUnsentTailOfAnOutputIsWhatFollowsTheEmittedText)
{
    // The inputs are UTF-16, where each emoji takes two units: after "😀😀" the tail starts at unit
    // 4, so the cut must not count characters in one place and units in another.
    struct Case
    {
        const char16_t *output;
        const char16_t *emitted;
        // No tail is nullopt, never an empty string. That covers equal texts, an empty output, and
        // an output that does not begin with the emitted text, whether it differs or is shorter.
        std::optional<QString> tail;
    };
    const Case cases[] = {
        {u"", u"", std::nullopt},
        {u"", u"Hi", std::nullopt},
        {u"Hi there", u"", u"Hi there"_s},
        {u"Hi there", u"Hi", u" there"_s},
        {u"Hi", u"Hi", std::nullopt},
        {u"Hi there", u"Ho", std::nullopt},
        {u"Hi", u"Hi there", std::nullopt},
        {u"😀😀!", u"😀😀", u"!"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.output).toStdString() + " / " + QString::fromUtf16(c.emitted).toStdString());
        EXPECT_EQ(state::unsentOutputSuffix(QString::fromUtf16(c.output), QString::fromUtf16(c.emitted)), c.tail);
    }
}

TEST(HermesDurableRunState, AnApprovalResolutionIsAnnouncedOnceAfterItsRequest)
{
    // The call takes the progress by reference and updates it, so the three calls below build on
    // each other and their order matters.
    HermesDurableRunProgress progress;
    // Without an announced request there is nothing to resolve, and the flag stays unset so that a
    // resolution can still follow a later request.
    EXPECT_EQ(state::approvalResolutionChunk(progress, u"run_1"_s), std::nullopt);
    EXPECT_FALSE(progress.emittedApprovalResolution);

    progress.emittedApprovalRequest = true;
    EXPECT_EQ(state::approvalResolutionChunk(progress, u"run_1"_s),
        HermesDurableRunChunks::eventChunk(jsonObject(R"({"event": "approval.resolved", "run_id": "run_1"})")));
    EXPECT_TRUE(progress.emittedApprovalResolution);
    // The second call finds the flag set by the first and yields nothing.
    EXPECT_EQ(state::approvalResolutionChunk(progress, u"run_1"_s), std::nullopt);
}

} // namespace
} // namespace quorell::hermesdurablerunstatetest
