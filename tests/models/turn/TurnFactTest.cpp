// Reading a turn's sequenced facts from their JSON.

#include "models/turn/TurnFact.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "tests/models/TurnTestSupport.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

TEST(TurnFact, ReadsItsKeys)
{
    // The seq is 2^53 + 1, which a double cannot hold: read through one it would become
    // 9007199254740992 and the comparison would fail. The unknown "extra" keys, outside and inside
    // the payload, must be skipped without an error.
    const TurnFact full = json::decode<TurnFact>(
        R"({"seq": 9007199254740993, "at": "2026-03-10T12:00:01.000Z", "kind": "activity", "turn_id": "T",
            "payload": {"delta": "d", "tool": "bash", "status": "ok", "outcome": "completed",
                        "message_id": "M", "extra": [1]}, "extra": {"x": 1}})");
    EXPECT_EQ(full,
        (TurnFact{.turnId = u8("T"),
            .seq = 9007199254740993LL,
            .at = u8("2026-03-10T12:00:01.000Z"),
            .kind = u8("activity"),
            .payload = {.delta = u8("d"),
                .tool = u8("bash"),
                .status = u8("ok"),
                .outcome = u8("completed"),
                .messageId = u8("M")}}));

    // A null "at" and an empty payload leave their optional members unset, so the result equals a
    // fact built from the three named values alone.
    const TurnFact bare =
        json::decode<TurnFact>(R"({"turn_id": "T", "seq": 1, "at": null, "kind": "text", "payload": {}})");
    EXPECT_EQ(bare, (TurnFact{.turnId = u8("T"), .seq = 1, .kind = u8("text")}));
    // Leaving "at" out, or giving a null delta, must read the same as the form above.
    EXPECT_EQ(json::decode<TurnFact>(R"({"turn_id": "T", "seq": 1, "kind": "text", "payload": {"delta": null}})"),
        bare);
}

TEST(TurnFact, RefusesMissingAndMistypedKeys)
{
    // The first four rows each leave out one required key, and the fifth shows that a null payload
    // is no substitute for an object. The rest give a wrong type: numbers in strings are not
    // converted, 1.5 is not cut to 1, and optional keys are still checked when present.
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
        // Without this a decode that succeeded would end the test as a pass, since the path is
        // compared only in the handler.
        FAIL() << "decoded";
    } catch (const json::JSONError &error) {
        EXPECT_EQ(error.path(), u8("seq"));
    }
}
