/*
 * Checks the small questions asked about messages and turns: whether a message is an answer, late
 * steering or a lost worker's failure, whether a turn waits on the user, and how long text is
 * shortened. The tests give near misses beside the matches, such as a flag kept as a string, a
 * wrong role or a blank around a code. Those show where a predicate trims or falls back and where
 * it compares exactly.
 */
#include "viewmodels/chat/ChatMessagePredicates.h"

#include "models/timeline/ChatTimelineTurnInput.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/chat/ChatMessageBuilder.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// "A" belongs to the base64 alphabet, so the result is one unbroken run of the given length.
QString base64Run(qsizetype length)
{
    return QString(length, QLatin1Char('A'));
}

// Long base64 runs are replaced first and the limit is applied to the result, so a huge payload
// doesn't use up the space of the text around it.
TEST(ChatMessagePredicates, RedactsLargePayloadsAndCutsToTheLimit)
{
    struct Case
    {
        const char *name;
        QString text;
        int limit;
        QString expected;
    };
    const QString marker = u8("[redacted large payload]");
    const QString letters = u8("abcdefghij").repeated(50); // 500 characters
    // A run counts as a payload from 2048 characters on; seven characters repeated 300 times make
    // 2100. The ellipsis is part of the limit: 501 letters become 499 and "…". A blank left at the
    // cut is removed, so that case ends at 498 and "…". An emoji with its skin tone counts as one
    // character, so six at limit 5 become four and "…".
    const QList<Case> cases{
        {"limit 0", u8("anything"), 0, {}},
        {"negative limit", u8("anything"), -3, {}},
        {"2047 is short enough", base64Run(2047), 5000, base64Run(2047)},
        {"2048 is a payload", base64Run(2048), 5000, marker},
        {"the whole alphabet", u8("+/=09az").repeated(300), 5000, marker},
        {"two runs", base64Run(3000) + u8(" ") + base64Run(2048), 500, marker + u8(" ") + marker},
        {"inside a short error", u8("Bad request: ") + base64Run(3000) + u8("."), 500,
            u8("Bad request: ") + marker + u8(".")},
        {"exactly the limit", letters, 500, letters},
        {"one over the limit", letters + u8("k"), 500, letters.left(499) + u8("…")},
        {"cut before a blank", letters.left(498) + u8(" xy"), 500, letters.left(498) + u8("…")},
        {"counted as a person does", u8("👍🏽").repeated(6), 5, u8("👍🏽").repeated(4) + u8("…")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(redactLargePayloads(c.text, c.limit), c.expected) << c.name;
}

// Both flags must be real booleans and the role must fit: user for late steering, agent for the
// lost worker. The error code is compared exactly, so a trailing blank makes it another code.
TEST(ChatMessagePredicates, LateSteeringAndLostWorker)
{
    EXPECT_TRUE(isLateSteeringMessage(userMessage("m").meta("steering", true).meta("steering_late", true)));
    EXPECT_FALSE(isLateSteeringMessage(userMessage("m").meta("steering", true)));
    EXPECT_FALSE(isLateSteeringMessage(userMessage("m").meta("steering", "true").meta("steering_late", true)));
    EXPECT_FALSE(isLateSteeringMessage(agentMessage("m").meta("steering", true).meta("steering_late", true)));

    EXPECT_TRUE(
        isLostWorkerFailure(agentMessage("m").meta("is_local_failure", true).meta("error_code", "worker_lost")));
    EXPECT_FALSE(
        isLostWorkerFailure(agentMessage("m").meta("is_local_failure", true).meta("error_code", "worker_lost ")));
    EXPECT_FALSE(isLostWorkerFailure(agentMessage("m").meta("error_code", "worker_lost")));
    EXPECT_FALSE(
        isLostWorkerFailure(userMessage("m").meta("is_local_failure", true).meta("error_code", "worker_lost")));
}

TEST(ChatMessagePredicates, NonBlankMember)
{
    // The set also holds an empty id. A blank value trims to just that, and must still not count
    // as a member.
    const QSet<QString> set{u8("run-1"), QString()};
    EXPECT_TRUE(isNonBlankMember(u8(" run-1\n"), set));
    EXPECT_FALSE(isNonBlankMember(u8("  "), set));
    EXPECT_FALSE(isNonBlankMember(std::nullopt, set));
    EXPECT_FALSE(isNonBlankMember(u8("run-2"), set));
}

// Only a boolean true marks a message as intermediate, so the string "true" leaves it an answer. A
// missing type and "text" both pass.
TEST(ChatMessagePredicates, AgentAnswer)
{
    EXPECT_TRUE(isAgentAnswer(agentMessage("m")));
    EXPECT_TRUE(isAgentAnswer(agentMessage("m").meta("type", "text").meta("is_intermediate", "true")));
    EXPECT_FALSE(isAgentAnswer(agentMessage("m").meta("is_intermediate", true)));
    EXPECT_FALSE(isAgentAnswer(agentMessage("m").meta("type", "workspace_event_confirmation")));
    EXPECT_FALSE(isAgentAnswer(userMessage("m")));
}

// A turn waits if it has a question or an approval still open, or if its status says so.
TEST(ChatMessagePredicates, WaitingOnUser)
{
    ChatTimelineTurnInput turn;
    turn.rendererState.status = u8("running");
    EXPECT_FALSE(isWaitingOnUser(turn));

    // An open question counts even after the turn has completed and is terminal, since the user
    // can still answer it; blank text is no question.
    ChatTimelineTurnInput asking = turn;
    asking.turnStatus = u8("completed");
    asking.rendererState.isTerminal = true;
    asking.rendererState.clarificationQuestion = u8("Which branch?");
    EXPECT_TRUE(isWaitingOnUser(asking));
    asking.rendererState.clarificationQuestion = u8(" \n");
    EXPECT_FALSE(isWaitingOnUser(asking));

    // An approval request counts by being there, but only while the turn runs: "stopping" or a
    // terminal renderer state ends the wait.
    ChatTimelineTurnInput approving = turn;
    approving.turnStatus = u8("  ");
    approving.rendererState.approvalRequest = HermesApprovalRequest{};
    EXPECT_TRUE(isWaitingOnUser(approving)) << "a blank status falls back to the renderer's";
    approving.turnStatus = u8("stopping");
    EXPECT_FALSE(isWaitingOnUser(approving));
    approving.rendererState.isTerminal = true;
    // With no turn status the renderer's "running" applies, so it is the terminal flag alone that
    // makes this false.
    approving.turnStatus.reset();
    EXPECT_FALSE(isWaitingOnUser(approving));

    ChatTimelineTurnInput awaiting = turn;
    awaiting.turnStatus = u8("awaiting_user");
    EXPECT_TRUE(isWaitingOnUser(awaiting)) << "the server's word wins over the renderer's";
}

} // namespace
} // namespace quorell::test
