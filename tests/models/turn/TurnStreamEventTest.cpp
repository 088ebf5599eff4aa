// The older turn-stream event form: every key optional, each of its type.

#include "models/turn/TurnStreamEvent.h"

#include "base/json/Document.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

// Keys left out keep the defaults of a fresh TurnStreamEvent, so the empty object equals one with
// nothing set.
TEST(TurnStreamEvent, ReadsItsKeys)
{
    EXPECT_EQ(json::decode<TurnStreamEvent>("{}"), TurnStreamEvent{});
    // Null counts as absent, and an unknown key such as other is skipped whatever its value.
    EXPECT_EQ(json::decode<TurnStreamEvent>(R"({"type": null, "tasks": null, "other": 1})"), TurnStreamEvent{});
    EXPECT_EQ(json::decode<TurnStreamEvent>(
                  R"({"type": "tool_started", "content": "c", "name": "bash", "status": "s",
                      "tasks": [{"id": "1", "title": "Plan", "completed": true, "extra": 0}]})"),
        (TurnStreamEvent{.type = u8("tool_started"),
            .content = u8("c"),
            .name = u8("bash"),
            .tasks = QList<AgentTask>{{.id = u8("1"), .title = u8("Plan"), .completed = true}},
            .status = u8("s")}));
}

TEST(TurnStreamEvent, RefusesMistypedKeys)
{
    // A known key holding the wrong JSON type fails the whole read instead of being dropped.
    // Inside tasks the rule is stricter: a task without completed is refused. The last text is a
    // bare string, not an object.
    const char *const cases[] = {
        R"({"type": 1})",
        R"({"content": {}})",
        R"({"name": false})",
        R"({"status": []})",
        R"({"tasks": {}})",
        R"({"tasks": [{"id": "1", "title": "Plan"}]})",
        R"("answer_chunk")",
    };
    for (const char *json : cases)
        EXPECT_FALSE(test::reads<TurnStreamEvent>(json)) << json;
}
