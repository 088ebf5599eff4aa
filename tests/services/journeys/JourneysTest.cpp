#include "services/journeys/Journeys.h"

#include "platform/runloop/RunLoopObservers.h"
#include "services/journeys/ChunkClaim.h"
#include "tests/support/RecordingSignposter.h"
#include "tests/support/RunLoopPasses.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace quorell;
using namespace quorell::test;

namespace {

using SignpostKind = RecordingSignposter::Kind;
using Call = RecordingSignposter::Call;
using ConversationOutcome = Journeys::ConversationOutcome;

Call begin(const char *name, quint64 id = 0)
{
    return {SignpostKind::begin, QString::fromLatin1(name), id, {}};
}
Call end(const char *name, quint64 id = 0, const char *message = "")
{
    return {SignpostKind::end, QString::fromLatin1(name), id, QString::fromLatin1(message)};
}
Call event(const char *name, quint64 id = 0)
{
    return {SignpostKind::event, QString::fromLatin1(name), id, {}};
}

const QString threadA = QStringLiteral("thread-a");
const QString threadB = QStringLiteral("thread-b");

class JourneysTest : public ::testing::Test
{
protected:
    RecordingSignposter signposts;
    RunLoopObservers runLoop;
    std::optional<QString> visibleThread;
    Journeys journeys{signposts, runLoop, [this] { return visibleThread; }};

    QList<Call> takeCalls()
    {
        const QList<Call> calls = signposts.calls();
        signposts.clear();
        return calls;
    }
    // Runs the loop until the deferred ends scheduled so far have run.
    void drawn()
    {
        bool done = false;
        journeys.afterNextRunLoopPass([&] { done = true; });
        runLoopUntil([&] { return done; });
    }
};

} // namespace

TEST_F(JourneysTest, LaunchIsHandedToTheFirstComposerOnly)
{
    journeys.beginLaunch();
    const auto launch = journeys.takeLaunch();
    ASSERT_TRUE(launch);
    EXPECT_FALSE(journeys.takeLaunch());
    journeys.endLaunch(*launch);
    EXPECT_EQ(takeCalls(), (QList<Call>{begin("Launch"), end("Launch")}));
}

TEST_F(JourneysTest, ANewerConversationSupersedesTheOlderAndItsLateToken)
{
    journeys.beginOpenConversation(threadA);
    const auto tokenA = journeys.openConversationInterval(threadA);
    EXPECT_FALSE(journeys.openConversationInterval(threadB));
    journeys.beginOpenConversation(threadA); // the same thread chosen again
    journeys.beginOpenConversation(threadB);
    journeys.endOpenConversation(tokenA, ConversationOutcome::notLoaded);
    journeys.endOpenConversation(std::nullopt, ConversationOutcome::left);

    EXPECT_EQ(takeCalls(),
        (QList<Call>{begin("OpenConversation"), end("OpenConversation", 0, "superseded"), begin("OpenConversation"),
            end("OpenConversation", 0, "superseded"), begin("OpenConversation")}));
    const auto tokenB = journeys.openConversationInterval(threadB);
    journeys.endOpenConversation(tokenB, ConversationOutcome::left);
    journeys.endOpenConversation(tokenB, ConversationOutcome::left);
    EXPECT_EQ(takeCalls(), QList<Call>{end("OpenConversation", 0, "left")});
}

