/*
 * Checks how records of stopped turns are matched with cancelled replies and merged into the
 * messages to show. stoppedTurnMatching finds the record for one message by turn id;
 * mergeStoppedTurns takes the records, the messages and the turns other people stopped. A
 * cancelled reply with a record becomes its stop line, one without a record goes unless someone
 * else stopped its turn, and a record that replaced no reply gets a line of its own. The helpers
 * build the input and turn a merged list into one line of text, so order, ids and contents are
 * compared together.
 */
#include "viewmodels/chat/ChatStoppedTurnLines.h"

#include "tests/support/TestText.h"
#include "tests/viewmodels/chat/ChatMessageBuilder.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// The default content stands for an answer cut off midway. A merged line that still reads "Half"
// was either left as it was or took that text from its record.
MessageBuilder linesCancelledReply(const char *id, const char *turnId, const char *content = "Half")
{
    return std::move(agentMessage(id, content).meta("turn_outcome", "cancelled").meta("turn_id", turnId));
}

// A record of turnId (also covering aliases) dated seconds after the base
// time; with text a partial answer, without one only its notice.
StoppedTurn linesRecord(const char *turnId, const char *text = "", double seconds = 0, QStringList aliases = {})
{
    // The record's own turn id goes into turnIds next to the aliases, because a reply is matched
    // against that set. The offset is kept in milliseconds, so 2.5 seconds become 2500.
    StoppedTurn record{.turnId = u8(turnId),
        .turnIds = {u8(turnId)},
        .threadId = u8("t1"),
        .text = u8(text),
        .line = u8("You stopped this."),
        .createdAt = MessageBuilder::baseTime().addMSecs(qint64(seconds * 1000)),
        .authorId = u8("agent-1")};
    for (const QString &alias : aliases)
        record.turnIds.insert(alias);
    return record;
}

// "id=content" of each message, in order; "+" marks a stop notice in its
// metadata, "|" one carried with a partial answer.
QString linesDescribe(const QList<ChatMessage> &messages)
{
    QStringList parts;
    for (const ChatMessage &message : messages) {
        QString part = message.id + u8("=") + message.content;
        if (message.metadataFlag(u8("is_local_cancelled")))
            part += u8("+");
        if (message.metadataText(u8("stop_line")))
            part += u8("|");
        parts << part;
    }
    return parts.join(u8(" "));
}

TEST(ChatStoppedTurnLines, MatchingTakesTheFirstRecordThatCoversTheTurn)
{
    // Both records cover x, so a reply of turn x gets the one listed first, a. A reply of b still
    // finds the second record, and c is in neither.
    const QList<StoppedTurn> records{linesRecord("a", "", 0, {u8("x")}), linesRecord("b", "", 0, {u8("x")})};
    EXPECT_EQ(stoppedTurnMatching(linesCancelledReply("r", "x"), records)->turnId, u8("a"));
    EXPECT_EQ(stoppedTurnMatching(linesCancelledReply("r", "b"), records)->turnId, u8("b"));
    EXPECT_EQ(stoppedTurnMatching(linesCancelledReply("r", "c"), records), std::nullopt);
    EXPECT_EQ(stoppedTurnMatching(agentMessage("r").meta("turn_id", true), records), std::nullopt)
        << "a turn id that is not text names no turn";
    EXPECT_EQ(stoppedTurnMatching(agentMessage("r"), records), std::nullopt);
}

