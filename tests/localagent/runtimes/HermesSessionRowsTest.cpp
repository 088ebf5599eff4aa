// A Hermes session's messages as compact rows: the fields each row keeps,
// the assistant's content and its bound, and replies that hold no rows.

#include "localagent/runtimes/HermesSessionRows.h"

#include "tests/localagent/openclaw/OpenClawTestSupport.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::hermessessionrowstest {
namespace {

using HermesSessionRows::hermesSessionRow;
using HermesSessionRows::hermesSessionRows;
using test::jsonObject;

// JSON text of a message or a whole reply goes into the row builders, and the outcome is compared
// as a complete JSON value, so an extra field fails just as a missing one does. One function
// shapes a single message, the other applies that shape to a reply's data array or gives no value
// when the reply is malformed.
TEST(HermesSessionRows, KeepsRoleToolCallsDisplayKindAndOnlyTheAssistantsContent)
{
    // The flag tool_calls is true for a filled array, and false for an empty array, an object or a
    // missing field. A role that isn't a string becomes "", while an assistant content of 42 and a
    // display kind that is empty or a number are left out of the row.
    const struct
    {
        const char *message;
        const char *row;
    } cases[] = {
        {R"({"role":"Assistant","content":"Done.","tool_calls":[{"id":"c1"}],"display_kind":"final"})",
            R"({"role":"assistant","content":"Done.","tool_calls":true,"display_kind":"final"})"},
        {R"({"role":"user","content":"Plan the week","tool_calls":[]})", R"({"role":"user","tool_calls":false})"},
        {R"({"role":"tool","content":"{}","display_kind":""})", R"({"role":"tool","tool_calls":false})"},
        {R"({"role":"assistant","content":42,"tool_calls":{"id":"c1"}})", R"({"role":"assistant","tool_calls":false})"},
        {R"({"role":7,"content":"x","display_kind":3})", R"({"role":"","tool_calls":false})"},
        {R"({})", R"({"role":"","tool_calls":false})"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hermesSessionRow(jsonObject(c.message)), jsonObject(c.row)) << c.message;
}

TEST(HermesSessionRows, CutsTheAssistantsContentTo65536Scalars)
{
    // A pair of UTF-16 units at the cut stays whole: scalars are counted.
    const QString content = QString(HermesSessionRows::maximumContentScalars - 1, u'a') + u"\U0001F600tail"_s;
    const QJsonObject row = hermesSessionRow({{u"role"_s, u"assistant"_s}, {u"content"_s, content}});
    // The 65,536 scalars are 65,535 letters and one emoji of two units, so the expected text is
    // 65,537 units long.
    EXPECT_EQ(row.value(u"content"_s).toString(), content.left(HermesSessionRows::maximumContentScalars + 1));
}

TEST(HermesSessionRows, ReadsRowsOnlyFromADataArrayOfObjects)
{
    // An empty array is still a value: a session without messages differs from a malformed reply.
    EXPECT_EQ(hermesSessionRows(jsonObject(R"({"data":[]})")), std::optional<QJsonArray>(QJsonArray()));
    EXPECT_EQ(hermesSessionRows(jsonObject(R"({"data":[{"role":"user"},{"role":"assistant","content":"Hi"}]})")),
        std::optional<QJsonArray>(QJsonArray{jsonObject(R"({"role":"user","tool_calls":false})"),
            jsonObject(R"({"role":"assistant","content":"Hi","tool_calls":false})")}));
    // One entry that isn't an object, the 1 here, rejects the whole reply, including the good row
    // before it.
    for (const char *reply : {R"({})", R"({"data":{}})", R"({"data":[{"role":"user"},1]})", R"({"data":null})"})
        EXPECT_FALSE(hermesSessionRows(jsonObject(reply))) << reply;
}

} // namespace
} // namespace quorell::hermessessionrowstest
