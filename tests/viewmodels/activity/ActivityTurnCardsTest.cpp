/*
 * Checks how running and waiting turns from the server become cards, and how a live session on the
 * same turn changes them. The fixture supplies the session manager; a test opens a session with
 * sessionOn, builds server summaries, and passes them through cards to makeShownTurns. Without a
 * session a card repeats the server's facts and has no status line; with one, the session
 * describes the card and newer server facts are merged in. The last test takes finished cards
 * further, into mergeWaitingTurns, which decides which turns still wait for the user.
 */
#include "viewmodels/activity/ActivityTurnCards.h"

#include "services/streaming/StreamingSessionWaits.h"
#include "tests/viewmodels/activity/ActivityModelFixture.h"

using namespace quorell;
using namespace quorell::test;

namespace {

// The presence always says "asleep"; tests vary which Mac it names. An absent agentId with
// namesItsMac true means the Mac is known to be unnamed, which is treated differently from
// namesItsMac false.
LocalAgentPresence asleepPresence(std::optional<QString> agentId, bool namesItsMac = true)
{
    LocalAgentPresence presence;
    presence.state = QStringLiteral("asleep");
    presence.agentId = std::move(agentId);
    presence.namesItsMac = namesItsMac;
    return presence;
}

// The texts end in Z, so the result is in UTC, and fractions such as .250 are kept. A malformed
// text gives an invalid QDateTime instead of failing here.
QDateTime cardTime(const char *text)
{
    return QDateTime::fromString(QString::fromUtf8(text), Qt::ISODate);
}

} // namespace

class ActivityTurnCardsTest : public ActivityModelFixture
{
protected:
    // Goes through the fixture's manager, so sessions opened earlier in the test take part.
    // Leaving out the hint means no Mac is given as having its agents off.
    QList<ShownTurn> cards(const QList<TurnsAPI::ActiveTurnSummary> &runningTurns,
        const QList<TurnsAPI::WaitingTurn> &waitingTurns = {}, std::optional<QString> hint = std::nullopt)
    {
        return makeShownTurns(runningTurns, waitingTurns, hint, *manager);
    }
};

TEST_F(ActivityTurnCardsTest, RunningTurnWithoutSessionIsReadFromTheServer)
{
    // The capital C matters: "Completed" is passed through as the status but doesn't end the turn,
    // while "completed" further down does.
    TurnsAPI::ActiveTurnSummary turn = runningTurn(activityTurn(1), activityThread(1), "Completed");
    turn.agentQuestion = QStringLiteral("Which branch?");
    turn.lastFactAt = QStringLiteral("2024-05-01T12:00:00.250Z");
    turn.state.runningConfirmedAt = QStringLiteral("2024-05-01T11:59:00Z");
    turn.state.runningTool = QStringLiteral("search");
    turn.state.approvalRequest = sessionApproval(2);

    const QList<ShownTurn> shown = cards({turn});
    ASSERT_EQ(shown.size(), 1);
    const ShownTurn &card = shown[0];
    // Terminal only for the exact words.
    EXPECT_FALSE(card.turn.isTerminal);
    EXPECT_EQ(card.turn.status, QStringLiteral("Completed"));
    EXPECT_EQ(card.turn.question, QStringLiteral("Which branch?"));
    EXPECT_EQ(card.turn.approval, sessionApproval(2));
    // With no session there is no line to carry the details, so the card itself must hold the
    // approval state, heard time, confirmation time and tool.
    EXPECT_EQ(card.statusLine, std::nullopt);
    EXPECT_EQ(card.approvalState, ApprovalDisplayState::pending);
    EXPECT_EQ(card.lastHeardAt, cardTime("2024-05-01T12:00:00.250Z"));
    EXPECT_EQ(card.runningConfirmedAt, cardTime("2024-05-01T11:59:00Z"));
    EXPECT_EQ(card.runningTool, QStringLiteral("search"));

    turn.status = QStringLiteral("completed");
    EXPECT_TRUE(cards({turn})[0].turn.isTerminal);
}

