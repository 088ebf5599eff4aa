// Message rules of the timeline: the bubble a message becomes (tokens, the
// live override, sealed text), live-turn membership and whether the last user
// message already has its answer.

#include "models/timeline/TimelineMessages.h"

#include "models/chat/EnhancedChatMessage.h"
#include "models/timeline/ChatTimelineTurnInput.h"
#include "models/timeline/MessageBubbleViewModel.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// The message id is derived from the content, so two messages with the same text also share an id.
// Without a turn id the message belongs to no turn.
EnhancedChatMessage messageOfRole(const char *role, const char *content, std::optional<QString> turnId = std::nullopt)
{
    EnhancedChatMessage message;
    message.id = QStringLiteral("m-") + QString::fromUtf8(content);
    message.threadId = QStringLiteral("th");
    message.role = QString::fromUtf8(role);
    message.content = QString::fromUtf8(content);
    message.turnId = std::move(turnId);
    return message;
}

} // namespace

TEST(TimelineMessages, BubbleCopiesTheMessage)
{
    EnhancedChatMessage message = messageOfRole("assistant", "Done");
    // The padding shows that the bubble uses the trimmed id: "m1" as messageId, and "message:m1"
    // as the entry id.
    message.id = QStringLiteral(" m1 ");
    message.agentRole = QStringLiteral("Scout");
    message.tokens = 12;
    message.createdAt = QDateTime::fromSecsSinceEpoch(100, Qt::UTC);
    message.origin.edit().senderName = QStringLiteral("Ana");
    message.origin.edit().sentIntoRunLate = SentIntoRunLate::sendingAsNew;
    message.isStopLine = true;
    message.stopLine = QStringLiteral("Stopped");

    // The second argument replaces the message text when it is set, and the third marks the bubble
    // as live. With std::nullopt and false the bubble shows the message as it was stored.
    const MessageBubbleViewModel bubble = makeMessageBubble(message, std::nullopt, false);
    EXPECT_EQ(bubble.id, QStringLiteral("message:m1"));
    EXPECT_EQ(bubble.messageId, QStringLiteral("m1"));
    EXPECT_EQ(bubble.threadId, QStringLiteral("th"));
    EXPECT_EQ(bubble.content, QStringLiteral("Done"));
    EXPECT_EQ(bubble.agentRole, QStringLiteral("Scout"));
    // The count passes through because the role is assistant, no model is named and the message is
    // not intermediate.
    EXPECT_EQ(bubble.tokens, 12);
    EXPECT_EQ(bubble.createdAt, message.createdAt);
    EXPECT_EQ(bubble.origin->senderName, QStringLiteral("Ana"));
    EXPECT_EQ(bubble.origin->sentIntoRunLate, SentIntoRunLate::sendingAsNew);
    EXPECT_TRUE(bubble.isStopLine);
    EXPECT_EQ(bubble.stopLine.toOptional(), QStringLiteral("Stopped"));
    EXPECT_FALSE(bubble.isIntermediate);
    EXPECT_FALSE(bubble.isStreaming);
    EXPECT_EQ(bubble.receipt, std::nullopt);
    EXPECT_EQ(bubble.providerSetupPrompt, std::nullopt);

    // Being live is enough to make the bubble both streaming and intermediate, although the
    // message itself is neither. The 12 tokens vanish for the same reason: a count is shown only
    // on a final reply.
    const MessageBubbleViewModel live = makeMessageBubble(message, QStringLiteral("Partial"), true);
    EXPECT_EQ(live.content, QStringLiteral("Partial"));
    EXPECT_TRUE(live.isIntermediate);
    EXPECT_TRUE(live.isStreaming);
    EXPECT_EQ(live.tokens, std::nullopt);
}

