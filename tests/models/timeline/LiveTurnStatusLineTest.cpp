// The live turn's status line: its key, status, texts and second line, and
// when the timeline shows it.

#include "models/timeline/LiveTurnStatusLine.h"

#include "models/chat/EnhancedChatMessage.h"
#include "models/timeline/ChatTimelineTurnInput.h"
#include "models/timeline/StableLocalID.h"
#include "models/timeline/TurnStatusLineViewModel.h"
#include "tests/models/TurnTestSupport.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// Builds turn inputs by hand, passes them to makeStatusLine and compares the fields of the line
// that comes back; the closing table instead gives isStatusLineShown a bare line and a list of
// messages. Tests start from statusTurn, which fills the render state's status and leaves
// turnStatus alone, so the display status comes from the render state until a test sets the
// server's. Several tests change one turn step by step and call makeStatusLine again, so a later
// expectation depends on the assignments before it, and moving a step changes what it checks.
ChatTimelineTurnInput statusTurn(const char *status, bool isTerminal = false)
{
    ChatTimelineTurnInput turn;
    turn.turnId = QStringLiteral("t1");
    turn.rendererState = TurnRendererState::initial();
    turn.rendererState.status = QString::fromUtf8(status);
    turn.rendererState.isTerminal = isTerminal;
    return turn;
}

// The content doubles as the id, so messages that must differ by id need different content. The
// turn id, error flag and stop line are left for the caller to set.
EnhancedChatMessage statusMessage(const char *role, const char *content)
{
    return EnhancedChatMessage{.id = QString::fromUtf8(content),
        .role = QString::fromUtf8(role),
        .content = QString::fromUtf8(content)};
}

// The table varies nothing else on the line, so the status is the one field filled in.
TurnStatusLineViewModel lineWith(RunDisplayStatus status)
{
    return TurnStatusLineViewModel{.displayStatus = status};
}

} // namespace

TEST(LiveTurnStatusLine, KeyAgentAndStatus)
{
    // The render state says "pending" while turnStatus below says "running", so the checks show
    // which of the two wins.
    ChatTimelineTurnInput turn = statusTurn("pending");
    // A blank turn id counts as missing, and the key is then built from the run id "r1".
    turn.turnId = QStringLiteral(" ");
    turn.runId = QStringLiteral("r1");
    turn.turnStatus = QStringLiteral("  running \n");
    // Three different times, so a line that mixed up two of the fields would fail.
    turn.startedAt = test::at(1);
    turn.lastHeardAt = test::at(2);
    turn.rendererState.runningConfirmedAt = test::at(3);
    turn.rendererState.runningTool = QStringLiteral("grep");

    // Built with the same function the line is expected to use, which pins the parts and their
    // order without spelling out the resulting id.
    const QString key = stableLocalID(QStringLiteral("local-turn"), {QStringLiteral("run"), QStringLiteral("r1")});
    const TurnStatusLineViewModel line = makeStatusLine(turn);
    EXPECT_EQ(line.id, QStringLiteral("status-line:") + key);
    EXPECT_EQ(line.turnId, key);
    EXPECT_EQ(effectiveTurnStatus(turn), QStringLiteral("running"));
    EXPECT_EQ(line.displayStatus, RunDisplayStatus::running);
    EXPECT_EQ(line.agentName, QStringLiteral("the agent"));
    EXPECT_EQ(line.startedAt, test::at(1));
    EXPECT_EQ(line.lastHeardAt, test::at(2));
    EXPECT_EQ(line.runningConfirmedAt, test::at(3));
    EXPECT_EQ(line.runningTool, QStringLiteral("grep"));
    EXPECT_EQ(line.detail, std::nullopt);

    // A blank server status falls back to the render state's, as stored.
    turn.turnStatus = QStringLiteral(" ");
    EXPECT_EQ(effectiveTurnStatus(turn), QStringLiteral("pending"));
    EXPECT_EQ(makeStatusLine(turn).displayStatus, RunDisplayStatus::pending);
    turn.agentDisplayName = QStringLiteral(" Scout");
    // The name keeps its leading blank, whereas the status above was trimmed from "  running \n"
    // to "running".
    EXPECT_EQ(makeStatusLine(turn).agentName, QStringLiteral(" Scout"));

    // A pending approval and an asleep Mac change the displayed status.
    ChatTimelineTurnInput approval = statusTurn("running");
    // The request alone replaces the "running" status; nothing else on the turn changes.
    approval.rendererState.approvalRequest =
        HermesApprovalRequest{.id = QStringLiteral("a"), .title = QStringLiteral("t")};
    EXPECT_EQ(makeStatusLine(approval).displayStatus, RunDisplayStatus::waitingForApproval);
    ChatTimelineTurnInput asleep = statusTurn("running");
    asleep.macAsleep = true;
    EXPECT_EQ(makeStatusLine(asleep).displayStatus, RunDisplayStatus::macAsleep);
    EXPECT_EQ(makeStatusLine(asleep).secondaryText, QStringLiteral("This continues when your computer connects."));
}

