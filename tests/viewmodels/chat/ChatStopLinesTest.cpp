/*
 * Checks which turns are found to need a stop line, or their finished history, and what
 * ChatStopLines does with them. The plain tests put messages and thread events into a
 * StopLineSources, run the search and compare a short text of the result; the incremental
 * StopLineScan is held against the full search. The fixture tests drive a chat context: a refresh
 * or a direct call starts rebuilds, each load waits on a completion the test holds, and the
 * outcome lands in the manager's records. Rebuilds start in a later pass of the event loop, so
 * test::pumpEvents() must run before their calls or results show.
 */
#include "viewmodels/chat/ChatStopLines.h"

#include "services/streaming/StreamingSession.h"
#include "services/streaming/StreamingSessionWaits.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/chat/ChatMessageBuilder.h"
#include "tests/viewmodels/chat/ChatViewModelFixture.h"
#include "viewmodels/chat/ChatMessageList.h"
#include "viewmodels/chat/ChatTimeline.h"
#include "viewmodels/chat/ChatTimelineInput.h"
#include "viewmodels/chat/StopLineScan.h"
#include "models/timeline/ChatTimelineEntry.h"

namespace quorell::test {
namespace {

// The actor is what separates a user's own stops from other people's: stopRequestsOf compares it
// with the id it is given, which is "me" throughout these sources.
ThreadsAPI::ThreadEvent stopRequestedEvent(const char *turnId, std::optional<QString> actor)
{
    ThreadsAPI::ThreadEvent event;
    event.eventType = QStringLiteral("turn.stop_requested");
    event.turnId = u8(turnId);
    event.actorUserId = std::move(actor);
    return event;
}

// The author type matters to the search. An event by "agent" still ties a message to a turn this
// user asked to stop, but it does not turn a user message into a question waiting for its answer.
ThreadsAPI::ThreadEvent messageCreatedEvent(const char *messageId, const char *turnId, const char *authorType = "user")
{
    ThreadsAPI::ThreadEvent event;
    event.eventType = QStringLiteral("message.created");
    event.messageId = u8(messageId);
    event.turnId = u8(turnId);
    event.authorType = u8(authorType);
    return event;
}

// A reply counts as cut short by its turn_outcome, and its turn_id says which turn a candidate is
// for.
MessageBuilder cancelledReply(const char *id, const char *turnId)
{
    return std::move(agentMessage(id, "Stopped").meta("turn_outcome", "cancelled").meta("turn_id", turnId));
}

StopLineSources stopLineSourcesOf(QList<ChatMessage> messages, QList<ThreadsAPI::ThreadEvent> events = {})
{
    StopLineSources sources;
    sources.messages = std::move(messages);
    // Has to come before events is moved into the sources below, or the requests would be read
    // from a moved-from list.
    sources.stopRequests = stopRequestsOf(events, u8("me"));
    sources.events = std::move(events);
    // One role has a name and the others give none, so a test can reach both the role's own name
    // and the fallback to the thread's agent name.
    sources.roleName = [](const QString &roleId) -> std::optional<QString> {
        if (roleId == QLatin1String("role-ada"))
            return u8("Ada");
        return std::nullopt;
    };
    return sources;
}

// Each candidate reads turn/message/agent, with "-" where the turn left no reply to replace:
// "t1/r1/Ada" has one, "t1/-/the agent" has none. The order is part of what is compared.
QString describeCandidates(const QList<StopLineCandidate> &candidates)
{
    QStringList lines;
    for (const StopLineCandidate &c : candidates)
        lines << c.turnId + u8("/") + (c.message ? c.message->id : u8("-")) + u8("/") + c.agentName;
    return lines.join(u8(", "));
}

TEST(StopRequests, SplitsMineFromEveryones)
{
    // The "x" is cleared again on the next line, which leaves a stop request that names no turn.
    // It must add nothing to either set, although its actor is "me".
    ThreadsAPI::ThreadEvent withoutTurn = stopRequestedEvent("x", u8("me"));
    withoutTurn.turnId.reset();
    const QList<ThreadsAPI::ThreadEvent> events{stopRequestedEvent("t1", u8("me")),
        stopRequestedEvent("t1", u8("other")), stopRequestedEvent("t2", u8("other")), withoutTurn,
        messageCreatedEvent("m", "t3")};
    // t1 was asked for by both users and t2 by the other one alone, so all holds both turns and
    // byMe only t1. The message event for t3 is no stop request and adds nothing.
    const ChatViewModel::StopRequests requests = stopRequestsOf(events, u8("me"));
    EXPECT_EQ(requests.all, (QSet<QString>{u8("t1"), u8("t2")}));
    EXPECT_EQ(requests.byMe, QSet<QString>{u8("t1")});
    // With nobody signed in no request can be this user's, even those whose actor is "me".
    EXPECT_TRUE(stopRequestsOf(events, std::nullopt).byMe.isEmpty());
}

TEST(StopLineCandidates, CancelledRepliesOfTurnsNobodyAccountsFor)
{
    // Three replies should come through: r1, r2 and r7. The role of r7 has no name, so it falls
    // back like r2, which names no role. r6 was completed, and r3, r4 and r5 belong to turns that
    // the sources below account for.
    const QList<ChatMessage> messages{cancelledReply("r1", "t1").meta("role_id", "role-ada"),
        cancelledReply("r2", "t2"), cancelledReply("r3", "stopped"), cancelledReply("r4", "live"),
        cancelledReply("r5", "asked-by-other"),
        agentMessage("r6").meta("turn_outcome", "completed").meta("turn_id", "t6"),
        cancelledReply("r7", "t7").meta("role_id", "role-gone")};
    // Someone else's request is enough to keep t5's counterpart "asked-by-other" out, as its stop
    // is not this user's to show.
    StopLineSources sources = stopLineSourcesOf(messages, {stopRequestedEvent("asked-by-other", u8("other"))});
    sources.stoppedTurnIds = {u8("stopped")};
    sources.liveTurnIds = {u8("live")};
    EXPECT_EQ(describeCandidates(stopLineCandidates(sources)), u8("t1/r1/Ada, t2/r2/the agent, t7/r7/the agent"));

    // The thread's agent name takes the place of "the agent" for r2 and r7, but not of Ada, since
    // a role's own name comes first.
    sources.threadAgentName = u8("Scout");
    EXPECT_EQ(describeCandidates(stopLineCandidates(sources)), u8("t1/r1/Ada, t2/r2/Scout, t7/r7/Scout"));
}

TEST(StopLineCandidates, StopsIAskedForThatLeftMessages)
{
    // The turns are tied to messages in different ways: u1 and r2 name theirs in metadata, while
    // u3 names none and is reached through an event.
    const QList<ChatMessage> messages{userMessage("u1").meta("turn_id", "t1"),
        cancelledReply("r2", "t2").meta("role_id", "role-ada"), userMessage("u3"),
        agentMessage("a4").meta("turn_id", "t4")};
    // t2 is asked for twice and gives one candidate. t3 is known through the event that reports
    // u3. t5 has an event as well, but its message is not in the list, and t6 left nothing at all,
    // so neither gets a line.
    const QList<ThreadsAPI::ThreadEvent> events{stopRequestedEvent("t2", u8("me")), stopRequestedEvent("t1", u8("me")),
        stopRequestedEvent("t2", u8("me")), stopRequestedEvent("t3", u8("me")),
        messageCreatedEvent("u3", "t3", "agent"), stopRequestedEvent("t4", u8("me")),
        stopRequestedEvent("t5", u8("me")), stopRequestedEvent("t6", u8("me")), messageCreatedEvent("missing", "t5")};
    StopLineSources sources = stopLineSourcesOf(messages, events);
    // A turn that is still live is left out although this user asked to stop it and it has a
    // message, a4.
    sources.liveTurnIds = {u8("t4")};
    // Only t2 has a cancelled reply to stand in for; the lines of t1 and t3 carry no message.
    EXPECT_EQ(describeCandidates(stopLineCandidates(sources)), u8("t2/r2/Ada, t1/-/the agent, t3/-/the agent"));
}

TEST(StopLineCandidates, UserMessagesWhoseTurnNeverAnswered)
{
    const QList<ChatMessage> messages{
        userMessage("u1"),                                                   // t1: never answered
        userMessage("u2"), agentMessage("a2").meta("turn_id", "t2"),         // answered by turn id
        userMessage("u3"), agentMessage("a3").meta("agent_run_id", "t3"),    // answered by run id
        userMessage("u4"), agentMessage("a4"),                               // an answer naming no turn follows
        userMessage("u5"), agentMessage("s5").meta("is_intermediate", true), // only a step
        userMessage("u6"), agentMessage("c6").meta("type", "workspace_event_confirmation"),
        userMessage("u7"),                                           // mapped by an agent's event only
        userMessage("u8"),                                           // its turn asked to stop by someone else
        userMessage("u9"), userMessage("u10"), agentMessage("a10"),  // the answer follows the next user message
        userMessage("u11"), userMessage("u12"), agentMessage("a12"), // and here the next one no event maps
    };
    // u1 is reported twice and the later event wins, so t1 is expected and t0 is not. u12 is left
    // without an event on purpose: it still ends the stretch in which an answer to u11 could
    // follow.
    const QList<ThreadsAPI::ThreadEvent> events{messageCreatedEvent("u1", "t0"), messageCreatedEvent("u1", "t1"),
        messageCreatedEvent("u2", "t2"), messageCreatedEvent("u3", "t3"), messageCreatedEvent("u4", "t4"),
        messageCreatedEvent("u5", "t5"), messageCreatedEvent("u6", "t6"), messageCreatedEvent("u7", "t7", "agent"),
        messageCreatedEvent("u8", "t8"), stopRequestedEvent("t8", u8("other")), messageCreatedEvent("u9", "t9"),
        messageCreatedEvent("u10", "t10"), messageCreatedEvent("u11", "t11")};
    StopLineSources sources = stopLineSourcesOf(messages, events);
    sources.threadAgentName = u8("Scout");
    // t5 and t6 are here because neither a step nor a confirmation counts as an answer. t9 and t11
    // are here because a10 and a12 come after the next user message: a10 answers u10, so t10 is
    // missing and t9 is not.
    EXPECT_EQ(describeCandidates(stopLineCandidates(sources)),
        u8("t1/-/Scout, t5/-/Scout, t6/-/Scout, t9/-/Scout, t11/-/Scout"));
}

// Messages arriving at the end of a thread, or older ones put in front of
// it, change what the others stand for: a scan that read the thread before
// gives what a first search gives.
TEST(StopLineCandidates, MessagesArrivingGiveWhatAFirstSearchGives)
{
    // r4 is reported for t4, a turn this user asked to stop, but no starting list holds r4. Its
    // arrival gives that turn a message it did not have before.
    const QList<ThreadsAPI::ThreadEvent> events{messageCreatedEvent("u1", "t1"), messageCreatedEvent("u2", "t2"),
        messageCreatedEvent("u3", "t3"), messageCreatedEvent("r4", "t4", "agent"), stopRequestedEvent("t4", u8("me")),
        stopRequestedEvent("t5", u8("me"))};
    const QList<ChatMessage> thread{userMessage("u1"), userMessage("u2"), cancelledReply("r5", "t5")};
    // Its first answer names no turn: it answers a question put in front.
    const QList<ChatMessage> answeredFirst{agentMessage("a0"), userMessage("u1"), cancelledReply("r5", "t5")};
    // No expected text is stored with a case: the full search over the same sources gives it, so a
    // new case needs only a name and its messages.
    struct Case
    {
        const char *name;
        QList<ChatMessage> arriving;
    };
    const std::vector<Case> cases{
        {"nothing", {}},
        {"an answer of an earlier turn", {agentMessage("a1").meta("turn_id", "t1")}},
        {"an answer naming its run", {agentMessage("a2").meta("agent_run_id", "t2")}},
        {"an answer naming no turn, after the last question", {agentMessage("a")}},
        // The answer naming no turn follows u9, which no event maps.
        {"an answer naming no turn after an unmapped question", {userMessage("u9"), agentMessage("a")}},
        {"a question whose turn never answered", {userMessage("u3")}},
        {"a question, then its answer", {userMessage("u3"), agentMessage("a3").meta("turn_id", "t3")}},
        {"a question, then a step", {userMessage("u3"), agentMessage("s3").meta("is_intermediate", true)}},
        {"a cancelled reply", {cancelledReply("r6", "t6")}},
        {"a message an event of a turn I stopped reports", {agentMessage("r4")}},
        {"a step of a turn I stopped", {agentMessage("s5").meta("turn_id", "t5").meta("is_intermediate", true)}},
    };
    // Where the list stands: rewrites counts its changes other than items
    // added at an end.
    const auto markOf = [](const QList<ChatMessage> &messages, quint64 rewrites, qsizetype inFront) {
        // The size is taken from the list itself, so a mark cannot disagree with the messages
        // passed along with it.
        return ListMark{.rewrites = rewrites, .inFront = inFront, .size = messages.size()};
    };
    // Each case runs after and in front of both starting lists, because a message can change the
    // meaning of those before it or of those after it.
    for (const QList<ChatMessage> &loaded : {thread, answeredFirst}) {
        for (const bool inFront : {false, true}) {
            for (const Case &c : cases) {
                SCOPED_TRACE(testing::Message()
                    << c.name << (inFront ? ", in front of " : ", after ") << loaded.first().id.toStdString());
                // A scan of its own for each case, as it remembers what it has read and would
                // carry one case into the next.
                StopLineScan scan;
                scan.update(loaded, markOf(loaded, 0, 0), events);
                // Built from the complete list, so that the full search and the scan answer for
                // the same messages and events.
                const StopLineSources sources =
                    stopLineSourcesOf(inFront ? c.arriving + loaded : loaded + c.arriving, events);
                // For a question and its answer added to the three messages of a list, the mark
                // has size 5 either way; inFront is 2 when they were put in front and 0 when they
                // were appended.
                scan.update(sources.messages, markOf(sources.messages, 0, inFront ? c.arriving.size() : 0),
                    sources.events);
                EXPECT_EQ(describeCandidates(scan.candidates(sources)),
                    describeCandidates(stopLineCandidates(sources)));
                // And more after them.
                const StopLineSources more =
                    stopLineSourcesOf(sources.messages + QList<ChatMessage>{agentMessage("a9")}, events);
                // a9 goes to the end, so inFront stays what it was and only the size grows, from 5
                // to 6 in the example above.
                scan.update(more.messages, markOf(more.messages, 0, inFront ? c.arriving.size() : 0), more.events);
                EXPECT_EQ(describeCandidates(scan.candidates(more)), describeCandidates(stopLineCandidates(more)));
                // And what came before them, read again.
                const StopLineSources before = stopLineSourcesOf(loaded, events);
                // Going back to the shorter list is not an addition at an end, so rewrites rises
                // to 1. Without that the mark would describe a change that did not happen.
                scan.update(before.messages, markOf(before.messages, 1, 0), before.events);
                EXPECT_EQ(describeCandidates(scan.candidates(before)), describeCandidates(stopLineCandidates(before)));
            }
        }
    }
    // A list set again, and events that changed, are read anew.
    StopLineScan scan;
    scan.update(thread, markOf(thread, 0, 0), events);
    const StopLineSources paged = stopLineSourcesOf(QList<ChatMessage>{userMessage("u3")} + thread, events);
    // u3 was put in front, yet the mark reports a rewrite with inFront 0: the scan has to cope
    // with a list that was set again as a whole.
    scan.update(paged.messages, markOf(paged.messages, 1, 0), paged.events);
    EXPECT_EQ(describeCandidates(scan.candidates(paged)), describeCandidates(stopLineCandidates(paged)));
    const StopLineSources answered =
        stopLineSourcesOf(paged.messages, events + QList<ThreadsAPI::ThreadEvent>{messageCreatedEvent("u2", "t5")});
    // Messages and mark are the same as in the update before. Only the events differ, with u2 now
    // mapped to t5 after t2, so the scan has to notice the change from the events alone.
    scan.update(answered.messages, markOf(answered.messages, 1, 0), answered.events);
    EXPECT_EQ(describeCandidates(scan.candidates(answered)), describeCandidates(stopLineCandidates(answered)));
}

// Each candidate reads turn/answer, as in "t8/r9", in the order returned.
QString describeCompleted(const QList<CompletedTurnCandidate> &candidates)
{
    QStringList lines;
    for (const CompletedTurnCandidate &c : candidates)
        lines << c.turnId + u8("/") + c.answerMessageId;
    return lines.join(u8(", "));
}

// Unlike cancelledReply this sets no turn_outcome: an answer that merely names its turn is already
// enough for completedTurnCandidates.
MessageBuilder answerOf(const char *id, const char *turnId)
{
    return std::move(agentMessage(id).meta("turn_id", turnId));
}

TEST(CompletedTurnCandidates, TheNewestTurnsAnswersThatNothingAccountsFor)
{
    // r4 names no turn and r7 is only a step, so neither stands for a completed turn. r8 and r9
    // share t8, and the later one, r9, speaks for it.
    const QList<ChatMessage> messages{answerOf("r1", "old"), answerOf("r2", "t2"), userMessage("u3"),
        agentMessage("r4"), answerOf("r5", "known"), cancelledReply("r6", "stopped"),
        answerOf("r7", "t7").meta("is_intermediate", true), answerOf("r8", "t8"), answerOf("r9", "t8")};
    // Known turns are left out of the result but still use up a place within the limit.
    const auto isKnown = [](const QString &turnId) { return turnId == QLatin1String("known"); };

    EXPECT_EQ(describeCompleted(completedTurnCandidates(messages, isKnown, 20)), u8("t8/r9, t2/r2, old/r1"))
        << "newest first, each turn once by its newest answer";
    // The known and the cancelled turns count among the newest all the same.
    EXPECT_EQ(describeCompleted(completedTurnCandidates(messages, isKnown, 3)), u8("t8/r9"));
    // Counted from the end, the four newest turns are t8, stopped, known and t2; the middle two
    // are dropped, which leaves t8 and t2. Had the step r7 or the turnless r4 taken a place, t2
    // would have fallen outside the limit.
    EXPECT_EQ(describeCompleted(completedTurnCandidates(messages, isKnown, 4)), u8("t8/r9, t2/r2"));
    EXPECT_TRUE(completedTurnCandidates({}, isKnown, 20).isEmpty());
}

// Lets a test decide when and how the load of a finished turn ends, so that the state during a
// rebuild can be looked at as well as the one after it.
class ChatStopLinesTest : public ChatViewModelFixture
{
protected:
    // The user id is the one the tests pass to stopRequestedEvent for this user's own stops;
    // requests by "other" are then someone else's.
    void SetUp() override
    {
        ChatViewModelFixture::SetUp();
        setCurrentUser(QStringLiteral("me"));
    }