TEST(TimelineMessages, TokensOnlyOnFinalAssistantRepliesOfARealModel)
{
    // Role and model are both compared trimmed and without regard to case, so " Assistant\n"
    // counts as an assistant and " SYSTEM " as the system model. A missing model does not hide the
    // count; only a model named "system" does.
    const struct
    {
        const char *role;
        std::optional<QString> model;
        bool isIntermediate;
        bool shown;
    } cases[] = {
        {"assistant", std::nullopt, false, true},
        {" Assistant\n", QStringLiteral("gpt"), false, true},
        {"assistant", QStringLiteral(" SYSTEM "), false, false},
        {"assistant", QStringLiteral("System"), false, false},
        {"assistant", std::nullopt, true, false},
        {"user", std::nullopt, false, false},
        {"system", std::nullopt, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.role);
        EnhancedChatMessage message = messageOfRole(c.role, "x");
        // Every case carries the same count, so an absent one in the bubble can only come from the
        // rule on role, model and intermediate state.
        message.tokens = 7;
        message.model = c.model;
        message.isIntermediate = c.isIntermediate;
        EXPECT_EQ(makeMessageBubble(message, std::nullopt, false).tokens,
            c.shown ? std::optional<qint64>(7) : std::nullopt);
    }
}

TEST(TimelineMessages, ErrorBubbleAsksForProviderSetup)
{
    EnhancedChatMessage message = messageOfRole("assistant", "Your key was rejected.");
    message.isError = true;
    message.errorCode = QStringLiteral("provider_invalid_key");
    message.failedProvider = QStringLiteral("nonesuch");

    const auto prompt = makeMessageBubble(message, std::nullopt, false).providerSetupPrompt;
    // The checks below dereference the prompt, so the test has to stop here if there is none.
    ASSERT_TRUE(prompt.has_value());
    EXPECT_EQ(prompt->reason, ProviderSetupPrompt::Reason::keyRejected);
    EXPECT_EQ(prompt->serverMessage, QStringLiteral("Your key was rejected."));
    // The override is the message the prompt passes on.
    EXPECT_EQ(makeMessageBubble(message, QStringLiteral("Live"), true).providerSetupPrompt->serverMessage,
        QStringLiteral("Live"));

    // The two conditions are broken one at a time. First an unrelated code on a real error, then
    // the right code on a message that is not an error; neither gives a prompt, so both are
    // required.
    message.errorCode = QStringLiteral("something_else");
    EXPECT_EQ(makeMessageBubble(message, std::nullopt, false).providerSetupPrompt, std::nullopt);
    message.errorCode = QStringLiteral("provider_invalid_key");
    message.isError = false;
    EXPECT_EQ(makeMessageBubble(message, std::nullopt, false).providerSetupPrompt, std::nullopt);
}

TEST(TimelineMessages, SealedTextIsNeverShown)
{
    EnhancedChatMessage sealed = messageOfRole("assistant", "");
    sealed.content = QStringLiteral("q83vEjRWeJCrze8SNFZ4kKvN7xI0VniQ");
    sealed.isEncrypted = true;
    // The error fields are set as well because the setup prompt repeats the message text, which
    // makes it a second way for the sealed text to reach the screen.
    sealed.isError = true;
    sealed.errorCode = QStringLiteral("provider_invalid_key");

    const MessageBubbleViewModel bubble = makeMessageBubble(sealed, std::nullopt, false);
    EXPECT_EQ(bubble.content, QStringLiteral("This message can't be decrypted."));
    // The accessibility label is checked separately, since a screen reader would otherwise read
    // out the sealed text even though the visible content was replaced.
    EXPECT_FALSE(bubble.accessibilityLabel().contains(sealed.content));
    EXPECT_EQ(bubble.providerSetupPrompt->serverMessage, QStringLiteral("This message can't be decrypted."));
}