TEST_F(JourneysTest, AShownConversationEndsOnceDrawnWithItsOwnMessageOnlyWhenOnScreen)
{
    const struct
    {
        ConversationOutcome outcome;
        std::optional<QString> visible;
        const char *message;
    } cases[] = {
        {ConversationOutcome::messagesFetched, threadA, "messages fetched"},
        {ConversationOutcome::messagesOnDevice, threadA, "messages on device"},
        {ConversationOutcome::messagesFetched, threadB, "not on screen"},
        {ConversationOutcome::messagesOnDevice, std::nullopt, "not on screen"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        journeys.beginOpenConversation(threadA);
        visibleThread = std::nullopt;
        journeys.endOpenConversation(journeys.openConversationInterval(threadA), c.outcome);
        takeCalls();
        visibleThread = c.visible; // read when drawn, not when ended
        drawn();
        EXPECT_EQ(takeCalls(), QList<Call>{end("OpenConversation", 0, c.message)});
    }
}

TEST_F(JourneysTest, OpenWyrleEndsOnlyForThePendingWyrle)
{
    const QString w1 = QStringLiteral("w1"), w2 = QStringLiteral("w2");
    journeys.beginOpenWyrle(w1);
    journeys.endOpenWyrleNotLoaded(w2);
    journeys.beginOpenWyrle(w2);
    EXPECT_FALSE(journeys.takeOpenWyrle(w1));
    const auto shown = journeys.takeOpenWyrle(w2);
    ASSERT_TRUE(shown);
    EXPECT_FALSE(journeys.takeOpenWyrle(w2));
    journeys.endOpenWyrle(*shown);
    journeys.beginOpenWyrle(w1);
    journeys.endOpenWyrleNotLoaded(w1);
    journeys.supersedeOpenWyrle();

    EXPECT_EQ(takeCalls(),
        (QList<Call>{begin("OpenWyrle"), end("OpenWyrle", 0, "superseded"), begin("OpenWyrle"), end("OpenWyrle"),
            begin("OpenWyrle"), end("OpenWyrle", 0, "not loaded")}));
}

TEST_F(JourneysTest, ASendIsAcceptedStreamedAndRepliedOnce)
{
    visibleThread = threadA;
    Journeys::SendIntervals send = journeys.beginSend();
    journeys.endAccept(send);
    journeys.markFirstStreamEvent(send);
    journeys.markFirstStreamEvent(send);
    journeys.beginReply(send, threadA);
    journeys.beginReply(send, threadA);
    EXPECT_EQ(takeCalls(),
        (QList<Call>{begin("Send", 1), begin("Accept", 2), end("Accept", 2), event("FirstStreamEvent", 1),
            begin("Reply", 3)}));

    drawn();
    EXPECT_EQ(takeCalls(), QList<Call>{end("Send", 1)});
    journeys.closeSession(send);
    journeys.closeSession(send);
    EXPECT_EQ(takeCalls(), QList<Call>{end("Reply", 3, "session closed")});
}

TEST_F(JourneysTest, EndingASendEndsOnlyWhatIsStillOpen)
{
    Journeys::SendIntervals failed = journeys.beginSend();
    journeys.endSend(failed, QStringLiteral("start failed"));
    Journeys::SendIntervals accepted = journeys.beginSend();
    journeys.endAccept(accepted);
    journeys.endSend(accepted, QStringLiteral("ended before streamed text"));
    Journeys::SendIntervals nothing;
    journeys.markFirstStreamEvent(nothing);
    journeys.closeSession(nothing);
    journeys.beginReply(nothing, threadA);

    EXPECT_EQ(takeCalls(),
        (QList<Call>{begin("Send", 1), begin("Accept", 2), end("Accept", 2, "start failed"),
            end("Send", 1, "start failed"), begin("Send", 3), begin("Accept", 4), end("Accept", 4),
            end("Send", 3, "ended before streamed text")}));
}

TEST_F(JourneysTest, AStreamChunkEndsOnceItsClaimedConversationIsDrawn)
{
    visibleThread = threadA;
    const SignpostInterval unclaimed = journeys.beginStreamChunk();
    journeys.endStreamChunk(unclaimed, ChunkClaim{});
    const SignpostInterval refused = journeys.beginStreamChunk();
    journeys.endStreamChunkNotHandled(refused);
    EXPECT_EQ(takeCalls(),
        (QList<Call>{begin("StreamChunk", 1), end("StreamChunk", 1, "no visible text"), begin("StreamChunk", 2),
            end("StreamChunk", 2, "not handled")}));

    const SignpostInterval shown = journeys.beginStreamChunk();
    const SignpostInterval hidden = journeys.beginStreamChunk();
    ChunkClaim claim;
    {
        const ChunkClaimScope delivering(claim);
        ChunkClaimScope::current()->threadId = threadA; // what the screen code does
    }
    EXPECT_EQ(ChunkClaimScope::current(), nullptr);
    journeys.endStreamChunk(shown, claim);
    journeys.endStreamChunk(hidden, ChunkClaim{threadB});
    takeCalls();
    drawn();
    EXPECT_EQ(takeCalls(), (QList<Call>{end("StreamChunk", 3), end("StreamChunk", 4, "not on screen")}));
}

TEST_F(JourneysTest, ChunkClaimScopesNest)
{
    ChunkClaim outer, inner;
    const ChunkClaimScope outerScope(outer);
    {
        const ChunkClaimScope innerScope(inner);
        EXPECT_EQ(ChunkClaimScope::current(), &inner);
    }
    EXPECT_EQ(ChunkClaimScope::current(), &outer);
}

TEST_F(JourneysTest, RelayRunsAndFramesFromAnotherThreadEndOnTheMainThread)
{
    visibleThread = threadA;
    std::thread relay([&] {
        const SignpostInterval run = journeys.beginRelayRun();
        journeys.markRelayRunCreated();
        journeys.markRelayEventsConnected();
        journeys.markRelayFirstEvent();
        journeys.endRelayFrame(journeys.beginRelayFrame());
        journeys.endRelayRun(run);
        journeys.endStreamChunk(journeys.beginStreamChunk(), ChunkClaim{threadA});
    });
    relay.join();
    EXPECT_TRUE(runLoopUntil([&] { return signposts.calls().size() >= 9; }));
    EXPECT_EQ(takeCalls(),
        (QList<Call>{begin("RelayRun", 1), event("RelayRunCreated"), event("RelayEventsConnected"),
            event("RelayFirstEvent"), begin("RelayFrame", 2), end("RelayFrame", 2), end("RelayRun", 1),
            begin("StreamChunk", 3), end("StreamChunk", 3)}));
}

TEST(Journeys, DeferredEndsOfJourneysGoneMeanwhileAreDropped)
{
    RecordingSignposter signposts;
    RunLoopObservers runLoop;
    auto journeys = std::make_unique<Journeys>(signposts, runLoop, [] { return std::optional(threadA); });
    journeys->endStreamChunk(journeys->beginStreamChunk(), ChunkClaim{threadA});
    journeys.reset();
    runLoopPasses(2);
    EXPECT_EQ(signposts.calls(), QList<Call>{begin("StreamChunk", 1)});
}
