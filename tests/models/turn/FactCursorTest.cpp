// Applying a turn's sequenced facts to its cursor and progress callbacks.

#include "models/turn/FactCursor.h"

#include "models/turn/TurnFact.h"
#include "tests/models/TurnTestSupport.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

namespace {

// Every callback, written down as one line.
struct FactRecorder
{
    QStringList calls;

    ProgressCallbacks callbacks()
    {
        return ProgressCallbacks{
            .onPlanningDelta = [this](const QString &t) { calls << u8("planning ") + t; },
            .onToolEvent =
                [this](const TurnToolActivity &a) {
                    static const char *phases[] = {"started", "succeeded", "failed"};
                    calls << u8("tool '") + a.tool + u8("' ") + u8(phases[int(a.phase)]) + u8(" ")
                            + a.turnId.value_or(u8("-")) + (a.at ? u8(" dated") : u8(""));
                },
            .onScratchpadUpdate = [this](const QList<AgentTask> &) { calls << u8("tasks"); },
            .onAnswerDelta = [this](const QString &t) { calls << u8("answer ") + t; },
            .onAnswerReset = [this] { calls << u8("reset"); },
            .onStatusUpdate =
                [this](const QString &note, const std::optional<QDateTime> &at, const QString &turnId) {
                    calls << u8("update ") + note + u8(" ") + turnId + (at ? u8(" dated") : u8(""));
                },
            .onThreadStateUpdateStarted = [this] { calls << u8("thread state"); },
            .onSteeringReply = [this] { calls << u8("steering"); },
            .onFactAnswerOwnership = [this](const QString &turnId) { calls << u8("owner ") + turnId; },
            .onSnapshot = {},
            .onHeard = [this](const QDateTime &) { calls << u8("heard"); },
        };
    }
};

TurnFact cursorFact(const char *turnId, qint64 seq, const char *kind, TurnFactPayload payload = {},
    std::optional<QString> at = std::nullopt)
{
    return TurnFact{.turnId = u8(turnId),
        .seq = seq,
        .at = std::move(at),
        .kind = u8(kind),
        .payload = std::move(payload)};
}

} // namespace

TEST(FactCursor, AppliesEachKind)
{
    FactRecorder recorder;
    FactCursor cursor = FactCursor::startingOn(u8("T"));
    const TurnFact facts[] = {
        cursorFact("T", 1, "text", {.delta = u8("Hel")}),
        cursorFact("T", 2, "text", {.delta = u8("")}),
        cursorFact("T", 3, "update", {.delta = u8("Cloning")}, test::isoAt(3)),
        cursorFact("T", 4, "update", {}),
        cursorFact("T", 5, "activity", {.tool = u8("bash")}),
        cursorFact("T", 6, "activity", {.tool = u8("bash"), .status = u8("error")}),
        cursorFact("T", 7, "activity", {.tool = u8("read"), .status = u8("done")}),
        cursorFact("T", 8, "activity", {.tool = u8("read"), .status = u8("failed")}),
        cursorFact("T", 9, "activity", {.status = u8("tool.started")}),
        cursorFact("T", 10, "activity", {.status = u8("tool.completed")}),
        cursorFact("T", 11, "activity", {.status = u8("thread_state.started")}),
        cursorFact("T", 12, "activity", {.status = u8("steering_reply")}),
        cursorFact("T", 13, "activity", {.status = u8("other")}),
        cursorFact("T", 14, "reset"),
        cursorFact("T", 15, "unknown_kind"),
    };
    for (const TurnFact &f : facts)
        EXPECT_TRUE(applyFact(f, cursor, recorder.callbacks()));
    EXPECT_EQ(recorder.calls,
        QStringList({
            u8("owner T"),
            u8("reset"),
            u8("answer Hel"),
            u8("heard"),
            u8("update Cloning T dated"),
            u8("tool 'bash' started T"),
            u8("tool 'bash' failed T"),
            u8("tool 'read' succeeded T"),
            u8("tool 'read' failed T"),
            u8("tool '' started T"),
            u8("tool '' succeeded T"),
            u8("thread state"),
            u8("steering"),
            u8("reset"),
        }));
    EXPECT_EQ(cursor, (FactCursor{.turnId = u8("T"), .lastSeq = 15, .ownsAnswer = true}));
}

