// Message bubbles: spoken label and hint, the sent-into-run sentence, token
// usage, and when a reply may become tasks.

#include "models/timeline/MessageBubbleViewModel.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// Makes bubbles with two small builders, changes a few fields and compares the sentences and flags
// the view model derives from them. The assistant reply is built to meet the conditions for
// creating tasks once its content has an open item, and the last test breaks those conditions one
// at a time; the user message carries little beyond its role and text. Expected sentences are
// written out in full, so a change of wording or of the order of the parts has to be made here as
// well.
const QString messageUuid = QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E");
// Lower case, while the message id is in capitals: the reply that may become tasks carries both,
// so the id check must accept either case.
const QString agentUuid = QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7");

MessageBubbleViewModel assistantReply(const QString &content)
{
    MessageBubbleViewModel b;
    b.id = QStringLiteral("message:") + messageUuid;
    b.messageId = messageUuid;
    b.threadId = QStringLiteral("thread-1");
    b.role = QStringLiteral("assistant");
    b.content = content;
    b.agentRole = QStringLiteral("Scout");
    b.origin.edit().authorId = agentUuid;
    b.origin.edit().authorType = QStringLiteral("agent");
    b.origin.edit().isTrustedTaskSource = true;
    return b;
}

// Has no author and an id that is not a UUID, which suits the text tests but could never pass the
// task checks.
MessageBubbleViewModel userMessage(const QString &content)
{
    MessageBubbleViewModel b;
    b.id = QStringLiteral("message:u1");
    b.messageId = QStringLiteral("u1");
    b.role = QStringLiteral("user");
    b.content = content;
    return b;
}

// Keeps a missing text apart from an empty one, so the table can test both `none` and u"".
std::optional<QString> text(std::optional<const char16_t *> t)
{
    // The optional is spelled out because a QString and std::nullopt have no common type for the
    // two branches.
    return t ? std::optional<QString>(QString::fromUtf16(*t)) : std::nullopt;
}

} // namespace

TEST(MessageBubbleViewModel, SpeakerLabelByRole)
{
    struct Case
    {
        const char16_t *role;
        std::optional<const char16_t *> agentRole;
        std::optional<const char16_t *> senderName;
        const char16_t *label;
    };
    const std::nullopt_t none = std::nullopt;
    // Which name is spoken depends on the role: a user message takes the sender, an assistant
    // message the agent role, and the system row neither. A blank name is left out. Roles are
    // trimmed and each word gets one capital, so " tool RESULT " is read as "Tool Result", and the
    // accented row shows that this goes beyond ASCII.
    const Case cases[] = {
        {u"  USER ", none, none, u"User message"},
        {u"user", u"Scout", u" Ana ", u"User message. From Ana"},
        {u"user", none, u" \n", u"User message"},
        {u"Assistant", u" Scout ", u"Ana", u"Assistant message. From Scout"},
        {u"assistant", none, none, u"Assistant message"},
        {u"assistant", u"", none, u"Assistant message"},
        {u"   ", none, none, u"Message"},
        {u"", none, none, u"Message"},
        {u"system", u"Scout", u"Ana", u"System message"},
        {u" tool RESULT ", none, none, u"Tool Result message"},
        {u"\u00e9v\u00c9nement", none, none, u"\u00c9v\u00e9nement message"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.role).toStdString());
        EXPECT_EQ(
            MessageBubbleViewModel::speakerLabel(QString::fromUtf16(c.role), text(c.agentRole), text(c.senderName)),
            QString::fromUtf16(c.label));
    }
}

TEST(MessageBubbleViewModel, SpokenContentIsOneLine)
{
    // The line separator U+2028 counts as blank too, so nothing is left to speak.
    EXPECT_EQ(MessageBubbleViewModel::spokenContent(QStringLiteral(" \n\t \u2028")), QStringLiteral("Empty message."));
    EXPECT_EQ(MessageBubbleViewModel::spokenContent(QString()), QStringLiteral("Empty message."));
    // Two line breaks and a run of three spaces each become a single space.
    EXPECT_EQ(MessageBubbleViewModel::spokenContent(QStringLiteral("Done.\n\nSee   below")),
        QStringLiteral("Done. See below"));
}

