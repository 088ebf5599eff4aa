// Whether a thread message is an agent's answer, a newer one, or the answer
// of a given turn.

#include "models/chat/AgentReply.h"

#include "base/json/Document.h"
#include "models/chat/ChatMessage.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

namespace {

// A fixed time, so the tests can step a second to either side of it without depending on the
// clock.
const QDateTime sampleReplyCreated = QDateTime::fromString(QStringLiteral("2026-03-01T10:00:00Z"), Qt::ISODate);

// An assistant message saying "Hello", created at sampleReplyCreated, with extra
// members spliced in after its content.
ChatMessage sampleReply(const char *extra = "")
{
    // The JSON carries no created_at, so the time is set after decoding. A created_at passed in
    // extra would be overwritten by it. As extra follows the content value, it has to be empty or
    // start with a comma.
    ChatMessage message = json::decode<ChatMessage>(
        QByteArray(R"({"id":"m1","thread_id":"t1","role":"assistant","content":"Hello")") + extra + "}");
    message.createdAt = sampleReplyCreated;
    return message;
}

ChatMessage sampleUserMessage()
{
    // Differs from the sample reply in its role alone, so a false result for it can come from
    // nothing else.
    ChatMessage message = sampleReply();
    message.role = QStringLiteral("user");
    return message;
}

// The first two are the same UUID in different letter case, for the rows where ids must match by
// value and not by spelling. The third is a different UUID.
const char *const replyTurn = "6f1c2b9e-3a4d-4e5f-8a9b-0c1d2e3f4a5b";
const char *const replyTurnUpper = "6F1C2B9E-3A4D-4E5F-8A9B-0C1D2E3F4A5B";
const char *const otherReplyTurn = "0b6c1a27-58f1-4b8e-9d7e-2f4a6c8e0a1b";

} // namespace

TEST(AgentReply, TellsAnAgentsAnswerFromEveryOtherMessage)
{
    // Every row keeps the assistant role and the text "Hello", so the extra member alone decides.
    // A flag rules the message out when it is the boolean true; false, the text "true" or a
    // missing key leaves it an answer. turn_outcome and type rule it out by particular words, not
    // by being present.
    const struct
    {
        const char *extra;
        bool expected;
    } cases[] = {
        {"", true},
        {R"(,"metadata":{})", true},
        {R"(,"metadata":{"is_intermediate":true})", false},
        {R"(,"metadata":{"is_intermediate":"true"})", true},
        {R"(,"metadata":{"is_local_cancelled":true})", false},
        {R"(,"metadata":{"is_local_cancelled":false})", true},
        {R"(,"metadata":{"turn_outcome":"cancelled"})", false},
        {R"(,"metadata":{"turn_outcome":"completed"})", true},
        {R"(,"is_encrypted":true)", false},
        {R"(,"is_encrypted":false)", true},
        {R"(,"metadata":{"type":"workspace_event_confirmation"})", false},
        {R"(,"metadata":{"type":"message"})", true},
        {R"(,"metadata":{"steering_reply":true})", false},
        {R"(,"metadata":{"steering_reply":false})", true},
        // Only the boolean counts.
        {R"(,"metadata":{"steering_reply":"true"})", true},
        {R"(,"metadata":{"steering_reply":1})", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.extra);
        EXPECT_EQ(isAgentReply(sampleReply(c.extra)), c.expected);
    }

    // The role is matched exactly, so a capital A is enough to fail it.
    ChatMessage message = sampleReply();
    message.role = QStringLiteral("Assistant");
    EXPECT_FALSE(isAgentReply(message));
    EXPECT_FALSE(isAgentReply(sampleUserMessage()));
    message = sampleReply();
    // Blank text is no answer, and blank includes the no-break space as well as ASCII white space.
    message.content = u8(" \n\t\u00a0");
    EXPECT_FALSE(isAgentReply(message));
}

