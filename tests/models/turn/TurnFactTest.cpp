// Reading a turn's sequenced facts and applying them to its cursor and
// progress callbacks.

#include "models/turn/TurnFact.h"

#include "base/json/Document.h"
#include "tests/models/TurnTestSupport.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

namespace {

// Every callback, written down as one line.
struct Recorder
{
    QStringList calls;

    ProgressCallbacks callbacks()
    {
        return ProgressCallbacks{
            .planningDelta = [this](const QString &t) { calls << u8("planning ") + t; },
            .toolEvent =
                [this](const TurnToolActivity &a) {
                    static const char *phases[] = {"started", "succeeded", "failed"};
                    calls << u8("tool '") + a.tool + u8("' ") + u8(phases[int(a.phase)]) + u8(" ")
                            + a.turnId.value_or(u8("-")) + (a.at ? u8(" dated") : u8(""));
                },
            .tasksUpdated = [this](const QList<AgentTask> &) { calls << u8("tasks"); },
            .answerDelta = [this](const QString &t) { calls << u8("answer ") + t; },
            .answerReset = [this] { calls << u8("reset"); },
            .statusUpdate =
                [this](const QString &note, const std::optional<QDateTime> &at, const QString &turnId) {
                    calls << u8("update ") + note + u8(" ") + turnId + (at ? u8(" dated") : u8(""));
                },
            .threadStateUpdateStarted = [this] { calls << u8("thread state"); },
            .steeringReply = [this] { calls << u8("steering"); },
            .factAnswerOwnership = [this](const QString &turnId) { calls << u8("owner ") + turnId; },
            .snapshot = {},
            .heard = {},
        };
    }
};

TurnFact fact(const char *turnId, qint64 seq, const char *kind, TurnFactPayload payload = {})
{
    return TurnFact{.turnId = u8(turnId), .seq = seq, .at = test::isoAt(seq), .kind = u8(kind),
                    .payload = std::move(payload)};
}

} // namespace

TEST(TurnFact, AppliesEachKind)
{
    Recorder recorder;
    FactCursor cursor = FactCursor::startingOn(u8("T"));
    const TurnFact facts[] = {
        fact("T", 1, "text", {.delta = u8("Hel")}),
        fact("T", 2, "text", {.delta = u8("")}),
        fact("T", 3, "update", {.delta = u8("Cloning")}),
        fact("T", 4, "update", {}),
        fact("T", 5, "activity", {.tool = u8("bash")}),
        fact("T", 6, "activity", {.tool = u8("bash"), .status = u8("error")}),
        fact("T", 7, "activity", {.tool = u8("read"), .status = u8("done")}),
        fact("T", 8, "activity", {.status = u8("tool.started")}),
        fact("T", 9, "activity", {.status = u8("tool.completed")}),
        fact("T", 10, "activity", {.status = u8("thread_state.started")}),
        fact("T", 11, "activity", {.status = u8("steering_reply")}),
        fact("T", 12, "activity", {.status = u8("other")}),
        fact("T", 13, "reset"),
        fact("T", 14, "unknown_kind"),
    };
    for (const TurnFact &f : facts)
        applyFact(f, cursor, recorder.callbacks());
    EXPECT_EQ(recorder.calls, QStringList({
                                  u8("owner T"),
                                  u8("reset"),
                                  u8("answer Hel"),
                                  u8("update Cloning T dated"),
                                  u8("tool 'bash' started T dated"),
                                  u8("tool 'bash' failed T dated"),
                                  u8("tool 'read' succeeded T dated"),
                                  u8("tool '' started T dated"),
                                  u8("tool '' succeeded T dated"),
                                  u8("thread state"),
                                  u8("steering"),
                                  u8("reset"),
                              }));
    EXPECT_EQ(cursor.highestSeq, 14);
    EXPECT_TRUE(cursor.factsOwnAnswer);
}