TEST(MessageBubbleViewModel, TokenUsageCountsItsNoun)
{
    MessageBubbleViewModel b = assistantReply(QStringLiteral("Hi"));
    // An unset count gives no text, unlike a count of 0, which is spoken as "0 tokens".
    EXPECT_EQ(b.tokenUsageText(), std::nullopt);
    const std::pair<qint64, const char *> cases[] = {{1, "Token usage: 1 token"}, {0, "Token usage: 0 tokens"},
        {3, "Token usage: 3 tokens"}};
    for (const auto &[tokens, expected] : cases) {
        b.tokens = tokens;
        EXPECT_EQ(b.tokenUsageText(), QLatin1String(expected));
    }
}

TEST(MessageBubbleViewModel, SentIntoRunSentenceByFirstMatchingState)
{
    struct Case
    {
        const char *name;
        bool pending;
        std::optional<SentIntoRunLate> late;
        bool mayAnswerNext;
        const char16_t *sentence;
    };
    // The first row sets all three states at once and later rows drop the winning one, which fixes
    // the order: pending, then late, then may answer next, then the plain sentence. A row that set
    // only its own state would not prove that order.
    const Case cases[] = {
        {"pending wins", true, SentIntoRunLate::notDelivered, true, u"Sending to Scout\u2026"},
        {"not delivered", false, SentIntoRunLate::notDelivered, true, u"Not delivered: Scout had already finished."},
        {"sending as new", false, SentIntoRunLate::sendingAsNew, true,
            u"Not delivered: Scout had already finished. Sending it as a new message."},
        {"may answer next", false, std::nullopt, true, u"Scout may see this between steps, or answer it next."},
        {"taken up", false, std::nullopt, false, u"Scout sees this between steps, and may reply or just act on it."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MessageBubbleViewModel b = userMessage(QStringLiteral("Fix it"));
        b.origin.edit().sentIntoRunPending = c.pending;
        b.origin.edit().sentIntoRunLate = c.late;
        b.origin.edit().sentIntoRunMayAnswerNext = c.mayAnswerNext;
        // The agent's name is passed in here; the accessibility label further down gets it from
        // the bubble's origin.
        EXPECT_EQ(b.sentIntoRunText(QStringLiteral("Scout")), QString::fromUtf16(c.sentence));
    }
}

TEST(MessageBubbleViewModel, AccessibilityLabelJoinsItsParts)
{
    MessageBubbleViewModel reply = assistantReply(QStringLiteral("All done."));
    reply.tokens = 3;
    // The content already ends in a full stop, so joining adds none. "See below" in the next step
    // gets one because the token part follows it.
    EXPECT_EQ(reply.accessibilityLabel(),
        QStringLiteral("Assistant message. From Scout. All done. Token usage: 3 tokens."));
    reply.content = QStringLiteral("See below");
    EXPECT_EQ(reply.accessibilityLabel(),
        QStringLiteral("Assistant message. From Scout. See below. Token usage: 3 tokens."));
    reply.tokens = std::nullopt;
    // As the last part, the content keeps its own ending and no full stop is added.
    EXPECT_EQ(reply.accessibilityLabel(), QStringLiteral("Assistant message. From Scout. See below"));

    MessageBubbleViewModel fromSlack = userMessage(QStringLiteral("Fix it"));
    fromSlack.origin.edit().senderName = QStringLiteral("Ana");
    fromSlack.origin.edit().isFromSlack = true;
    fromSlack.origin.edit().sentIntoRunAgentName = QStringLiteral("Scout");
    fromSlack.origin.edit().sentIntoRunPending = true;
    // Fixes the order: speaker, Slack, state of the sending, content. The ellipsis does not count
    // as a full stop, so one is added after it.
    EXPECT_EQ(fromSlack.accessibilityLabel(),
        QStringLiteral("User message. From Ana. Asked from Slack. Sending to Scout\u2026. Fix it"));

    MessageBubbleViewModel empty = userMessage(QStringLiteral("  "));
    empty.tokens = 1;
    // Blank content is spoken as "Empty message." and still takes its place before the token
    // count.
    EXPECT_EQ(empty.accessibilityLabel(), QStringLiteral("User message. Empty message. Token usage: 1 token."));
}

TEST(MessageBubbleViewModel, AccessibilityHintCollectsWhatTheBubbleHolds)
{
    MessageBubbleViewModel plain = userMessage(QStringLiteral("Hi"));
    EXPECT_EQ(plain.accessibilityHint(), std::nullopt);
    // A list that is set but empty must read like no list, or the hint would announce 0
    // attachments.
    plain.attachments = QList<FileAttachmentDetail>{};
    plain.images = QList<ParsedImage>{};
    EXPECT_EQ(plain.accessibilityHint(), std::nullopt);

    MessageBubbleViewModel reply = userMessage(QStringLiteral("Hi"));
    reply.origin.edit().parentMessageId = QStringLiteral("m0");
    reply.attachments = QList<FileAttachmentDetail>{FileAttachmentDetail{.id = QStringLiteral("f1")},
        FileAttachmentDetail{.id = QStringLiteral("f2")}};
    reply.images = QList<ParsedImage>{ParsedImage{.id = QStringLiteral("i1")}};
    // The order is reply, attachments, images, with the noun following each count: 2 attachments,
    // 1 image.
    EXPECT_EQ(reply.accessibilityHint(),
        QStringLiteral("This message is a reply. Contains 2 attachments. Contains 1 image."));

    // The timestamp sentence compares the role as stored.
    const QDateTime when(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC);
    MessageBubbleViewModel dated = userMessage(QStringLiteral("Hi"));
    dated.createdAt = when;
    EXPECT_EQ(dated.accessibilityHint(), std::nullopt);
    // The capital is enough to bring the timestamp sentence, although speakerLabel treats "  USER
    // " as a user.
    dated.role = QStringLiteral("User");
    EXPECT_EQ(dated.accessibilityHint(), QStringLiteral("Timestamp is shown under the reply."));
    dated.attachments = QList<FileAttachmentDetail>{FileAttachmentDetail{.id = QStringLiteral("f1")}};
    EXPECT_EQ(dated.accessibilityHint(), QStringLiteral("Contains 1 attachment. Timestamp is shown under the reply."));
}

TEST(MessageBubbleViewModel, TasksOnlyFromATrustedAgentsFinalReplyWithOpenItems)
{
    const QString list = QStringLiteral("Next:\n- [ ] Write tests\n- [x] Ship");
    // Asserted first because the refusals below prove nothing unless the unchanged reply is
    // accepted.
    ASSERT_TRUE(assistantReply(list).canCreateTasks());
    // The list has two items, but the ticked one gives no draft.
    EXPECT_EQ(assistantReply(list).taskDrafts().size(), 1);

    struct Case
    {
        const char *name;
        // Takes the bubble by reference, so each lambda alters the very reply that is then
        // checked.
        std::function<void(MessageBubbleViewModel &)> change;
        bool expected;
    };
    // The role may have blanks and capitals, but the author type may differ only in case: "AGENT"
    // passes and "Agent " does not. A UUID in braces is refused although QUuid itself can parse
    // that form. Streaming does not bar tasks, while the intermediate and error flags do.
    const Case cases[] = {
        {"role with blanks and capitals", [](auto &b) { b.role = QStringLiteral(" Assistant\n"); }, true},
        {"author type in capitals", [](auto &b) { b.origin.edit().authorType = QStringLiteral("AGENT"); }, true},
        {"still streaming", [](auto &b) { b.isStreaming = true; }, true},
        {"user role", [](auto &b) { b.role = QStringLiteral("user"); }, false},
        {"message id not a UUID", [](auto &b) { b.messageId = QStringLiteral("m-1"); }, false},
        {"message id in braces", [](auto &b) { b.messageId = QLatin1Char('{') + messageUuid + QLatin1Char('}'); },
            false},
        {"no author", [](auto &b) { b.origin.edit().authorId = std::nullopt; }, false},
        {"author not a UUID", [](auto &b) { b.origin.edit().authorId = QStringLiteral("scout"); }, false},
        {"no author type", [](auto &b) { b.origin.edit().authorType = std::nullopt; }, false},
        {"author type with a blank", [](auto &b) { b.origin.edit().authorType = QStringLiteral("Agent "); }, false},
        {"untrusted", [](auto &b) { b.origin.edit().isTrustedTaskSource = false; }, false},
        {"intermediate", [](auto &b) { b.isIntermediate = true; }, false},
        {"error", [](auto &b) { b.isError = true; }, false},
        {"every item done", [](auto &b) { b.content = QStringLiteral("- [x] One\n- [X] Two"); }, false},
        {"no list", [](auto &b) { b.content = QStringLiteral("All done."); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new reply for each case, so one change cannot carry over and cause the next refusal.
        MessageBubbleViewModel b = assistantReply(list);
        c.change(b);
        EXPECT_EQ(b.canCreateTasks(), c.expected);
    }
}
