// Reading one turn-stream event's text: its lines, fields and data records.

#include "models/turn/TurnStreamWireFormat.h"

#include "base/json/JSONError.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

namespace {

SSEField eventField(const char *value)
{
    return SSEField{SSEField::Kind::event, u8(value)};
}

SSEField dataField(const char *value)
{
    return SSEField{SSEField::Kind::data, u8(value)};
}

} // namespace

TEST(TurnStreamWireFormat, ReadsEventAndDataLines)
{
    const struct
    {
        const char *text;
        QList<SSEField> fields;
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
        EXPECT_EQ(sseFields(u8(c.text)), c.fields) << c.text;
}

TEST(TurnStreamWireFormat, KeepsOtherLineBreaksInsideTheLine)
{
    // JSON may carry these unescaped inside a string; only CR and LF end a line.
    const char *const breaks[] = {"\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9", "\x0B", "\x0C"};
    for (const char *lineBreak : breaks) {
        const QString json = u8(R"({"turn_id":"T","seq":4,"kind":"text","payload":{"delta":"a)") + u8(lineBreak)
                             + u8(R"(b"}})");
        const QList<SSEField> fields = sseFields(u8("event: fact\ndata: ") + json);
        ASSERT_EQ(fields.size(), 2) << lineBreak;
        EXPECT_EQ(fields[1].value, json);
        const TurnFact fact = std::get<TurnFact>(decodeTurnStreamData(TurnStreamEventName::fact, fields[1].value));
        EXPECT_EQ(fact.payload.delta, u8("a") + u8(lineBreak) + u8("b"));
    }
}

TEST(TurnStreamWireFormat, NamesTheEventsItReads)
{
    EXPECT_EQ(turnStreamEventName(u"catchup"), TurnStreamEventName::catchup);
    EXPECT_EQ(turnStreamEventName(u"fact"), TurnStreamEventName::fact);
    EXPECT_EQ(turnStreamEventName(u"replayed"), TurnStreamEventName::replayed);
    EXPECT_EQ(turnStreamEventName(u"turn_event"), TurnStreamEventName::turnEvent);
    for (const char16_t *other : {u"Fact", u"facts", u"", u"turn-event", u"message"})
        EXPECT_EQ(turnStreamEventName(other), std::nullopt);
}

TEST(TurnStreamWireFormat, DecodesTheRecordEachEventCarries)
{
    const QString snapshot = u8(R"({"turn_id":"T","thread_id":"H","user_id":"U","status":"completed",
        "version":3,"state":{"answer":"Done"},"continued_by_turn_id":"T2"})");
    const TurnStateSnapshot catchup =
        std::get<TurnStateSnapshot>(decodeTurnStreamData(TurnStreamEventName::catchup, snapshot));
    EXPECT_EQ(catchup.status, u8("completed"));
    EXPECT_EQ(catchup.state.answer, u8("Done"));
    EXPECT_EQ(catchup.continuedByTurnId, u8("T2"));

    EXPECT_EQ(std::get<TurnFact>(decodeTurnStreamData(TurnStreamEventName::fact,
                  u8(R"({"turn_id":"T","seq":2,"kind":"reset","payload":{},"x":null})"))),
              (TurnFact{.turnId = u8("T"), .seq = 2, .kind = u8("reset")}));
    EXPECT_EQ(std::get<TurnStreamEvent>(decodeTurnStreamData(TurnStreamEventName::turnEvent, u8("{}"))),
              TurnStreamEvent{});
    // The marker's data is never read.
    EXPECT_TRUE(std::holds_alternative<TurnStreamReplayed>(
        decodeTurnStreamData(TurnStreamEventName::replayed, u8("not json"))));
}

TEST(TurnStreamWireFormat, RefusesDataThatIsNotTheRecord)
{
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
        EXPECT_THROW(decodeTurnStreamData(c.name, u8(c.data)), json::JSONError) << c.data;
}