TEST(FactCursor, DuplicatesGapsAndTurnSwitches)
{
    FactRecorder recorder;
    FactCursor cursor = FactCursor::startingOn(u8("T"));
    EXPECT_TRUE(applyFact(cursorFact("T", 3, "text", {.delta = u8("a")}), cursor, recorder.callbacks()));
    // Equal and lower numbers are duplicates: not even heard.
    EXPECT_FALSE(
        applyFact(cursorFact("T", 3, "text", {.delta = u8("again")}, test::isoAt(1)), cursor, recorder.callbacks()));
    EXPECT_FALSE(applyFact(cursorFact("T", 2, "text", {.delta = u8("old")}), cursor, recorder.callbacks()));
    EXPECT_TRUE(applyFact(cursorFact("T", 7, "text", {.delta = u8("gap")}), cursor, recorder.callbacks()));
    EXPECT_EQ(cursor.lastSeq, 7);
    // Another turn starts its own numbering and ownership; seq 0 moves the
    // cursor but is never applied.
    EXPECT_FALSE(applyFact(cursorFact("U", 0, "text", {.delta = u8("zero")}), cursor, recorder.callbacks()));
    EXPECT_EQ(cursor, FactCursor::startingOn(u8("U")));
    EXPECT_TRUE(applyFact(cursorFact("U", 1, "reset"), cursor, recorder.callbacks()));
    EXPECT_EQ(recorder.calls,
        QStringList(
            {u8("owner T"), u8("reset"), u8("answer a"), u8("answer gap"), u8("owner U"), u8("reset"), u8("reset")}));
    EXPECT_EQ(cursor, (FactCursor{.turnId = u8("U"), .lastSeq = 1, .ownsAnswer = true}));
}

TEST(FactCursor, TerminalKeepsTheFirstOutcomeAndDoesNotTakeTheAnswer)
{
    FactRecorder recorder;
    FactCursor cursor = FactCursor::startingOn(u8("T"));
    // Without an outcome nothing is recorded, so a later one still counts.
    EXPECT_TRUE(applyFact(cursorFact("T", 1, "terminal", {.messageId = u8("m0")}), cursor, recorder.callbacks()));
    EXPECT_FALSE(cursor.terminalOutcome);
    applyFact(cursorFact("T", 2, "terminal", {.outcome = u8("failed")}), cursor, recorder.callbacks());
    applyFact(cursorFact("T", 3, "terminal", {.outcome = u8("completed"), .messageId = u8("m2")}), cursor,
        recorder.callbacks());
    EXPECT_TRUE(recorder.calls.isEmpty());
    EXPECT_EQ(cursor, (FactCursor{.turnId = u8("T"), .lastSeq = 3, .terminalOutcome = u8("failed")}));
}

TEST(FactCursor, TimestampsWithAndWithoutFractionsAreHeard)
{
    const struct
    {
        const char *at;
        bool dated;
    } cases[] = {
        {"2026-03-10T12:00:01.250Z", true},
        {"2026-03-10T12:00:01Z", true},
        {"yesterday", false},
    };
    for (const auto &c : cases) {
        FactRecorder recorder;
        FactCursor cursor = FactCursor::startingOn(u8("T"));
        applyFact(cursorFact("T", 1, "activity", {.tool = u8("bash")}, u8(c.at)), cursor, recorder.callbacks());
        const QString tool = u8("tool 'bash' started T") + (c.dated ? u8(" dated") : u8(""));
        const QStringList expected = c.dated ? QStringList{u8("heard"), u8("owner T"), u8("reset"), tool}
                                             : QStringList{u8("owner T"), u8("reset"), tool};
        EXPECT_EQ(recorder.calls, expected) << c.at;
    }
}