// agentsOffHere needs everything at once: a held status, an asleep presence, a hint, and a
// presence that names either that same Mac or no agent while namesItsMac is true. Rows after the
// first two break one condition apiece. macAsleep depends on the presence alone, so it stays true
// for a running turn and turns false just in the row without presence.
TEST_F(ActivityTurnCardsTest, AgentsOffHereNeedsAHeldTurnOnThisAsleepMac)
{
    const QString thisMac = QStringLiteral("mac-1");
    const struct
    {
        const char *name;
        const char *status;
        std::optional<LocalAgentPresence> presence;
        std::optional<QString> hint;
        bool macAsleep;
        bool offHere;
    } cases[] = {
        {"held, names no agent", " Held ", asleepPresence(std::nullopt), thisMac, true, true},
        {"held, names this Mac", "held", asleepPresence(thisMac), thisMac, true, true},
        {"held, names another Mac", "held", asleepPresence(QStringLiteral("mac-2")), thisMac, true, false},
        {"agents on here", "held", asleepPresence(std::nullopt), std::nullopt, true, false},
        {"names no Mac at all", "held", asleepPresence(std::nullopt, false), thisMac, true, false},
        {"running", "running", asleepPresence(std::nullopt), thisMac, true, false},
        {"no presence", "held", std::nullopt, thisMac, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The status " Held " goes in unchanged, so spaces and case have to be ignored when it is
        // compared with "held".
        TurnsAPI::ActiveTurnSummary turn = runningTurn(activityTurn(1), activityThread(1), c.status);
        turn.localAgent = c.presence;
        const ShownTurn card = cards({turn}, {}, c.hint)[0];
        EXPECT_EQ(card.turn.macAsleep, c.macAsleep);
        EXPECT_EQ(card.turn.agentsOffHere, c.offHere);
    }
}

TEST_F(ActivityTurnCardsTest, SessionThatRanTheTurnDescribesItsCard)
{
    const auto session = sessionOn(activityThread(1), activityTurn(1));
    // The session started on turn 1 and has moved on to turn 2, while the server still lists turn
    // 1. The card must be matched through the turn the session ran before, then show the current
    // one.
    session->setTurnId(activityTurn(2));
    session->lastHeardAt = cardTime("2024-05-01T12:00:10Z");
    session->agentDisplayName = QStringLiteral("Ada");
    session->setClarificationQuestion(QStringLiteral("Live question?"));
    session->stopUnconfirmed = true;

    TurnsAPI::ActiveTurnSummary turn = runningTurn(activityTurn(1), activityThread(1));
    // Five seconds older than the session's 12:00:10, so the session's time must win. Once that is
    // reset below, 12:00:05 is the one left.
    turn.lastFactAt = QStringLiteral("2024-05-01T12:00:05Z");
    turn.agentQuestion = QStringLiteral("Server question?");
    // Together with the hint passed below, this would set both Mac flags on a card without a
    // session if the turn were held; here they stay false and the line's display status carries
    // the sleep.
    turn.localAgent = asleepPresence(std::nullopt);

    const ShownTurn card = cards({turn}, {}, QStringLiteral("mac-1"))[0];
    // The session's current turn names the card and its line.
    EXPECT_EQ(card.turn.turnId, activityTurn(2));
    ASSERT_TRUE(card.statusLine.has_value());
    EXPECT_EQ(card.statusLine->id, QStringLiteral("status-line:") + activityTurn(2));
    EXPECT_EQ(card.statusLine->turnId, activityTurn(2));
    EXPECT_EQ(card.statusLine->agentName, QStringLiteral("Ada"));
    EXPECT_TRUE(card.statusLine->stopUnconfirmed);
    EXPECT_EQ(card.turn.question, QStringLiteral("Live question?"));
    EXPECT_EQ(card.turn.status, session->effectiveStatus());
    // The later of the session's and the server's heard times.
    EXPECT_EQ(card.lastHeardAt, cardTime("2024-05-01T12:00:10Z"));
    EXPECT_EQ(card.statusLine->lastHeardAt, cardTime("2024-05-01T12:00:10Z"));
    // With a session the Mac's state lives in the line only.
    EXPECT_FALSE(card.turn.macAsleep);
    EXPECT_FALSE(card.turn.agentsOffHere);
    EXPECT_EQ(card.statusLine->displayStatus, RunDisplayStatus::macAsleep);

    // Only the server's time: that one.
    session->lastHeardAt.reset();
    EXPECT_EQ(cards({turn})[0].lastHeardAt, cardTime("2024-05-01T12:00:05Z"));
}

// Time and tool move together, and only for a strictly later confirmation. The server's 12:00:30
// beats the session's 12:00:00 and brings "server tool" along; at an equal 12:00:00 the session's
// own tool stays.
TEST_F(ActivityTurnCardsTest, ServerConfirmationReplacesOnlyAnOlderOne)
{
    const auto session = sessionOn(activityThread(1), activityTurn(1));
    editRenderer(*session, [](TurnRendererState &state) {
        state.runningConfirmedAt = cardTime("2024-05-01T12:00:00Z");
        state.runningTool = QStringLiteral("session tool");
    });
    TurnsAPI::ActiveTurnSummary turn = runningTurn(activityTurn(1), activityThread(1));
    turn.state.runningTool = QStringLiteral("server tool");

    turn.state.runningConfirmedAt = QStringLiteral("2024-05-01T12:00:30Z");
    ShownTurn card = cards({turn})[0];
    EXPECT_EQ(card.runningConfirmedAt, cardTime("2024-05-01T12:00:30Z"));
    EXPECT_EQ(card.runningTool, QStringLiteral("server tool"));
    // The line has its own copy of the tool, so it has to be built from the merged state, or card
    // and line would disagree.
    EXPECT_EQ(card.statusLine->runningTool, QStringLiteral("server tool"));

    turn.state.runningConfirmedAt = QStringLiteral("2024-05-01T12:00:00Z");
    card = cards({turn})[0];
    EXPECT_EQ(card.runningTool, QStringLiteral("session tool"));
    // The session itself is left as it was.
    EXPECT_EQ(session->turnSessionStore().rendererState().runningTool, QStringLiteral("session tool"));
}

TEST_F(ActivityTurnCardsTest, AgentNameFallsBackToTheRoleThenTheAgent)
{
    // No display name is set on the session, so the name must come from further down: the role's
    // name if there is one, otherwise the fixed words "the agent". The steps run from the last
    // fallback upwards.
    const auto session = sessionOn(activityThread(1), activityTurn(1));
    const TurnsAPI::ActiveTurnSummary turn = runningTurn(activityTurn(1), activityThread(1));
    EXPECT_EQ(cards({turn})[0].statusLine->agentName, QStringLiteral("the agent"));
    Role role;
    role.id = QStringLiteral("role-1");
    role.name = QStringLiteral("Grace");
    session->roles = {role};
    EXPECT_EQ(cards({turn})[0].statusLine->agentName, QStringLiteral("Grace"));
}

TEST_F(ActivityTurnCardsTest, SessionOfAnotherTurnIsIgnored)
{
    // Same thread, different turn: sharing a thread isn't enough for a session to describe a card.
    sessionOn(activityThread(1), activityTurn(9));
    const QList<ShownTurn> shown = cards({runningTurn(activityTurn(1), activityThread(1))},
        {listedWaitingTurn(activityTurn(2), activityThread(1))});
    // Running turns come before waiting ones, and the indexes below rely on that order.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].statusLine, std::nullopt);
    EXPECT_EQ(shown[0].turn.turnId, activityTurn(1));
    // A waiting turn no session holds waits for an answer, whatever it waits for.
    EXPECT_EQ(shown[1].turn.status, QStringLiteral("awaiting_user"));
    EXPECT_EQ(shown[1].turn.approval, std::nullopt);
    EXPECT_EQ(shown[1].statusLine, std::nullopt);
    EXPECT_TRUE(cards({}).isEmpty());
}

TEST_F(ActivityTurnCardsTest, WaitingTurnWithSessionHasItsStatusLine)
{
    const auto session = sessionOn(activityThread(2), activityTurn(2));
    // Puts the session itself into a wait for approval. The card then shows the request held by
    // the session, and the line is present although the turn came from the waiting list.
    session->waits().showApprovalRequest(answerableSessionApproval(1));
    const ShownTurn card = cards({}, {listedWaitingTurn(activityTurn(2), activityThread(2))})[0];
    ASSERT_TRUE(card.statusLine.has_value());
    EXPECT_EQ(card.turn.approval, answerableSessionApproval(1));
    EXPECT_FALSE(card.statusLine->opensThisMacSettings);
}

// mergeWaitingTurns gets the ids of running turns, the listed waiting turns, whether a listing has
// arrived, the shown cards and the manager. Cards and listed turns are combined into one list
// without duplicates, and the cases below change one input at a time.
TEST_F(ActivityTurnCardsTest, MergedWaitingTurns)
{
    using Kind = TurnsAPI::WaitingTurn::Kind;
    ShownTurn approvalCard;
    approvalCard.turn.threadId = activityThread(1);
    approvalCard.turn.turnId = activityTurn(1);
    approvalCard.turn.status = QStringLiteral("running");
    approvalCard.turn.approval = sessionApproval(1);
    ShownTurn questionCard;
    questionCard.turn.threadId = activityThread(2);
    questionCard.turn.turnId = activityTurn(2);
    // Spaces, capitals and the hyphen are deliberate: the status still has to be read as
    // awaiting_user, which makes this a question card without any approval.
    questionCard.turn.status = QStringLiteral(" Awaiting-User ");
    ShownTurn movingCard;
    movingCard.turn.threadId = activityThread(3);
    movingCard.turn.turnId = activityTurn(3);
    movingCard.turn.status = QStringLiteral("running");
    // Copies the approval card, so it still carries a request; being terminal is what keeps it
    // out. Its own turn id stops it from being dropped as a duplicate instead.
    ShownTurn terminalCard = approvalCard;
    terminalCard.turn.turnId = activityTurn(4);
    terminalCard.turn.isTerminal = true;
    const QList<ShownTurn> shown = {approvalCard, questionCard, movingCard, terminalCard};

    // Flattens a turn to its id and kind, for example turn 2 with ":question", so one list
    // comparison covers content, order and kind.
    const auto ids = [](const QList<TurnsAPI::WaitingTurn> &turns) {
        QStringList result;
        for (const TurnsAPI::WaitingTurn &turn : turns)
            result << turn.turnId
                    + (turn.pending == Kind::approval ? QStringLiteral(":approval") : QStringLiteral(":question"));
        return result;
    };

    // Before the first listing, cards with no session stay.
    EXPECT_EQ(ids(mergeWaitingTurns({}, {}, false, shown, *manager)),
        (QStringList{activityTurn(1) + QStringLiteral(":approval"), activityTurn(2) + QStringLiteral(":question")}));
    // After it, they go; a listed turn that runs is dropped, a listed card is not repeated.
    EXPECT_EQ(ids(mergeWaitingTurns({activityTurn(7)},
                  {listedWaitingTurn(activityTurn(7), activityThread(7)),
                      listedWaitingTurn(activityTurn(2), activityThread(2), Kind::question)},
                  true, shown, *manager)),
        QStringList{activityTurn(2) + QStringLiteral(":question")});
    // Even before the first listing, a turn among the running ids no longer waits, so both cards
    // go.
    EXPECT_TRUE(mergeWaitingTurns({activityTurn(1), activityTurn(2)}, {}, false, shown, *manager).isEmpty());

    // A session that holds the turn keeps it only while it waits on the user.
    const auto session = sessionOn(activityThread(1), activityTurn(1));
    // The session holds turn 1 but waits for nothing yet, so its state overrules the approval
    // still on the card. After the request is shown, the same call keeps the card, even though a
    // listing has arrived without it.
    EXPECT_TRUE(ids(mergeWaitingTurns({}, {}, true, {approvalCard}, *manager)).isEmpty());
    session->waits().showApprovalRequest(answerableSessionApproval(1));
    EXPECT_EQ(ids(mergeWaitingTurns({}, {}, true, {approvalCard}, *manager)),
        QStringList{activityTurn(1) + QStringLiteral(":approval")});
    // The approval is still in the session here; no longer sending is enough to drop the card.
    session->isSending = false;
    EXPECT_TRUE(mergeWaitingTurns({}, {}, false, {approvalCard}, *manager).isEmpty());
    // A session that now runs a later turn drops the card.
    session->isSending = true;
    // isSending was set back to true first, so the drop can't be put down to that flag, just to
    // the thread having moved to turn 8.
    const auto other = sessionOn(activityThread(1), activityTurn(8));
    EXPECT_TRUE(mergeWaitingTurns({}, {}, false, {approvalCard}, *manager).isEmpty());
}
