// Reading one turn-stream event's text: its lines, fields and data records.

#include "models/turn/TurnStreamWireFormat.h"

#include "base/json/JSONError.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

namespace {

// The argument is a string literal at each call here, so its bytes outlive the field built from
// it.
SSEField eventField(const char *value)
{
    return SSEField{SSEField::Kind::event, value};
}

SSEField dataField(const char *value)
{
    return SSEField{SSEField::Kind::data, value};
}

} // namespace

TEST(TurnStreamWireFormat, ReadsEventAndDataLines)
{
    // LF, CRLF and a lone CR each end a line, and blank lines give no field. The key must be exact
    // lower case with the colon right behind it, so "event : fact" yields nothing. Only the first
    // colon splits: "data:: x" has the value ": x". An empty data line still gives a field, and
    // repeated lines stay separate fields in their order instead of being joined.
    const struct
    {
        const char *text;
        SSEFields fields;
    } cases[] = {
        {"event: fact\ndata: {}", {eventField("fact"), dataField("{}")}},
        {"event: fact\r\ndata: {}", {eventField("fact"), dataField("{}")}},
        {"event: fact\rdata: {}", {eventField("fact"), dataField("{}")}},
        {"event:fact\n\n\r\n\rdata:{}\r", {eventField("fact"), dataField("{}")}},
        {"data: a\r\rdata: b\r\ndata: c\n", {dataField("a"), dataField("b"), dataField("c")}},
        {"  data:{\"a\":1}  ", {dataField("{\"a\":1}")}},
        {"\tevent:\t turn_event \t", {eventField("turn_event")}},
        {"data: {\"a\": \"x y\"}\xC2\xA0\xE3\x80\x80", {dataField("{\"a\": \"x y\"}")}},
        {"data:", {dataField("")}},
        {"data: one\ndata: two", {dataField("one"), dataField("two")}},
        {"Data: {}\nEVENT: fact\nevent : fact\ndata : {}", {}},
        {": a comment\nid: 7\nretry: 100\nfoo: bar\ndatum: {}", {}},
        {"data:: x", {dataField(": x")}},
        {"event: fact\nevent: catchup", {eventField("fact"), eventField("catchup")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sseFields(c.text), c.fields) << c.text;
}

// Spaces beyond ASCII are trimmed whole, and only spaces: a character that
// merely shares bytes with one, or is no space, stays.
TEST(TurnStreamWireFormat, TrimsEverySpaceSeparatorAndNothingElse)
{
    // Spaces go from the front of the line, from after the colon and from the end; a value made
    // only of spaces becomes empty. Bytes before the key that are no space stay, so that line no
    // longer starts with data and gives no field. Two of the literals are split in front of
    // "data:" because a hex escape takes in every hex digit that follows, and d and a are hex
    // digits.
    const struct
    {
        const char *text;
        SSEFields fields;
    } cases[] = {
        {"\xC2\xA0\xE1\x9A\x80"
         "data:\xE2\x80\x80x\xE2\x80\x8A\xE2\x80\xAF\xE2\x81\x9F",
            {dataField("x")}},
        {"data: caf\xC3\xA9", {dataField("caf\xC3\xA9")}},
        {"data: \xE8\xA8\xAD\xE8\xA8\x88", {dataField("\xE8\xA8\xAD\xE8\xA8\x88")}},
        {"data: \xF0\x9F\x98\x80", {dataField("\xF0\x9F\x98\x80")}},
        {"data: x\xE2\x80\x8B", {dataField("x\xE2\x80\x8B")}},
        {"data: x\xE2\x80\xA8", {dataField("x\xE2\x80\xA8")}},
        {"data:\xC2\x85x", {dataField("\xC2\x85x")}},
        {"\xEF\xBB\xBF"
         "data: x",
            {}},
        {"data: \xC2\xA0", {dataField("")}},
    };
    // A failure prints the bytes as hex, since these spaces can't be told apart in plain output.
    for (const auto &c : cases)
        EXPECT_EQ(sseFields(c.text), c.fields) << QByteArray(c.text).toHex().toStdString();
}

// A data value is read where it lies in the event, up to its own end only.
TEST(TurnStreamWireFormat, DecodesEachDataLineOnItsOwn)
{
    // The two data lines differ in their ends: the first has spaces before its CRLF, the second
    // one closing brace too many. A reader running past the first value's end would meet the
    // second line and fail, so getting seq 7 shows that it stops in time. The event is a named
    // variable because the values must still be there when they are decoded.
    const QByteArray event = "event: fact\r\n"
                             "data: {\"turn_id\":\"T\",\"seq\":7,\"kind\":\"text\",\"payload\":{}}  \r\n"
                             "data: {\"turn_id\":\"T\",\"seq\":8,\"kind\":\"text\",\"payload\":{}}}";
    const SSEFields fields = sseFields(event);
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(std::get<TurnFact>(decodeTurnStreamData(TurnStreamEventName::fact, fields[1].value)).seq, 7);
    // The surplus brace belongs to this value, so only this record is refused.
    EXPECT_THROW(decodeTurnStreamData(TurnStreamEventName::fact, fields[2].value), json::JSONError);
}

TEST(TurnStreamWireFormat, KeepsOtherLineBreaksInsideTheLine)
{
    // JSON may carry these unescaped inside a string; only CR and LF end a line.
    const char *const breaks[] = {"\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9", "\x0B", "\x0C"};
    for (const char *lineBreak : breaks) {
        // Raw strings don't read escapes, so the break is joined in between two of them as its
        // actual bytes.
        const QByteArray json =
            R"({"turn_id":"T","seq":4,"kind":"text","payload":{"delta":"a)" + QByteArray(lineBreak) + R"(b"}})";
        const QByteArray event = "event: fact\ndata: " + json;
        const SSEFields fields = sseFields(event);
        ASSERT_EQ(fields.size(), 2) << lineBreak;
        // The count above can't show a split on its own: the rest of a cut line, b"}}, has no
        // known key and would give no field. Comparing the whole value catches the cut.
        EXPECT_EQ(fields[1].value, json);
        const TurnFact fact = std::get<TurnFact>(decodeTurnStreamData(TurnStreamEventName::fact, fields[1].value));
        EXPECT_EQ(fact.payload.delta, u8("a") + u8(lineBreak) + u8("b"));
    }
}

TEST(TurnStreamWireFormat, NamesTheEventsItReads)
{
    EXPECT_EQ(turnStreamEventName("catchup"), TurnStreamEventName::catchup);
    EXPECT_EQ(turnStreamEventName("fact"), TurnStreamEventName::fact);
    EXPECT_EQ(turnStreamEventName("replayed"), TurnStreamEventName::replayed);
    EXPECT_EQ(turnStreamEventName("turn_event"), TurnStreamEventName::turnEvent);
    // Names match exactly, by case, by underscore and in full. Any other name gives no value
    // instead of an error, "message" included, which is the default event type of server-sent
    // events.
    for (const char *other : {"Fact", "facts", "", "turn-event", "message"})
        EXPECT_EQ(turnStreamEventName(other), std::nullopt);
}

TEST(TurnStreamWireFormat, DecodesTheRecordEachEventCarries)
{
    const QByteArray snapshot = R"({"turn_id":"T","thread_id":"H","user_id":"U","status":"completed",
        "version":3,"state":{"answer":"Done"},"continued_by_turn_id":"T2"})";
    const TurnStateSnapshot catchup =
        std::get<TurnStateSnapshot>(decodeTurnStreamData(TurnStreamEventName::catchup, snapshot));
    EXPECT_EQ(catchup.status, u8("completed"));
    EXPECT_EQ(catchup.state.answer, u8("Done"));
    EXPECT_EQ(catchup.continuedByTurnId, u8("T2"));

    // The empty payload reads as a default one and the unknown key x is skipped, so the three
    // named members are all that differ from a default TurnFact.
    EXPECT_EQ(std::get<TurnFact>(decodeTurnStreamData(TurnStreamEventName::fact,
                  R"({"turn_id":"T","seq":2,"kind":"reset","payload":{},"x":null})")),
        (TurnFact{.turnId = u8("T"), .seq = 2, .kind = u8("reset")}));
    EXPECT_EQ(std::get<TurnStreamEvent>(decodeTurnStreamData(TurnStreamEventName::turnEvent, "{}")), TurnStreamEvent{});
    // The marker's data is never read.
    EXPECT_TRUE(
        std::holds_alternative<TurnStreamReplayed>(decodeTurnStreamData(TurnStreamEventName::replayed, "not json")));
}

TEST(TurnStreamWireFormat, RefusesDataThatIsNotTheRecord)
{
    // The second and third texts are the two halves of one valid record; each is refused, as a
    // data value must be a whole record by itself. "{}" fails for a fact, which has required keys,
    // though it is a valid turn event. Text after a complete object, as in "{} {}", is refused
    // too.
    const struct
    {
        TurnStreamEventName name;
        const char *data;
    } cases[] = {
        {TurnStreamEventName::fact, ""},
        {TurnStreamEventName::fact, "{\"turn_id\":\"T\",\"seq\":1,"},
        {TurnStreamEventName::fact, "\"kind\":\"text\",\"payload\":{}}"},
        {TurnStreamEventName::fact, "{}"},
        {TurnStreamEventName::catchup, "{\"turn_id\":\"T\"}"},
        {TurnStreamEventName::catchup, ""},
        {TurnStreamEventName::turnEvent, ""},
        {TurnStreamEventName::turnEvent, "{\"type\":7}"},
        {TurnStreamEventName::turnEvent, "{} {}"},
    };
    for (const auto &c : cases)
        EXPECT_THROW(decodeTurnStreamData(c.name, c.data), json::JSONError) << c.data;
}