TEST(LiveTurnStatusLine, HeldTurnPointsToThisMac)
{
    ChatTimelineTurnInput turn = statusTurn("held");
    turn.agentsOffHere = true;
    const TurnStatusLineViewModel off = makeStatusLine(turn);
    EXPECT_EQ(off.displayStatus, RunDisplayStatus::held);
    EXPECT_TRUE(off.opensThisMacSettings);
    EXPECT_EQ(off.text, QStringLiteral("Paused · agents are off on this computer"));
    EXPECT_EQ(off.secondaryText,
        QStringLiteral("Your message sends by itself once you turn them on in Settings → This Computer."));

    // Same held status, other cause: with agents on, the texts speak of the connection and the
    // line no longer opens the settings.
    turn.agentsOffHere = false;
    const TurnStatusLineViewModel on = makeStatusLine(turn);
    EXPECT_FALSE(on.opensThisMacSettings);
    EXPECT_EQ(on.text, QStringLiteral("Paused · your computer isn't connected"));
    EXPECT_EQ(on.secondaryText, QStringLiteral("Your message sends by itself when your computer connects."));

    // Agents off here matters only for a held turn.
    ChatTimelineTurnInput running = statusTurn("running");
    running.agentsOffHere = true;
    EXPECT_FALSE(makeStatusLine(running).opensThisMacSettings);
}

TEST(LiveTurnStatusLine, UpdateAndSecondLine)
{
    ChatTimelineTurnInput turn = statusTurn("running");
    // The update text comes from a trace step of kind update. With no tools in progress there is
    // no second line yet.
    turn.rendererState.trace = {test::noteStep(0, TurnTraceStep::Kind::update, "Reading the logs")};

    TurnStatusLineViewModel line = makeStatusLine(turn);
    EXPECT_EQ(line.update, QStringLiteral("Reading the logs"));
    EXPECT_EQ(line.secondaryText, std::nullopt);

    // With tools running, the main text moves to the second line.
    turn.rendererState.toolsInProgress = {QStringLiteral("grep")};
    line = makeStatusLine(turn);
    // Compared with the line's own text and not a literal, so this checks the move and leaves the
    // wording free.
    EXPECT_EQ(line.secondaryText, line.text);

    // The thread-state update outranks everything else.
    turn.rendererState.threadStateUpdateStarted = true;
    // The trace note and the "grep" tool are still set here, so the summary wins over the note and
    // also clears the second line the tool had brought.
    line = makeStatusLine(turn);
    EXPECT_EQ(line.update, QStringLiteral("Summarising the conversation"));
    EXPECT_EQ(line.secondaryText, std::nullopt);

    // Waiting states have no update.
    turn.turnStatus = QStringLiteral("paused");
    // The server status "paused" overrides the render state's "running", and the update disappears
    // although threadStateUpdateStarted is still true.
    line = makeStatusLine(turn);
    EXPECT_EQ(line.displayStatus, RunDisplayStatus::paused);
    EXPECT_EQ(line.update, std::nullopt);
    EXPECT_EQ(line.secondaryText, std::nullopt);

    // Asleep: the update is not the summary even while the thread state updates.
    turn.turnStatus = std::nullopt;
    // With turnStatus cleared just above, the status is again the render state's "running", which
    // the sleeping computer then replaces.
    turn.macAsleep = true;
    line = makeStatusLine(turn);
    EXPECT_EQ(line.update, std::nullopt);
    EXPECT_EQ(line.secondaryText, QStringLiteral("This continues when your computer connects."));
}