TEST(ChatStoppedTurnLines, Merges)
{
    // Where no reply lends its id, a line is named "cancelled-" plus the record's turn id, as in
    // "cancelled-t9". Dated 2.5, it goes between messages at 2 and 3; if one of the messages has
    // no date, it goes to the end.
    const struct
    {
        const char *name;
        QList<StoppedTurn> records;
        QList<ChatMessage> messages;
        // Turns stopped by other people. Their cancelled replies stay as they are without a
        // record, as with r2 of t2, while r1 of t1 is dropped.
        QSet<QString> stoppedByOthers;
        // In the last case the records of t1 and t2 replace nothing: one answer is completed and
        // the other has no outcome, so both records add lines at the end. "Cancelled" with a
        // capital is not the cancelled outcome either, so a4 stays.
        const char *expected;
    } cases[] = {
        {"nothing stopped", {}, {userMessage("u1", "Hi").at(1), agentMessage("a1", "Yes").at(2)}, {}, "u1=Hi a1=Yes"},
        {"a reply of a turn the record covers by alias becomes its line in place",
            {linesRecord("t1", "Half an answer", 0, {u8("alias")})},
            {userMessage("u1", "Hi").at(1), linesCancelledReply("r1", "alias").at(2), userMessage("u2", "And?").at(3)},
            {}, "u1=Hi r1=Half an answer| u2=And?"},
        {"without text the line takes the id of the turn and shows the notice", {linesRecord("t1")},
            {linesCancelledReply("r1", "t1").at(2)}, {}, "cancelled-t1=You stopped this.+"},
        {"a cancelled reply without a record or turn id goes", {},
            {userMessage("u1", "Hi"), agentMessage("r1", "Half").meta("turn_outcome", "cancelled")}, {}, "u1=Hi"},
        {"a cancelled reply without a record goes unless someone else stopped its turn", {},
            {linesCancelledReply("r1", "t1"), linesCancelledReply("r2", "t2")}, {u8("t2")}, "r2=Half"},
        {"a record without a message is placed by its date", {linesRecord("t9", "", 2.5)},
            {userMessage("u1", "Hi").at(2), agentMessage("a1", "Yes").at(3)}, {},
            "u1=Hi cancelled-t9=You stopped this.+ a1=Yes"},
        {"among undated messages it goes last", {linesRecord("t9", "", 2.5)},
            {userMessage("u1", "Hi"), agentMessage("a1", "Yes").at(3)}, {},
            "u1=Hi a1=Yes cancelled-t9=You stopped this.+"},
        {"two records of one turn insert one line", {linesRecord("t9", "Partial"), linesRecord("t9", "Other")}, {}, {},
            "cancelled-t9=Partial|"},
        {"a record that replaced a reply inserts nothing more", {linesRecord("t1", "Half an answer")},
            {linesCancelledReply("r1", "t1")}, {}, "r1=Half an answer|"},
        {"two replies of one turn without text show one line, where the first was",
            {linesRecord("t1", "", 0, {u8("t1b")})},
            {linesCancelledReply("r1", "t1").at(1), userMessage("u1", "Hi").at(2),
                linesCancelledReply("r2", "t1b").at(3)},
            {}, "cancelled-t1=You stopped this.+ u1=Hi"},
        {"two replies of one turn with text both keep their ids", {linesRecord("t1", "Half", 0, {u8("t1b")})},
            {linesCancelledReply("r1", "t1"), linesCancelledReply("r2", "t1b")}, {}, "r1=Half| r2=Half|"},
        {"other outcomes and other roles are left alone", {linesRecord("t1"), linesRecord("t2")},
            {agentMessage("a1", "Done").meta("turn_outcome", "completed").meta("turn_id", "t1"),
                agentMessage("a2", "Done").meta("turn_id", "t2"),
                userMessage("u3", "Hi").meta("turn_outcome", "cancelled").meta("turn_id", "t3"),
                agentMessage("a4", "Done").meta("turn_outcome", "Cancelled").meta("turn_id", "t4")},
            {}, "a1=Done a2=Done u3=Hi a4=Done cancelled-t1=You stopped this.+ cancelled-t2=You stopped this.+"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The description covers the whole list, so a reply that should have gone or a line
        // inserted twice fails the case as well.
        EXPECT_EQ(linesDescribe(mergeStoppedTurns(c.records, c.messages, c.stoppedByOthers)), u8(c.expected));
    }
}

TEST(ChatStoppedTurnLines, ALineKeepsWhatItReplacedAndShowsTheNotice)
{
    // Date, author and parent all differ from what the record would give: the record is dated at
    // the base time and written by agent-1.
    const ChatMessage reply = linesCancelledReply("r1", "t1").at(4).by("agent-2").replyTo("p1");
    const QList<ChatMessage> merged = mergeStoppedTurns({linesRecord("t1", "Half an answer")}, {reply}, {});
    // Stops the test here if the list is empty, since first() below needs an element.
    ASSERT_EQ(merged.size(), 1);
    // The line takes its place in the conversation from the reply, with the reply's date and not
    // that of the record.
    EXPECT_EQ(merged.first().createdAt, reply.createdAt);
    EXPECT_EQ(merged.first().authorId, u8("agent-2"));
    EXPECT_EQ(merged.first().parentMessageId, u8("p1"));
    // With a partial answer the content is that text, so the notice travels in the metadata.
    EXPECT_EQ(merged.first().metadataText(u8("stop_line")), u8("You stopped this."));
    EXPECT_TRUE(merged.first().isCancelledTurnOutcome()) << "the reply's own metadata is kept";
}

} // namespace
} // namespace quorell::test