TEST(TimelineMessages, LiveTurnMembership)
{
    // A message can join the live turn in two ways: by the same turn id, or by the same agent run
    // id while the third argument holds text.
    ChatTimelineTurnInput turn;
    turn.turnId = QStringLiteral("t1");
    turn.agentRunId = QStringLiteral("a1");

    EnhancedChatMessage sameTurn = messageOfRole("assistant", "x", QStringLiteral("t1"));
    // A matching turn id is enough by itself; no text is needed in the third argument.
    EXPECT_TRUE(belongsToLiveTurn(turn, sameTurn, std::nullopt));

    // The turn id "t0" differs from the live "t1", so only the shared run can connect this
    // message. That works with "live" as the third argument and fails with an empty string or
    // std::nullopt.
    EnhancedChatMessage sameRun = messageOfRole("assistant", "x", QStringLiteral("t0"));
    sameRun.agentRunId = QStringLiteral("a1");
    EXPECT_TRUE(belongsToLiveTurn(turn, sameRun, QStringLiteral("live")));
    EXPECT_FALSE(belongsToLiveTurn(turn, sameRun, QString()));
    EXPECT_FALSE(belongsToLiveTurn(turn, sameRun, std::nullopt));

    // The role must be exactly "assistant" here, without trimming or case folding, unlike in
    // makeMessageBubble. The turn id matches in each case, so the role alone decides.
    for (const char *role : {"Assistant", " assistant", "user"}) {
        EnhancedChatMessage other = sameTurn;
        other.role = QString::fromUtf8(role);
        EXPECT_FALSE(belongsToLiveTurn(turn, other, QStringLiteral("live"))) << role;
    }
    // An intermediate message is left out even though its turn id matches.
    EnhancedChatMessage intermediate = sameTurn;
    intermediate.isIntermediate = true;
    EXPECT_FALSE(belongsToLiveTurn(turn, intermediate, QStringLiteral("live")));
    // Turn ids are compared as they stand, so " t1" does not equal "t1". This message has no run
    // id that could connect it instead.
    EnhancedChatMessage paddedTurn = sameTurn;
    paddedTurn.turnId = QStringLiteral(" t1");
    EXPECT_FALSE(belongsToLiveTurn(turn, paddedTurn, std::nullopt));
    // Without a run id on the live turn, the shared-run path is closed, and "t0" still does not
    // match "t1".
    turn.agentRunId = std::nullopt;
    EXPECT_FALSE(belongsToLiveTurn(turn, sameRun, QStringLiteral("live")));
}

TEST(TimelineMessages, AnswerAfterLastUserMessage)
{
    const auto question = messageOfRole("user", "Why?");
    const auto answer = messageOfRole("assistant", "Because.", QStringLiteral("t1"));
    auto intermediate = answer;
    intermediate.isIntermediate = true;
    // This reply responds to a message sent into a running turn, so it must not count as the
    // answer to the last question.
    auto answersSentIntoRun = answer;
    answersSentIntoRun.origin.edit().answersSentIntoRun = true;
    // The role folds to user, but the content is only whitespace. Such a message must not move the
    // point after which answers are looked for.
    const auto blankUser = messageOfRole(" User ", " \n");
    // A reply without text still counts as an answer if it carries at least one generated file.
    // The copy with a present but empty list shows that the list itself is not enough.
    auto fileOnly = messageOfRole("assistant", "");
    fileOnly.generatedFiles = QList<GeneratedFile>{GeneratedFile{.id = QStringLiteral("f")}};
    auto emptyFiles = fileOnly;
    emptyFiles.generatedFiles = QList<GeneratedFile>{};
    const auto shoutedAnswer = messageOfRole(" ASSISTANT", "Yes.");

    // Messages run from oldest to newest, and only those after the last user message that has
    // content can count. For {question, answer, blankUser} that user message is the question at
    // index 0, so the answer at index 1 counts. For {answer, question} nothing follows the
    // question. The excluded id drops replies of that turn, so "t1" hides the answer and "t2" does
    // not.
    const struct
    {
        const char *name;
        QList<EnhancedChatMessage> messages;
        std::optional<QString> excluded;
        bool expected;
    } cases[] = {
        {"empty", {}, std::nullopt, false},
        {"answered", {question, answer}, std::nullopt, true},
        {"only intermediate", {question, intermediate}, std::nullopt, false},
        {"answers a sent-into-run message", {question, answersSentIntoRun}, std::nullopt, false},
        {"answer before the question", {answer, question}, std::nullopt, false},
        {"blank user message is not the last", {question, answer, blankUser}, std::nullopt, true},
        {"no user message: all count", {answer}, std::nullopt, true},
        {"files are content", {question, fileOnly}, std::nullopt, true},
        {"empty file list is not", {question, emptyFiles}, std::nullopt, false},
        {"roles folded", {question, shoutedAnswer}, std::nullopt, true},
        {"live turn excluded", {question, answer}, QStringLiteral("t1"), false},
        {"other turn excluded", {question, answer}, QStringLiteral("t2"), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hasAnswerAfterLastUserMessage(c.messages, c.excluded), c.expected) << c.name;
}