TEST(LiveTurnStatusLine, FailureDetailAndStop)
{
    ChatTimelineTurnInput turn = statusTurn("failed", true);
    // The reason is 309 characters long: 2 blanks, "Boom:", 2 line breaks and 300 letters.
    // Trimming and folding the breaks into one space gives "Boom: x…", which must then be cut to
    // fit 160.
    turn.rendererState.failureReason = QStringLiteral("  Boom:\n\n") + QString(300, QLatin1Char('x'));
    turn.stopUnconfirmed = true;
    const TurnStatusLineViewModel line = makeStatusLine(turn);
    EXPECT_EQ(line.displayStatus, RunDisplayStatus::failed);
    ASSERT_TRUE(line.detail.has_value());
    EXPECT_TRUE(line.detail->startsWith(QStringLiteral("Boom: x")));
    EXPECT_LE(line.detail->size(), 160);
    EXPECT_TRUE(line.isTerminal);
    // The flag was set on the turn, but a failed, terminal turn does not pass it on; the running
    // turn below does.
    EXPECT_FALSE(line.stopUnconfirmed);

    turn.rendererState.failureReason = QStringLiteral(" ");
    // A blank reason gives no detail at all, not an empty string.
    EXPECT_EQ(makeStatusLine(turn).detail, std::nullopt);

    ChatTimelineTurnInput running = statusTurn("running");
    running.stopUnconfirmed = true;
    EXPECT_TRUE(makeStatusLine(running).stopUnconfirmed);
    running.rendererState.failureReason = QStringLiteral("oops");
    // A reason alone is not enough: while the turn is running it stays out of the line.
    EXPECT_EQ(makeStatusLine(running).detail, std::nullopt);
}

TEST(LiveTurnStatusLine, WhenTheLineIsShown)
{
    const auto question = statusMessage("user", "Why?");
    auto answer = statusMessage("assistant", "Because.");
    // Ties this answer to turn "t1", so a case with that live turn id can tell the turn's own
    // answer from another reply.
    answer.turnId = QStringLiteral("t1");
    auto errorReply = statusMessage("assistant", "It failed.");
    errorReply.isError = true;
    // The content is empty, so the stop line is what marks this reply as the one standing in for
    // the status line.
    auto stopReply = statusMessage("assistant", "");
    stopReply.stopLine = QStringLiteral("Stopped by you");
    auto paddedUser = statusMessage(" user", "Again?");
    const QList<EnhancedChatMessage> unanswered = {question};
    const QList<EnhancedChatMessage> answered = {question, answer};

    using S = RunDisplayStatus;
    const struct
    {
        const char *name;
        S status;
        // Blocking hides the running and completed lines, but the approval and asleep cases are
        // shown in spite of it.
        bool blocking;
        // An empty string counts as no live text: the completed line is shown with QString() and
        // hidden with "Done".
        std::optional<QString> liveText;
        // An answer from this turn does not count as answering it. The same two messages hide the
        // pending line without an id and keep the finalizing one with "t1".
        std::optional<QString> liveTurnId;
        // Order matters: an error reply hides the failed line when it follows the last user
        // message, not when it precedes it. In the padded case " user" is not a user message, so
        // the question stays the last one and the error after it still counts; trimming the role
        // would show the line.
        QList<EnhancedChatMessage> messages;
        bool shown;
    } cases[] = {
        {"running, unanswered", S::running, false, std::nullopt, std::nullopt, unanswered, true},
        {"running, blocked", S::running, true, std::nullopt, std::nullopt, unanswered, false},
        {"running, answered", S::pending, false, std::nullopt, std::nullopt, answered, false},
        {"running, only its own answer", S::finalizing, false, std::nullopt, QStringLiteral("t1"), answered, true},
        {"waiting for approval, answered", S::waitingForApproval, true, QStringLiteral("x"), std::nullopt, answered,
            true},
        {"asleep", S::macAsleep, true, std::nullopt, std::nullopt, answered, true},
        {"cancelling", S::cancelling, false, std::nullopt, std::nullopt, answered, true},
        {"completed, no live text", S::completed, false, QString(), std::nullopt, unanswered, true},
        {"completed with live text", S::completed, false, QStringLiteral("Done"), std::nullopt, unanswered, false},
        {"completed, blocked", S::completed, true, std::nullopt, std::nullopt, unanswered, false},
        {"completed, answered", S::completed, false, std::nullopt, std::nullopt, answered, false},
        {"failed, error reply", S::failed, false, std::nullopt, std::nullopt, {question, errorReply}, false},
        {"failed, normal reply", S::failed, false, std::nullopt, std::nullopt, answered, true},
        {"cancelled, stop line", S::cancelled, true, std::nullopt, std::nullopt, {question, stopReply}, false},
        {"failed, error before the question", S::failed, false, std::nullopt, std::nullopt, {errorReply, question},
            true},
        // The last user message is found by the exact role.
        {"failed, padded user role", S::failed, false, std::nullopt, std::nullopt, {question, errorReply, paddedUser},
            false},
        {"failed, no messages", S::failed, false, std::nullopt, std::nullopt, {}, true},
    };
    // The case name is streamed into the failure message, since the cases share one expectation.
    for (const auto &c : cases)
        EXPECT_EQ(isStatusLineShown(lineWith(c.status), c.blocking, c.liveText, c.liveTurnId, c.messages), c.shown)
            << c.name;
}