TEST(AgentReply, IsNewerOnlyWhenBothTimesAreKnownAndItIsStrictlyLater)
{
    // The reply is from 10:00:00, so a limit of 09:59:59 makes it newer, while a limit equal to
    // its own time does not.
    const QDateTime before = sampleReplyCreated.addSecs(-1);
    EXPECT_TRUE(isAgentReplyAfter(sampleReply(), before));
    EXPECT_FALSE(isAgentReplyAfter(sampleReply(), sampleReplyCreated));
    EXPECT_FALSE(isAgentReplyAfter(sampleReply(), sampleReplyCreated.addSecs(1)));
    EXPECT_FALSE(isAgentReplyAfter(sampleReply(), std::nullopt));
    // A missing time on either side gives false: no limit in the check above, no creation time in
    // this one.
    ChatMessage undated = sampleReply();
    undated.createdAt.reset();
    EXPECT_FALSE(isAgentReplyAfter(undated, before));
    EXPECT_FALSE(isAgentReplyAfter(sampleUserMessage(), before));
}

TEST(AgentReply, AnswersATurnWhenItsIdsNameItAsUUIDs)
{
    // One second before the reply, so the time test alone would pass. A row that passes this value
    // and still expects false proves that a newer time cannot make up for ids that don't match.
    const std::optional<QDateTime> before = sampleReplyCreated.addSecs(-1);
    const auto id = [](const char *text) { return std::optional<QString>(u8(text)); };
    const std::optional<QString> none;
    const QByteArray ownTurn = QByteArray(R"(,"metadata":{"turn_id":")") + replyTurnUpper + "\"}";
    const QByteArray ownOtherTurn = QByteArray(R"(,"metadata":{"turn_id":")") + otherReplyTurn + "\"}";
    // With both a message turn id and a wanted turn id, the ids decide: they must be equal as
    // UUIDs, and an own turn id in the metadata must agree too. That is why the first rows are
    // true with no time at all, and why "turn-1" fails even against itself. When either of the two
    // ids is missing, the reply has to be newer than since; a matching own turn id does not
    // replace that.
    const struct
    {
        const char *name;
        QByteArray extra;
        std::optional<QString> messageTurnId;
        std::optional<QString> turnId;
        std::optional<QDateTime> since;
        bool expected;
    } cases[] = {
        {"no own turn id, ids differ only in case", "", id(replyTurnUpper), id(replyTurn), {}, true},
        {"own turn id in upper case", ownTurn, id(replyTurn), id(replyTurn), {}, true},
        {"own turn id of another turn", ownOtherTurn, id(replyTurn), id(replyTurn), before, false},
        {"message turn id of another turn", ownTurn, id(otherReplyTurn), id(replyTurn), before, false},
        {"equal ids that are no UUIDs", R"(,"metadata":{"turn_id":"turn-1"})", id("turn-1"), id("turn-1"), before,
            false},
        {"message turn id no UUID", "", id("turn-1"), id(replyTurn), before, false},
        {"own turn id that is no text counts as missing", R"(,"metadata":{"turn_id":7})", id(replyTurn), id(replyTurn),
            {}, true},
        // Without a turn to look for, only the time decides.
        {"no turn id, newer", ownOtherTurn, id(replyTurn), none, before, true},
        {"no turn id, no since", ownOtherTurn, id(replyTurn), none, {}, false},
        {"own turn matches, no message turn id, newer", ownTurn, none, id(replyTurn), before, true},
        {"own turn matches, no message turn id, no since", ownTurn, none, id(replyTurn), {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isAgentReplyToTurn(sampleReply(c.extra.constData()), c.messageTurnId, c.turnId, c.since), c.expected);
    }
    // Ids and time both fit here, yet a user's message is still refused: matching a turn does not
    // bypass the check that it is an agent's answer.
    EXPECT_FALSE(isAgentReplyToTurn(sampleUserMessage(), u8(replyTurn), u8(replyTurn), before));
}