    // Turn ids alone are enough to start a rebuild, so these candidates carry no message.
    static QList<StopLineCandidate> candidatesFor(std::initializer_list<const char *> turnIds)
    {
        QList<StopLineCandidate> candidates;
        for (const char *turnId : turnIds)
            candidates.append({u8(turnId), std::nullopt, u8("the agent")});
        return candidates;
    }

    // Each rebuild's load waits for the test.
    void holdFinishedTurns()
    {
        // Looks up the completion by turn id when the load runs. A test makes the entry with
        // heldTurn() first, because operator[] would otherwise put a default-constructed one in
        // its place.
        scripts.loadFinishedTurn = [this](QString turnId) -> QCoro::Task<FinishedTurn> {
            co_return co_await heldTurns[turnId].wait();
        };
    }

    // Finds or creates the completion, so the call that prepares a turn and the later one that
    // finishes it reach the same entry. Use the reference at once: another insert can make the
    // hash move its entries.
    SharedCompletion<FinishedTurn> &heldTurn(const char *turnId)
    {
        auto found = heldTurns.find(u8(turnId));
        if (found == heldTurns.end())
            found = heldTurns.insert(u8(turnId), held<FinishedTurn>());
        return *found;
    }

    // The snapshot carries sessionTurnA whichever turn was loaded. The tests still expect the
    // result under the id that was asked for, such as t1.
    static FinishedTurn turnEnding(const char *status)
    {
        FinishedTurn finished;
        finished.last = terminalSessionSnapshot(sessionTurnA, status);
        return finished;
    }

