// Reading a text out of an event payload.

#include "models/common/EventPayload.h"

#include "tests/models/timeline/ChatTimelineBackendMapperTestSupport.h"

#include <gtest/gtest.h>

using namespace quorell;

TEST(EventPayload, PayloadStringTakesTrimmedTextNumbersAndBooleans)
{
    const EventPayload payload = test::payload(R"({
        "text": "  run-1\n", "blank": " \t\n", "empty": "", "integer": 42, "negative": -7,
        "fraction": 0.5, "yes": true, "no": false, "null": null,
        "array": ["a"], "object": {"a": 1}})");
    struct Case
    {
        const char *key;
        const char *expected;
    };
    const Case cases[] = {
        {"text", "run-1"},   {"blank", nullptr},  {"empty", nullptr},     {"integer", "42"},
        {"negative", "-7"},  {"fraction", "0.5"}, {"yes", "true"},        {"no", "false"},
        {"null", nullptr},   {"array", nullptr},  {"object", nullptr},    {"missing", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(payloadString(test::u8(c.key), payload), test::optionalText(c.expected));
    }
}