TEST(TurnFact, SequenceNumbersAndTurnSwitches)
{
    Recorder recorder;
    FactCursor cursor = FactCursor::startingOn(u8("T"));
    applyFact(fact("T", 5, "text", {.delta = u8("a")}), cursor, recorder.callbacks());
    applyFact(fact("T", 5, "text", {.delta = u8("again")}), cursor, recorder.callbacks());
    applyFact(fact("T", 3, "text", {.delta = u8("old")}), cursor, recorder.callbacks());
    // Another turn starts its own cursor, numbering and answer ownership.
    applyFact(fact("U", 1, "text", {.delta = u8("b")}), cursor, recorder.callbacks());
    EXPECT_EQ(recorder.calls,
              QStringList({u8("owner T"), u8("reset"), u8("answer a"), u8("owner U"), u8("reset"), u8("answer b")}));
    EXPECT_EQ(cursor.turnId, u8("U"));
    EXPECT_EQ(cursor.highestSeq, 1);
}

TEST(TurnFact, TerminalIsRecordedOnceAndDoesNotTakeTheAnswer)
{
    Recorder recorder;
    FactCursor cursor = FactCursor::startingOn(u8("T"));
    applyFact(fact("T", 1, "terminal", {.outcome = u8("cancelled"), .messageId = u8("m1")}), cursor,
              recorder.callbacks());
    applyFact(fact("T", 2, "terminal", {.outcome = u8("completed"), .messageId = u8("m2")}), cursor,
              recorder.callbacks());
    EXPECT_TRUE(recorder.calls.isEmpty());
    EXPECT_FALSE(cursor.factsOwnAnswer);
    EXPECT_EQ(cursor.terminalOutcome, u8("cancelled"));
    EXPECT_EQ(cursor.terminalMessageId, u8("m1"));
}

TEST(TurnFact, ReadsItsKeys)
{
    const TurnFact full = json::decode<TurnFact>(
        R"({"seq": 9007199254740993, "at": "2026-03-10T12:00:01.000Z", "kind": "activity", "turn_id": "T",
            "payload": {"delta": "d", "tool": "bash", "status": "ok", "outcome": "completed",
                        "message_id": "M", "extra": [1]}, "extra": {"x": 1}})");
    EXPECT_EQ(full, (TurnFact{.turnId = u8("T"), .seq = 9007199254740993LL, .at = u8("2026-03-10T12:00:01.000Z"),
                              .kind = u8("activity"),
                              .payload = {.delta = u8("d"), .tool = u8("bash"), .status = u8("ok"),
                                          .outcome = u8("completed"), .messageId = u8("M")}}));

    const TurnFact bare = json::decode<TurnFact>(R"({"turn_id": "T", "seq": 1, "at": null, "kind": "text", "payload": {}})");
    EXPECT_EQ(bare, (TurnFact{.turnId = u8("T"), .seq = 1, .kind = u8("text")}));
    EXPECT_EQ(json::decode<TurnFact>(R"({"turn_id": "T", "seq": 1, "kind": "text", "payload": {"delta": null}})"), bare);
}

TEST(TurnFact, RefusesMissingAndMistypedKeys)
{
    const char *const cases[] = {
        R"({"seq": 1, "kind": "text", "payload": {}})",
        R"({"turn_id": "T", "kind": "text", "payload": {}})",
        R"({"turn_id": "T", "seq": 1, "payload": {}})",
        R"({"turn_id": "T", "seq": 1, "kind": "text"})",
        R"({"turn_id": "T", "seq": 1, "kind": "text", "payload": null})",
        R"({"turn_id": "T", "seq": "1", "kind": "text", "payload": {}})",
        R"({"turn_id": "T", "seq": 1.5, "kind": "text", "payload": {}})",
        R"({"turn_id": "T", "seq": 1, "at": 5, "kind": "text", "payload": {}})",
        R"({"turn_id": "T", "seq": 1, "kind": "text", "payload": {"delta": 3}})",
        R"({"turn_id": "T", "seq": 1, "kind": "text", "payload": {"message_id": true}})",
        R"({"turn_id": "T", "seq": 1, "kind": "text", "payload": "{}"})",
        R"([])",
    };
    for (const char *json : cases)
        EXPECT_FALSE(test::reads<TurnFact>(json)) << json;
}

TEST(TurnFact, NamesTheFirstFailureInKeyOrder)
{
    // "seq" is read before "turn_id": with both wrong, the error is about "seq".
    try {
        json::decode<TurnFact>(R"({"turn_id": 1, "seq": "x", "kind": "text", "payload": {}})");
        FAIL() << "decoded";
    } catch (const json::JSONError &error) {
        EXPECT_EQ(error.path(), u8("seq"));
    }
}
