// Reading a text out of an event payload.

#include "models/common/EventPayload.h"

#include "tests/models/timeline/ChatTimelineBackendMapperTestSupport.h"

#include <gtest/gtest.h>

using namespace quorell;

TEST(EventPayload, PayloadStringTakesTrimmedTextNumbersAndBooleans)
{
    const EventPayload payload = test::payload(R"({
        "text": "  run-1\n", "inner": "  two  words ", "blank": "   \n", "tab": " \t\n", "empty": "",
        "unicodeSpace": "\u00a0id\u2028\u0085", "integer": 42, "negative": -7, "fraction": 0.5,
        "tiny": 0.00001, "whole": 2.0, "huge": 1e20, "yes": true, "no": false, "null": null,
        "array": ["a"], "emptyArray": [], "object": {"a": 1}})");
    struct Case
    {
        const char *key;
        // nullptr stands for no text at all, which is not the same as an empty text.
        const char *expected;
    };
    // Only the ends are trimmed, Unicode spaces included; the double space in inner stays. Text
    // with nothing left after trimming gives no value, just like null, arrays, objects and a
    // missing key.
    const Case cases[] = {
        {"text", "run-1"},
        {"inner", "two  words"},
        {"blank", nullptr},
        {"tab", nullptr},
        {"empty", nullptr},
        {"unicodeSpace", "id"},
        {"integer", "42"},
        {"negative", "-7"},
        {"fraction", "0.5"},
        {"tiny", "1e-05"},
        {"huge", "1e+20"},
        {"yes", "true"},
        {"no", "false"},
        {"null", nullptr},
        {"array", nullptr},
        {"emptyArray", nullptr},
        {"object", nullptr},
        {"missing", nullptr},
        // A whole number reads as an integer first, whatever its spelling.
        {"whole", "2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(payloadString(test::u8(c.key), payload), test::optionalText(c.expected));
    }
    EXPECT_EQ(payloadString(test::u8("text"), EventPayload()), std::nullopt);
    // A double held as one keeps its fraction even when whole.
    const EventPayload doubles{{test::u8("whole"), AnyCodable{3.0}}, {test::u8("zero"), AnyCodable{0.0}}};
    // These doubles are placed in the payload directly and never pass through JSON, where 2.0
    // became the integer 2. The kind stays double, so the text is 3.0.
    EXPECT_EQ(payloadString(test::u8("whole"), doubles), test::u8("3.0"));
    EXPECT_EQ(payloadString(test::u8("zero"), doubles), test::u8("0.0"));
}