    // A turn whose history ends with its stop.
    static FinishedTurn stoppedTurn(const char *turnId)
    {
        // Here the stop is told by the facts alone: one terminal fact with the outcome
        // "cancelled", and no final snapshot.
        TurnFactPayload outcome;
        outcome.outcome = u8("cancelled");
        FinishedTurn finished;
        finished.facts = {TurnFact{.turnId = u8(turnId),
            .seq = 1,
            .at = u8("2026-12-01T10:00:00Z"),
            .kind = u8("terminal"),
            .payload = outcome}};
        return finished;
    }

    // Keyed by turn id and shared between the load script, which waits on an entry, and the test,
    // which finishes or fails it.
    QHash<QString, SharedCompletion<FinishedTurn>> heldTurns;
};

TEST_F(ChatStopLinesTest, NothingIsRebuiltBeforeTheThreadEventsWereTried)
{
    ChatContext &model = makeContext();
    model.messageList().setMessages({cancelledReply("r1", "t1"), cancelledReply("r2", "t2")});
    // Both replies would be candidates, but no refresh has run in this test, so the reconcile must
    // hold back. Someone else's stop request could still turn up in events that were not read yet.
    model.stopLines().reconcileMessages();
    // Without this pass the check for load calls would prove nothing, since a rebuild that was
    // started would not have made its call yet.
    test::pumpEvents();
    EXPECT_TRUE(manager->records().rebuildingStoppedTurnIds.isEmpty());
    EXPECT_FALSE(depCalls.join(u8("\n")).contains(u8("loadFinishedTurn")));
}

TEST_F(ChatStopLinesTest, OneRebuildPerTurnThatNeedsOne)
{
    ChatContext &model = makeContext();
    // The rebuilds are asked for directly here. The wait for the thread events belongs to
    // reconcileMessages(), so no refresh is needed first.
    ChatStopLines stopLines(model);
    holdFinishedTurns();
    for (const char *turnId : {"t1", "t2", "t3", "t4"})
        heldTurn(turnId);
    // The record also covers t-alias, so a candidate under that id needs no rebuild although it is
    // not the record's main turn id.
    StoppedTurn covered;
    covered.turnId = u8("covered");
    covered.turnIds = {u8("covered"), u8("t-alias")};
    manager->records().recordStoppedTurn(covered, sessionThread);
    manager->records().turnIdsNotStopped.insert(u8("not-stopped"));

    // Of these five only t1 and t2 remain: t-alias has its record, not-stopped is known not to be
    // stopped, and the second t1 finds the first one under way.
    stopLines.rebuildStopLines(candidatesFor({"t1", "t-alias", "not-stopped", "t1", "t2"}));
    stopLines.rebuildStopLines(candidatesFor({"t2"}));
    // The ids are entered at once, before any load starts, which is what keeps the second call
    // from starting t2 again.
    EXPECT_EQ(manager->records().rebuildingStoppedTurnIds, (QSet<QString>{u8("t1"), u8("t2")}));
    EXPECT_TRUE(depCalls.isEmpty()) << "the rebuilds start after this pass of the event loop";

    test::pumpEvents();
    EXPECT_EQ(depCalls, (QStringList{u8("loadFinishedTurn t1"), u8("loadFinishedTurn t2")}));

    // The two ways to end without a record: t1 turns out to have completed and is remembered as
    // not stopped, while the failure of t2 says nothing about the turn.
    heldTurn("t1").finish(turnEnding("completed"));
    heldTurn("t2").fail(std::make_exception_ptr(std::runtime_error("no history")));
    test::pumpEvents();
    EXPECT_TRUE(manager->records().rebuildingStoppedTurnIds.isEmpty());
    // t2 is in neither set after its failure, which leaves the way open for another try.
    EXPECT_EQ(manager->records().turnIdsNotStopped, (QSet<QString>{u8("not-stopped"), u8("t1")}));

    // A failed load is tried again by a later reconcile; a turn known not stopped is not.
    stopLines.rebuildStopLines(candidatesFor({"t1", "t2"}));
    EXPECT_EQ(manager->records().rebuildingStoppedTurnIds, QSet<QString>{u8("t2")});
}

TEST_F(ChatStopLinesTest, AStoppedTurnGetsItsRecord)
{
    ChatContext &model = makeContext();
    ChatStopLines stopLines(model);
    holdFinishedTurns();
    heldTurn("t1");
    // This candidate carries its reply and an agent name, as one found by the search would.
    stopLines.rebuildStopLines({{u8("t1"), cancelledReply("r1", "t1").message(), u8("Scout")}});
    test::pumpEvents();
    heldTurn("t1").finish(stoppedTurn("t1"));
    test::pumpEvents();

    // The record is looked up by thread, so it must have been filed under the session's thread as
    // well as under the turn.
    const QList<StoppedTurn> records = manager->records().stoppedTurnsForThread(sessionThread);
    ASSERT_EQ(records.size(), 1);
    EXPECT_TRUE(records.first().turnIds.contains(u8("t1")));
    EXPECT_TRUE(manager->records().rebuildingStoppedTurnIds.isEmpty());
}

// The screen goes with the content, then the manager with its account's
// session: a history answered after that reaches neither.
TEST_F(ChatStopLinesTest, ARebuildAnsweredAfterTheAccountsSessionEndedChangesNothing)
{
    ChatContext &model = makeContext();
    holdFinishedTurns();
    heldTurn("t1");
    {
        ChatStopLines stopLines(model);
        stopLines.rebuildStopLines(candidatesFor({"t1"}));
        // Run inside the block so that the load is already waiting when stopLines is destroyed.
        test::pumpEvents();
    }
    vm.reset();
    manager.reset();
    // Resumes the rebuild with both the screen and the manager gone. The test is about getting
    // through this and the next pass of the event loop without using either.
    heldTurn("t1").finish(turnEnding("completed"));
    test::pumpEvents();
    EXPECT_FALSE(manager);
}

TEST_F(ChatStopLinesTest, ARebuildOutlivesTheScreen)
{
    ChatContext &model = makeContext();
    holdFinishedTurns();
    heldTurn("t1");
    {
        ChatStopLines stopLines(model);
        // No events are pumped before the block ends and the screen is reset, so the load itself
        // starts only after both are gone. The manager is still there to take the result.
        stopLines.rebuildStopLines(candidatesFor({"t1"}));
    }
    vm.reset();
    test::pumpEvents();
    heldTurn("t1").finish(turnEnding("completed"));
    test::pumpEvents();
    EXPECT_TRUE(manager->records().rebuildingStoppedTurnIds.isEmpty());
    EXPECT_TRUE(manager->records().turnIdsNotStopped.contains(u8("t1")));
}

TEST_F(ChatStopLinesTest, ARestoredSessionsWaitFlagFollowsTheTimeline)
{
    ChatContext &model = makeContext();
    model.stopLines().syncSessionSettledState(); // no session: nothing to do

    const std::shared_ptr<StreamingSession> session = storedSession();
    // A session with an open question whose shown wait is marked as ended; it has no rehydrated
    // turn id yet.
    session->setClarificationQuestion(u8("Which branch?"));
    session->waits().setShownWaitEnded(true);
    model.stopLines().syncSessionSettledState();
    EXPECT_TRUE(session->waits().shownWaitEnded()) << "a session of this device keeps its flag";

    // The metadata is optional and must exist before the turn id goes in. That id is what sets a
    // restored session apart from one of this device.
    session->pendingUserMessage.metadata.emplace();
    session->pendingUserMessage.metadata->insert(u8("rehydrated_turn_id"), AnyCodable{sessionTurnA});
    // No timeline input for the live turn: not settled.
    model.stopLines().syncSessionSettledState();
    EXPECT_FALSE(session->waits().shownWaitEnded());

    // Now the ended wait is given as a remembered question while no question is open, the other
    // way for shownWaitEnded() to be true.
    session->setClarificationQuestion(std::nullopt);
    session->endedWait = StreamingSession::ShownWait::question(u8("Which branch?"));
    ASSERT_TRUE(session->waits().shownWaitEnded());
    model.stopLines().syncSessionSettledState();
    EXPECT_FALSE(session->waits().shownWaitEnded());
    // The remembered wait itself has to be cleared too, as the flag is read from it.
    EXPECT_FALSE(session->endedWait);
}

TEST_F(ChatStopLinesTest, AfterARefreshLoadedTheEventsOnlyTurnsNobodyElseStoppedAreRebuilt)
{
    ChatContext &model = makeContext();
    holdFinishedTurns();
    // Only "mine" gets a held load, since a load for "theirs" should never be asked for.
    heldTurn("mine");
    // A reply another person's stop cut short, and a turn this user stopped
    // that left only its request: neither has a stop line here yet.
    model.messageList().setMessages({userMessage("u1").inThread(sessionThread).meta("turn_id", "theirs"),
        cancelledReply("r1", "theirs").inThread(sessionThread),
        userMessage("u2").inThread(sessionThread).meta("turn_id", "mine")});
    model.stopLines().reconcileMessages();
    test::pumpEvents();
    EXPECT_TRUE(manager->records().rebuildingStoppedTurnIds.isEmpty()) << "no events tried yet";

    // The first page ends at sequence 2. Asked for what follows, the script returns an empty page
    // and the same position, so there is nothing more to read.
    scripts.loadThreadEvents = [](QString, qint64 after) -> QCoro::Task<ThreadsAPI::ThreadEventListResponse> {
        if (after > 0)
            co_return ThreadsAPI::ThreadEventListResponse{.events = {}, .nextAfterSequence = after};
        co_return ThreadsAPI::ThreadEventListResponse{.events = {stopRequestedEvent("theirs", u8("other")),
                                                          stopRequestedEvent("mine", u8("me"))},
            .nextAfterSequence = 2};
    };
    scripts.loadThreadActivity = [](QString, qint64) -> QCoro::Task<TurnsAPI::ThreadActivityListResponse> {
        co_return {};
    };
    // No reconcile is called after this: the refresh itself has to lead to one once the events are
    // in.
    EXPECT_TRUE(runTask(model.timeline().refreshTimeline(QList<TurnsAPI::ActiveTurnSummary>{}, false)));
    test::pumpEvents();

    // r1 is cancelled, but its turn was stopped by another person and stays out. "mine" has no
    // reply at all and comes in through this user's request together with u2.
    EXPECT_EQ(manager->records().rebuildingStoppedTurnIds, QSet<QString>{u8("mine")});
    EXPECT_EQ(depCalls.filter(u8("loadFinishedTurn")), QStringList{u8("loadFinishedTurn mine")});

    // Its record, once rebuilt, covers it: a later reconcile starts nothing.
    heldTurn("mine").finish(stoppedTurn("mine"));
    test::pumpEvents();
    ASSERT_EQ(manager->records().stoppedTurnsForThread(sessionThread).size(), 1);
    // The record made by the first rebuild is what stops this one, so the number of loads stays at
    // 1.
    model.stopLines().reconcileMessages();
    test::pumpEvents();
    EXPECT_TRUE(manager->records().rebuildingStoppedTurnIds.isEmpty());
    EXPECT_EQ(depCalls.filter(u8("loadFinishedTurn")).size(), 1);
}

TEST_F(ChatStopLinesTest, AnAnswerOfATurnThatEndedBeforeThisLaunchGetsItsReceiptAndCardsBackOnce)
{
    ChatContext &model = makeContext();
    holdFinishedTurns();
    heldTurn("earlier");
    // r1 is an ordinary answer without a cancelled outcome. Its turn is loaded because nothing on
    // this device accounts for it yet, not because of a stop.
    model.messageList().setMessages(
        {userMessage("u1").inThread(sessionThread), answerOf("r1", "earlier").inThread(sessionThread)});
    // The thread has no events at all; having asked for them is enough for the reconcile to go
    // ahead.
    scripts.loadThreadEvents = [](QString, qint64 after) -> QCoro::Task<ThreadsAPI::ThreadEventListResponse> {
        co_return ThreadsAPI::ThreadEventListResponse{.events = {}, .nextAfterSequence = after};
    };
    scripts.loadThreadActivity = [](QString, qint64) -> QCoro::Task<TurnsAPI::ThreadActivityListResponse> {
        co_return {};
    };
    runTask(model.timeline().refreshTimeline(QList<TurnsAPI::ActiveTurnSummary>{}, false));
    test::pumpEvents();
    EXPECT_EQ(depCalls.filter(u8("loadFinishedTurn")), QStringList{u8("loadFinishedTurn earlier")});

    // The run lasts from 10:00:00 to 10:00:12, and the facts below hold one activity, which gives
    // the label "Worked 12 seconds · 1 step". The artifact gives the card.
    TurnStateSnapshot last = terminalSessionSnapshot(u8("earlier"), "completed");
    last.runStartedAt = u8("2026-12-01T10:00:00Z");
    last.finishedAt = u8("2026-12-01T10:00:12Z");
    last.state.artifacts = {RunArtifact{.artifactId = u8("pr-1"),
        .kind = u8("pull_request"),
        .title = u8("Tidy the search"),
        .url = u8("https://github.com/o/r/pull/42"),
        .number = 42,
        .repo = u8("o/r")}};
    TurnFactPayload tool;
    tool.tool = u8("search_notes");
    TurnFactPayload outcome;
    outcome.outcome = u8("completed");
    FinishedTurn finished;
    finished.last = last;
    finished.facts = {TurnFact{.turnId = u8("earlier"),
                          .seq = 1,
                          .at = u8("2026-12-01T10:00:02Z"),
                          .kind = u8("activity"),
                          .payload = tool},
        TurnFact{.turnId = u8("earlier"),
            .seq = 2,
            .at = u8("2026-12-01T10:00:12Z"),
            .kind = u8("terminal"),
            .payload = outcome}};
    heldTurn("earlier").finish(finished);
    test::pumpEvents();

    std::optional<TurnReceipt> receipt;
    QStringList cards;
    // Collects from the finished timeline entries, so the receipt and the card must have reached
    // what is shown. Card names go into a list, where a card shown twice would appear twice.
    for (const ChatTimelineEntry &entry : model.timelineInput().timelineEntries({})) {
        if (const auto *bubble = entry.as<MessageBubbleViewModel>(); bubble && bubble->receipt)
            receipt = bubble->receipt.toOptional();
        if (const auto *card = entry.as<ArtifactCardViewModel>())
            cards << card->name;
    }
    EXPECT_EQ(receipt, (TurnReceipt{.turnId = u8("earlier"), .label = u8("Worked 12 seconds · 1 step")}));
    EXPECT_EQ(cards, QStringList{u8("Tidy the search")});

    // The turn is accounted for now, so another reconcile must not load its history again.
    model.stopLines().reconcileMessages();
    test::pumpEvents();
    EXPECT_EQ(depCalls.filter(u8("loadFinishedTurn")).size(), 1) << "read once";
}

TEST_F(ChatStopLinesTest, StopRequestsFollowTheEventsAndTheSignedInUser)
{
    ChatContext &model = makeContext();
    QList<ThreadsAPI::ThreadEvent> events{stopRequestedEvent("theirs", u8("other")),
        stopRequestedEvent("mine", u8("me"))};
    // Holds events by reference, so that an event appended later in the test is seen by the next
    // refresh. They are returned only when after is not above 0, so the second refresh has to read
    // from the start.
    scripts.loadThreadEvents = [&events](QString, qint64 after) -> QCoro::Task<ThreadsAPI::ThreadEventListResponse> {
        co_return ThreadsAPI::ThreadEventListResponse{.events = after > 0 ? QList<ThreadsAPI::ThreadEvent>{} : events,
            .nextAfterSequence = after + 1};
    };
    scripts.loadThreadActivity = [](QString, qint64) -> QCoro::Task<TurnsAPI::ThreadActivityListResponse> {
        co_return {};
    };
    const auto refresh = [&] {
        EXPECT_TRUE(runTask(model.timeline().refreshTimeline(QList<TurnsAPI::ActiveTurnSummary>{}, false)));
        test::pumpEvents();
    };
    refresh();
    EXPECT_EQ(model.stopLines().stopRequestedTurnIds().byMe, QSet<QString>{u8("mine")});
    EXPECT_EQ(model.stopLines().stopRequestedTurnIds().all, (QSet<QString>{u8("theirs"), u8("mine")}));

    // No refresh follows: the same events must be sorted anew for the new user, which moves byMe
    // from "mine" to "theirs".
    setCurrentUser(QStringLiteral("other"));
    EXPECT_EQ(model.stopLines().stopRequestedTurnIds().byMe, QSet<QString>{u8("theirs")});

    events.append(stopRequestedEvent("later", u8("other")));
    refresh();
    // Both requests by "other" count now, the one read before the user changed and the one just
    // appended.
    EXPECT_EQ(model.stopLines().stopRequestedTurnIds().byMe, (QSet<QString>{u8("theirs"), u8("later")}));
}

} // namespace
} // namespace quorell::test
