/*
 * Checks what a manager answers about a thread and whom it tells about changes. Trace lookups join
 * the traces kept in the records with one built from the registered session. Writes are told
 * through `changed`, while a change inside a session is relayed through `sessionChanged` with its
 * thread. The tests fill records and registry directly and start no stream, so the results follow
 * from those two alone.
 */
#include "services/streaming/ChatStreamingManager.h"

#include "tests/services/streaming/StreamingManagerFixture.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

class ChatStreamingManagerTest : public StreamingManagerFixture
{
protected:
    // `text` marks the trace as a kept copy, so a test can tell it from the one built from a
    // session.
    static WorkTrace trace(const QString &turnId, const QString &text)
    {
        WorkTrace result;
        result.turnId = turnId;
        result.steps.append(WorkTrace::Step{.id = 1, .text = text});
        return result;
    }

    // A session of the thread whose store ran turnId, with one tool step.
    std::shared_ptr<StreamingSession> sessionWithTrace(const QString &turnId)
    {
        std::shared_ptr<StreamingSession> session = makeSession();
        session->setTurnId(turnId);
        // The step gives the session's trace a first entry, which the tests read without checking
        // for one.
        editRenderer(*session,
            [](TurnRendererState &state) { state.trace.append(sessionStep(TurnTraceStep::Kind::tool, 1)); });
        return session;
    }
};

TEST_F(ChatStreamingManagerTest, LookupsOfAThreadNeverSeenAreEmpty)
{
    ChatStreamingManager &streaming = makeManager();
    EXPECT_TRUE(streaming.records().approvalRecordsForThread(sessionThread).isEmpty());
    EXPECT_TRUE(streaming.records().stoppedTurnsForThread(sessionThread).isEmpty());
    EXPECT_TRUE(streaming.finishedTracesForThread(sessionThread).isEmpty());
    EXPECT_TRUE(streaming.workTracesForThread(sessionThread).isEmpty());
}

TEST_F(ChatStreamingManagerTest, TraceLookupsAddTheSessionTraceLastInPlaceOfItsTurn)
{
    ChatStreamingManager &streaming = makeManager();
    // Turn B is both kept here and run by the session below, so a lookup has to choose between two
    // traces of the same turn.
    streaming.records().finishedTraces.insert(sessionThread,
        {trace(sessionTurnA, QStringLiteral("kept")), trace(sessionTurnB, QStringLiteral("older copy"))});
    std::shared_ptr<StreamingSession> running = sessionWithTrace(sessionTurnB);
    streaming.registry().storeSession(running);

    // Still running: only the work trace view sees it.
    ASSERT_EQ(streaming.finishedTracesForThread(sessionThread).size(), 2);
    EXPECT_EQ(streaming.finishedTracesForThread(sessionThread).last().steps.first().text, QStringLiteral("older copy"));
    const QList<WorkTrace> live = streaming.workTracesForThread(sessionThread);
    // Still two entries, not three: the session's trace replaces the kept one of turn B.
    ASSERT_EQ(live.size(), 2);
    EXPECT_EQ(live.first().turnId, sessionTurnA);
    EXPECT_EQ(live.last().turnId, sessionTurnB);
    EXPECT_NE(live.last().steps.first().text, QStringLiteral("older copy"));

    // Setting this time is the only change between the lookups, so it alone decides whether the
    // finished view takes the session's trace over the older copy.
    running->finishedAt = clock.now();
    const QList<WorkTrace> finished = streaming.finishedTracesForThread(sessionThread);
    ASSERT_EQ(finished.size(), 2);
    EXPECT_EQ(finished.last().turnId, sessionTurnB);
    EXPECT_NE(finished.last().steps.first().text, QStringLiteral("older copy"));
}

TEST_F(ChatStreamingManagerTest, NotifyingRecordsSignalTheirWritesAndAStoredSessionIsRelayedWithItsThread)
{
    ChatStreamingManager &streaming = makeManager();
    int changes = 0;
    QStringList sessionChanges;
    int drafts = 0;
    int refusals = 0;
    QObject::connect(&streaming, &ChatStreamingManager::changed, [&] { ++changes; });
    QObject::connect(&streaming, &ChatStreamingManager::sessionChanged,
        [&](const QString &threadId) { sessionChanges << threadId; });
    countNotices(streaming, ChatStreamingManager::Field::returnedDrafts, drafts);
    countNotices(streaming, ChatStreamingManager::Field::refusedApprovalsAwaitingTurn, refusals);

    streaming.records().setReturnedDrafts({{sessionThread, ComposerDraft{}}});
    // One write gives one general notice and one for its own field; the refusals counter stays at
    // 0.
    EXPECT_EQ(std::tuple(changes, drafts, refusals), std::tuple(1, 1, 0));
    streaming.records().setRefusedApprovalsAwaitingTurn(
        {{sessionThread, {sessionTurnA, 2, QStringLiteral("Refused")}}});
    EXPECT_EQ(std::tuple(changes, drafts, refusals), std::tuple(2, 1, 1));
    // A direct insert into the container bypasses the setters, so no notice follows and the count
    // stays at 2.
    streaming.records().finishedTraces.insert(sessionThread, {});
    EXPECT_EQ(changes, 2);

    std::shared_ptr<StreamingSession> first = makeSession();
    streaming.registry().storeSession(first);
    EXPECT_EQ(changes, 3);
    first->notify(StreamingSession::Field::turn);
    EXPECT_EQ(changes, 3) << "a session's change is told with its thread, not as a write";
    EXPECT_EQ(sessionChanges, QStringList{sessionThread});

    // A replacing session takes over the relay.
    std::shared_ptr<StreamingSession> second = makeSession();
    streaming.registry().storeSession(second);
    // `first` is still alive and can still notify, so the unchanged count shows that the manager
    // stopped listening to it when `second` took its place.
    first->notify(StreamingSession::Field::turn);
    EXPECT_EQ(sessionChanges.size(), 1);
    second->notify(StreamingSession::Field::turn);
    EXPECT_EQ(sessionChanges, (QStringList{sessionThread, sessionThread}));
}

} // namespace
} // namespace quorell::test
