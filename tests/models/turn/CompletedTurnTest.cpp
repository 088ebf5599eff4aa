// A completed turn's trace and run artifacts read back from its history.

#include "models/turn/CompletedTurn.h"

#include "models/timeline/TurnReceipt.h"
#include "models/turn/FinishedTurn.h"
#include "tests/models/TurnTestSupport.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::at;
using test::isoAt;
using test::u8;

namespace {

// Start, finish, answer and artifacts stay unset, so a test sees only what it adds itself.
TurnStateSnapshot completedTurnSnapshot(const char *turnId, const char *status)
{
    TurnStateSnapshot s;
    s.turnId = u8(turnId);
    s.status = u8(status);
    return s;
}

// Every fact belongs to turn t1; the caller picks the sequence number and the time in seconds on
// the test clock.
TurnFact completedTurnFact(qint64 seq, double when, const char *kind, TurnFactPayload payload = {})
{
    return TurnFact{.turnId = u8("t1"), .seq = seq, .at = isoAt(when), .kind = u8(kind), .payload = std::move(payload)};
}

RunArtifact pullRequest()
{
    return RunArtifact{.artifactId = u8("pr-1"),
        .kind = u8("pull_request"),
        .title = u8("Tidy the search"),
        .url = u8("https://github.com/o/r/pull/42"),
        .number = 42,
        .repo = u8("o/r")};
}

// Turn t1 of 25 seconds that ran one tool and opened a pull request; its
// first slice was turn t0.
FinishedTurn completedWithATool()
{
    // Only this first slice knows when the run started, and only the last one knows when it
    // finished. The 25 seconds can therefore be found only by combining the two.
    TurnStateSnapshot first = completedTurnSnapshot("t0", "running");
    first.runStartedAt = isoAt(0);
    TurnStateSnapshot last = completedTurnSnapshot("t1", "completed");
    last.finishedAt = isoAt(25);
    last.state.answer = u8("Done.");
    last.state.artifacts = {pullRequest()};
    // The first two facts describe one call of the same tool, begun without a status and then
    // ended with "ok". They must count as one step, not two.
    return FinishedTurn{first, last,
        {
            completedTurnFact(1, 2, "activity", {.tool = u8("search_notes")}),
            completedTurnFact(2, 4, "activity", {.tool = u8("search_notes"), .status = u8("ok")}),
            completedTurnFact(3, 5, "text", {.delta = u8("Done.")}),
            completedTurnFact(4, 25, "terminal", {.outcome = u8("completed")}),
        }};
}

} // namespace

TEST(CompletedTurn, ACompletedTurnGivesTheReceiptItsAnswerHadAndItsArtifacts)
{
    // The last argument is the current time. It is set well after the finish at 25, so a result
    // that wrongly used it would show up in finishedAt.
    const std::optional<CompletedTurn> completed =
        CompletedTurn::rebuild(u8("t1"), u8("reply-1"), completedWithATool(), at(100));
    ASSERT_TRUE(completed);
    ASSERT_TRUE(completed->trace);
    const WorkTrace &trace = *completed->trace;
    EXPECT_EQ(trace.turnId, u8("t1"));
    // The trace answers to the ids of both slices, while turnId names the one that was asked for.
    EXPECT_EQ(trace.turnIds, (QSet<QString>{u8("t1"), u8("t0")}));
    EXPECT_EQ(trace.answerMessageId, u8("reply-1"));
    EXPECT_EQ(trace.startedAt, at(0));
    EXPECT_EQ(trace.finishedAt, at(25));
    EXPECT_FALSE(trace.finishedDespiteStop);
    const std::optional<TurnReceipt> receipt = TurnReceipt::fromTrace(trace);
    ASSERT_TRUE(receipt);
    // The run lasted from 0 to 25, and the two activity facts merge into a single step.
    EXPECT_EQ(receipt->label, u8("Worked 25 seconds · 1 step"));
    EXPECT_EQ(completed->artifacts, QList<RunArtifact>{pullRequest()});
}

TEST(CompletedTurn, WhatTheHistoryLacksOrSays)
{
    FinishedTurn unfinished = completedWithATool();
    // Only the snapshot's finish is removed. The terminal fact still carries the time 25, but it
    // is not used as a replacement; the passed current time of 100 is.
    unfinished.last->finishedAt.reset();
    const std::optional<CompletedTurn> fromUnfinished = CompletedTurn::rebuild(u8("t1"), {}, unfinished, at(100));
    ASSERT_TRUE(fromUnfinished && fromUnfinished->trace);
    EXPECT_EQ(fromUnfinished->trace->finishedAt, at(100)) << "no finish told: now";

    FinishedTurn stopAsked = completedWithATool();
    // The stop was asked for at 24, one second before the turn finished at 25. The turn still
    // completed, so the receipt says that the stop came too late, in place of the duration.
    stopAsked.last->cancelRequestedAt = isoAt(24);
    const std::optional<CompletedTurn> fromStopAsked = CompletedTurn::rebuild(u8("t1"), {}, stopAsked, at(100));
    ASSERT_TRUE(fromStopAsked && fromStopAsked->trace);
    EXPECT_EQ(TurnReceipt::fromTrace(*fromStopAsked->trace)->label,
        u8("Finished before your stop reached it · 1 step"));

    // An answer and nothing else: no receipt, the artifacts all the same.
    FinishedTurn answerOnly = completedWithATool();
    // Without activity facts the trace has nothing to earn a receipt, although start and finish
    // are both known. The trace is then left out, but the completed turn itself is still returned.
    answerOnly.facts = {completedTurnFact(1, 5, "text", {.delta = u8("Done.")}),
        completedTurnFact(2, 25, "terminal", {.outcome = u8("completed")})};
    const std::optional<CompletedTurn> fromAnswerOnly = CompletedTurn::rebuild(u8("t1"), {}, answerOnly, at(100));
    ASSERT_TRUE(fromAnswerOnly);
    EXPECT_FALSE(fromAnswerOnly->trace);
    EXPECT_EQ(fromAnswerOnly->artifacts, QList<RunArtifact>{pullRequest()});
}

TEST(CompletedTurn, OnlyACompletedTurnHasOne)
{
    // A terminal fact outweighs the last snapshot: the cancelled case still has a snapshot that
    // says "running". Without facts the snapshot's status decides, and with neither there is
    // nothing to rebuild.
    const struct
    {
        const char *name;
        FinishedTurn turn;
    } cases[] = {
        {"cancelled",
            {std::nullopt, completedTurnSnapshot("t1", "running"),
                {completedTurnFact(1, 1, "terminal", {.outcome = u8("cancelled")})}}},
        {"failed, told by its last snapshot", {std::nullopt, completedTurnSnapshot("t1", "failed"), {}}},
        {"still running", {std::nullopt, completedTurnSnapshot("t1", "running"), {}}},
        {"no history", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(CompletedTurn::rebuild(u8("t1"), u8("reply-1"), c.turn, at(100)));
    }
    // This is the counterpart to the failed case above: the same shape of history, with only the
    // status changed to "completed", does give a result.
    EXPECT_TRUE(
        CompletedTurn::rebuild(u8("t1"), {}, {std::nullopt, completedTurnSnapshot("t1", "completed"), {}}, at(100)))
        << "a completed last snapshot without facts";
}
