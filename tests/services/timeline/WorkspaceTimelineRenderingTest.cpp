/*
 * Checks the free functions that derive display facts from a list of timeline entries or chat
 * messages: day separators, the last message and card, settled asset cards, jump targets, and
 * whether an answer is present. The functions get their input as arguments, including the time
 * zone and the current time, so the tests pin both and do not depend on the clock. Small builders
 * wrap view models into entries, and most rules are then checked on short lists where position in
 * the list matters.
 */
#include "services/timeline/WorkspaceTimelineRendering.h"

#include "models/chat/EnhancedChatMessage.h"
#include "models/timeline/ChatTimelineEntry.h"

#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

using namespace quorell;
namespace rendering = quorell::WorkspaceTimelineRendering;

namespace {

// The trailing Z in the strings makes Qt::ISODate parse them as UTC, so the results do not depend
// on the zone of the machine that runs the tests.
QDateTime renderingAt(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// The defaults make a visible, undated user message. Tests that look at dates pass createdAt, and
// the answer tests pass an empty date to reach the role and the content.
ChatTimelineEntry timelineBubble(const QString &id, std::optional<QDateTime> createdAt = {},
    const QString &role = QStringLiteral("user"), const QString &content = QStringLiteral("hi"))
{
    return {MessageBubbleViewModel{.id = id, .role = role, .content = content, .createdAt = createdAt}};
}

ChatTimelineEntry timelineStatusLine(const QString &id, const QString &turnId)
{
    return {TurnStatusLineViewModel{.id = id, .turnId = turnId}};
}

ChatTimelineEntry timelineHandoff(const QString &id, const QString &turnId)
{
    return {HandoffDispatchTimelineViewModel{.id = id, .turnId = turnId}};
}

// Takes the whole view model, because the settled rule reads several of its fields and the cases
// fill in different ones.
ChatTimelineEntry timelineAssetCard(AssetTimelineCardViewModel card)
{
    return {std::move(card)};
}

} // namespace

TEST(WorkspaceTimelineRendering, DateSeparatorsGoBeforeTheFirstMessageOfEachDay)
{
    // Noon UTC on the 1st is still the 1st in St John's (-03:30); 02:00 UTC on
    // the 2nd is the 1st there too.
    const QTimeZone zone("America/St_Johns");
    const QDateTime now = renderingAt("2024-03-05T12:00:00Z");
    const QList<ChatTimelineEntry> entries{
        timelineBubble(QStringLiteral("a"), renderingAt("2024-03-01T12:00:00Z")),
        timelineStatusLine(QStringLiteral("s"), QStringLiteral("t")),
        timelineBubble(QStringLiteral("b"), renderingAt("2024-03-02T02:00:00Z")),
        timelineBubble(QStringLiteral("c")),
        timelineBubble(QStringLiteral("d"), renderingAt("2024-03-02T12:00:00Z")),
    };
    const QDateTime firstDay = QDate(2024, 3, 1).startOfDay(zone);
    // Entry 0 is at 08:30 local time on the 1st and entry 2 at 22:30 on the same local day, so
    // entry 2 gets no separator. Comparing UTC dates would put one there, since it is already the
    // 2nd in UTC.
    EXPECT_EQ(rendering::dateSeparatorDate(0, entries, zone, now), firstDay);
    EXPECT_EQ(rendering::dateSeparatorDate(1, entries, zone, now), std::nullopt) << "not a message";
    EXPECT_EQ(rendering::dateSeparatorDate(2, entries, zone, now), std::nullopt) << "same day in the zone";
    EXPECT_EQ(rendering::dateSeparatorDate(3, entries, zone, now), std::nullopt) << "undated after a dated one";
    // The undated message is skipped when looking back.
    EXPECT_EQ(rendering::dateSeparatorDate(4, entries, zone, now), QDate(2024, 3, 2).startOfDay(zone));
    // An index outside the list gives no date instead of reading past either end; with five
    // entries the valid ones are 0 to 4.
    EXPECT_EQ(rendering::dateSeparatorDate(-1, entries, zone, now), std::nullopt);
    EXPECT_EQ(rendering::dateSeparatorDate(5, entries, zone, now), std::nullopt);

    const QList<ChatTimelineEntry> undatedFirst{timelineBubble(QStringLiteral("x")),
        timelineBubble(QStringLiteral("y"))};
    EXPECT_EQ(rendering::dateSeparatorDate(0, undatedFirst, zone, now), QDate(2024, 3, 5).startOfDay(zone))
        << "today's start";
    // An undated message takes its day from now as long as no dated message stands before it.
    // Entry 0 is undated too, so it does not count as an earlier day and entry 1 still gets the
    // start of the 5th.
    EXPECT_EQ(rendering::dateSeparatorDate(1, undatedFirst, zone, now), QDate(2024, 3, 5).startOfDay(zone))
        << "no dated message before it";
}

TEST(WorkspaceTimelineRendering, LastMessageAndLastCardWalkFromTheEnd)
{
    const QList<ChatTimelineEntry> entries{
        timelineBubble(QStringLiteral("m1")),
        timelineStatusLine(QStringLiteral("s1"), QStringLiteral("t1")),
        {SystemStatusCardViewModel{.id = QStringLiteral("sys")}},
        timelineBubble(QStringLiteral("m2")),
        {ApprovalRecordViewModel{.id = QStringLiteral("approval")}},
        {DateSeparatorViewModel{.id = QStringLiteral("day")}},
    };
    // The list ends with an approval record and a date separator, so the walk from the end has to
    // step over entries that are not messages before it reaches m2.
    EXPECT_EQ(rendering::lastMessageEntryId(entries), QStringLiteral("m2"));
    EXPECT_EQ(rendering::lastCardEntryId(entries), QStringLiteral("sys")) << "approval records are no cards";
    // An empty list and a list without a matching entry both give nullopt, so a caller can tell
    // "none" from an entry whose id is empty.
    EXPECT_EQ(rendering::lastMessageEntryId({}), std::nullopt);
    EXPECT_EQ(rendering::lastCardEntryId({timelineBubble(QStringLiteral("m"))}), std::nullopt);

    // The other kinds that count as cards, besides the system status card above. A message on each
    // side shows that the walk passes the later one and stops at the card, not at the end of the
    // list.
    for (const ChatTimelineEntry &card : {ChatTimelineEntry{ArtifactCardViewModel{.id = QStringLiteral("c")}},
             timelineAssetCard({.id = QStringLiteral("c")}), timelineHandoff(QStringLiteral("c"), QStringLiteral("t")),
             ChatTimelineEntry{FanoutDispatchTimelineViewModel{.id = QStringLiteral("c")}}}) {
        EXPECT_EQ(rendering::lastCardEntryId(
                      {timelineBubble(QStringLiteral("m")), card, timelineBubble(QStringLiteral("n"))}),
            QStringLiteral("c"));
    }
}

TEST(WorkspaceTimelineRendering, SettledAssetCards)
{
    const QDateTime now = renderingAt("2024-03-05T12:00:00Z");
    // The age limit is 3600 seconds and strict: at exactly one hour the card is not settled yet,
    // one second more settles it. The message count works the same way, where 20 is not enough and
    // 21 is.
    const QDateTime hourAgo = now.addSecs(-3600);
    const QString proposal = QStringLiteral("p");
    struct Case
    {
        const char *name;
        AssetTimelineCardViewModel card;
        bool settled;
    };
    // Age and message count are alternatives, and either one settles a card without a proposal. A
    // proposal overrides both: while it is open, or has no status, nine days and 99 later messages
    // do not settle the card. Once it is approved, withdrawn or deleted, the card is settled even
    // with no date and no later messages. The designated initializers have to keep the order in
    // which the fields are declared.
    const Case cases[] = {
        {"21 later messages", {.laterMessageCount = 21}, true},
        {"exactly 20 later messages", {.laterMessageCount = 20}, false},
        {"created exactly an hour ago", {.createdAt = hourAgo}, false},
        {"created an hour and a second ago", {.createdAt = hourAgo.addSecs(-1)}, true},
        {"no date, few messages", {}, false},
        {"open proposal, old and followed",
            {.createdAt = hourAgo.addDays(-9),
                .proposalId = proposal,
                .proposalStatus = AssetProposalStatus::open,
                .laterMessageCount = 99},
            false},
        {"proposal without status", {.createdAt = hourAgo.addDays(-9), .proposalId = proposal}, false},
        {"approved proposal", {.proposalId = proposal, .proposalStatus = AssetProposalStatus::approved}, true},
        {"withdrawn proposal", {.proposalId = proposal, .proposalStatus = AssetProposalStatus::withdrawn}, true},
        {"deleted proposal", {.proposalId = proposal, .proposalStatus = AssetProposalStatus::deleted}, true},
    };
    for (const Case &c : cases) {
        AssetTimelineCardViewModel card = c.card;
        // The rows leave the id out, so it is set on a copy here; the lookup below needs a known
        // id to search for.
        card.id = QStringLiteral("card");
        const QList<ChatTimelineEntry> entries{timelineBubble(QStringLiteral("m")), timelineAssetCard(card)};
        // The result holds entry ids, so membership of this one id answers the question for the
        // card whatever else the list contains.
        EXPECT_EQ(rendering::settledAssetEntryIds(entries, now).contains(QStringLiteral("card")), c.settled) << c.name;
    }
    // Only asset cards.
    EXPECT_TRUE(
        rendering::settledAssetEntryIds({timelineBubble(QStringLiteral("m"), hourAgo.addDays(-1))}, now).isEmpty());
}

TEST(WorkspaceTimelineRendering, AJumpLandsOnTheTurnsStatusLineElseItsHandoff)
{
    const QString turn = QStringLiteral("t1");
    const QList<ChatTimelineEntry> both{
        timelineHandoff(QStringLiteral("h1"), turn),
        timelineStatusLine(QStringLiteral("other"), QStringLiteral("t2")),
        timelineStatusLine(QStringLiteral("s1"), turn),
        timelineStatusLine(QStringLiteral("s2"), turn),
    };
    // The status line wins although the handoff h1 stands earlier in the list, so the kind of
    // entry is weighed before its position. Among the status lines of the turn the first one wins,
    // s1 and not s2, and the line of turn t2 is passed over.
    EXPECT_EQ(rendering::jumpTargetEntryId(turn, both), QStringLiteral("s1"));
    const QList<ChatTimelineEntry> handoffsOnly{timelineHandoff(QStringLiteral("h0"), QStringLiteral("t2")),
        timelineHandoff(QStringLiteral("h1"), turn), timelineHandoff(QStringLiteral("h2"), turn)};
    // With no status line for the turn, the first handoff of that same turn is taken; h0 comes
    // earlier but belongs to t2.
    EXPECT_EQ(rendering::jumpTargetEntryId(turn, handoffsOnly), QStringLiteral("h1"));
    EXPECT_EQ(rendering::jumpTargetEntryId(QStringLiteral("t9"), both), std::nullopt);
}

TEST(WorkspaceTimelineRendering, AnAnswerAfterTheLastUserMessage)
{
    // The odd case and the white space around the role are deliberate input: this rule has to
    // recognise a role after trimming and without regard to case.
    const auto user = [](const QString &content) {
        return timelineBubble(QStringLiteral("u"), {}, QStringLiteral(" User\n"), content);
    };
    const auto assistant = [](const QString &content) {
        return timelineBubble(QStringLiteral("a"), {}, QStringLiteral("ASSISTANT "), content);
    };
    // An entry's bubble is immutable: a changed one is a new entry.
    const auto changed = [](const ChatTimelineEntry &entry, const auto &change) {
        // Works on a copy of the bubble and wraps it as a new entry. The pointer from as is
        // dereferenced unchecked, so the entry passed in must hold a message bubble.
        MessageBubbleViewModel bubble = *entry.as<MessageBubbleViewModel>();
        change(bubble);
        return ChatTimelineEntry{std::move(bubble)};
    };
    const ChatTimelineEntry imageOnly = changed(assistant(QStringLiteral(" \n\t")),
        [](MessageBubbleViewModel &bubble) { bubble.images = QList<ParsedImage>{ParsedImage{}}; });
    // The image list is present but has no elements. Together with blank text this has to count as
    // nothing visible, so a test for a present list alone would be wrong.
    const ChatTimelineEntry emptyImages = changed(assistant(QStringLiteral(" ")),
        [](MessageBubbleViewModel &bubble) { bubble.images = QList<ParsedImage>{}; });
    const ChatTimelineEntry intermediate = changed(assistant(QStringLiteral("thinking")),
        [](MessageBubbleViewModel &bubble) { bubble.isIntermediate = true; });
    // This answer has visible text and the right role, so the flag on its origin is the one thing
    // that can keep it from counting.
    const ChatTimelineEntry intoRun = changed(assistant(QStringLiteral("noted")),
        [](MessageBubbleViewModel &bubble) { bubble.origin.edit().answersSentIntoRun = true; });
    // The text is empty, so the message counts as a user message through its attachment alone.
    const ChatTimelineEntry attachmentOnly = changed(user(QString()),
        [](MessageBubbleViewModel &bubble) { bubble.attachments = QList<FileAttachmentDetail>{{}}; });

    struct Case
    {
        const char *name;
        QList<ChatTimelineEntry> entries;
        bool answered;
    };
    // The search starts from the last user message with visible content. In the row with a blank
    // one, the entries are q, a and two spaces; the blank is ignored, q stays the last question
    // and a answers it. In the attachment row the third entry does count, so nothing follows it
    // and the result is false.
    const Case cases[] = {
        {"answered", {user(QStringLiteral("q")), assistant(QStringLiteral("a"))}, true},
        {"user last", {assistant(QStringLiteral("a")), user(QStringLiteral("q"))}, false},
        {"white space and an image is visible", {user(QStringLiteral("q")), imageOnly}, true},
        {"an empty image list is not", {user(QStringLiteral("q")), emptyImages}, false},
        {"intermediate", {user(QStringLiteral("q")), intermediate}, false},
        {"answer into a running turn", {user(QStringLiteral("q")), intoRun}, false},
        {"a blank user message is skipped",
            {user(QStringLiteral("q")), assistant(QStringLiteral("a")), user(QStringLiteral("  "))}, true},
        {"an attachment makes the user message count",
            {user(QStringLiteral("q")), assistant(QStringLiteral("a")), attachmentOnly}, false},
        {"no user message: any answer",
            {timelineStatusLine(QStringLiteral("s"), QStringLiteral("t")), assistant(QStringLiteral("a"))}, true},
        {"other roles are no answer",
            {user(QStringLiteral("q")),
                timelineBubble(QStringLiteral("x"), {}, QStringLiteral("system"), QStringLiteral("x"))},
            false},
        {"nothing", {}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rendering::hasAnswerAfterLastUserMessage(c.entries), c.answered) << c.name;
}

// The same rule is applied to plain chat messages through an overload for
// QList<EnhancedChatMessage>, so the two lists must not drift apart in what they call an answer.
TEST(WorkspaceTimelineRendering, BuilderMessagesFollowTheSameAnswerRule)
{
    const EnhancedChatMessage question{.role = QStringLiteral("user"), .content = QStringLiteral("q")};
    EnhancedChatMessage fileOnly{.role = QStringLiteral("assistant"), .content = QStringLiteral(" ")};
    // Blank text with one generated file: the file alone has to make the answer visible.
    fileOnly.generatedFiles = QList<GeneratedFile>{GeneratedFile{}};
    EnhancedChatMessage intermediate{.role = QStringLiteral("assistant"), .content = QStringLiteral("a")};
    intermediate.isIntermediate = true;

    // The list type is spelled out so that the call picks the overload for messages and not the
    // one for timeline entries.
    EXPECT_TRUE(rendering::hasAnswerAfterLastUserMessage(QList<EnhancedChatMessage>{question, fileOnly}))
        << "a generated file is visible content";
    EXPECT_FALSE(rendering::hasAnswerAfterLastUserMessage(QList<EnhancedChatMessage>{question, intermediate}));
    // The same visible answer as above, but placed before the question, so it does not count.
    EXPECT_FALSE(rendering::hasAnswerAfterLastUserMessage(QList<EnhancedChatMessage>{fileOnly, question}));
    EXPECT_TRUE(rendering::isSuppressedAnswer(intermediate));
    EXPECT_EQ(rendering::messageRole(question), QStringLiteral("user"));
}

TEST(WorkspaceTimelineRendering, VisibleMessages)
{
    const QString turn = QStringLiteral("t1");
    const auto message = [&](const QString &role, const QString &content, std::optional<QString> turnId) {
        return EnhancedChatMessage{.role = role, .content = content, .turnId = std::move(turnId)};
    };
    // The text is white space, so the image alone has to make this message visible.
    EnhancedChatMessage withImage = message(QStringLiteral("user"), QStringLiteral("\n"), std::nullopt);
    withImage.images = QList<ParsedImage>{ParsedImage{}};
    EnhancedChatMessage withAttachment = message(QStringLiteral("user"), QString(), std::nullopt);
    withAttachment.attachments = QList<FileAttachmentDetail>{FileAttachmentDetail{}};
    EnhancedChatMessage emptyLists = message(QStringLiteral("user"), QString(), std::nullopt);
    emptyLists.attachments = QList<FileAttachmentDetail>{};
    emptyLists.generatedFiles = QList<GeneratedFile>{};

    // Three things have to meet for an answer to be hidden: a hidden turn is given, the message
    // belongs to it, and the role is "assistant". The checks that follow break one of them at a
    // time, and the message is visible again. Unlike the answer rule above, the role is compared
    // without folding case.
    EXPECT_FALSE(rendering::isVisibleMessage(message(QStringLiteral("assistant"), QStringLiteral("a"), turn), turn))
        << "the hidden turn's answer";
    EXPECT_TRUE(rendering::isVisibleMessage(message(QStringLiteral("Assistant"), QStringLiteral("a"), turn), turn))
        << "the role must be exactly \"assistant\"";
    EXPECT_TRUE(rendering::isVisibleMessage(message(QStringLiteral("user"), QStringLiteral("a"), turn), turn));
    EXPECT_TRUE(
        rendering::isVisibleMessage(message(QStringLiteral("assistant"), QStringLiteral("a"), std::nullopt), turn));
    EXPECT_TRUE(rendering::isVisibleMessage(message(QStringLiteral("assistant"), QStringLiteral("a"), turn)));
    EXPECT_FALSE(rendering::isVisibleMessage(message(QStringLiteral("user"), QStringLiteral(" \t\n"), std::nullopt)));
    EXPECT_TRUE(rendering::isVisibleMessage(withImage));
    EXPECT_TRUE(rendering::isVisibleMessage(withAttachment));
    // Lists that are present but empty add no content, so with empty text the message stays
    // hidden, just as with no lists at all.
    EXPECT_FALSE(rendering::isVisibleMessage(emptyLists));
}
