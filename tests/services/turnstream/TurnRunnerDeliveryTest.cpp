// Handing a batch of framed events to the handler, each under a fresh chunk
// claim, and ending each event's "StreamChunk" interval once.

#include "services/turnstream/TurnRunner.h"

#include "base/async/EventLoop.h"
#include "services/journeys/ChunkClaim.h"
#include "services/turnstream/SSEEventBuffer.h"
#include "tests/services/TurnRunnerFixture.h"
#include "tests/support/Async.h"
#include "tests/support/RunLoopPasses.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quorell;

namespace {

using DeliverySignpost = test::RecordingSignposter::Kind;

// Batches of events with open "StreamChunk" intervals go through TurnRunner::deliverBatch, and the
// tests check which events reached the handler and how each interval ended. arrivedBatch opens the
// intervals, a lambda in each test plays the handler, and chunkEnds reads the ends back from the
// fixture's recording signposter. The numbers in those ends match batch positions only if nothing
// else was begun since the recorder was cleared. Ends of claimed events wait for a later loop
// pass, so drawn has to run before they are read.
class TurnRunnerDeliveryTest : public ::testing::Test
{
protected:
    test::TurnRunnerFixture fixture;
    QStringList handled;

    QList<ArrivedEvent> arrivedBatch(const QStringList &texts)
    {
        QList<ArrivedEvent> batch;
        for (const QString &text : texts) {
            ArrivedEvent event;
            event.bytes = text.toUtf8();
            event.size = event.bytes.size();
            // Intervals begin in batch order, so the first event's end reads "1 ...", the second's
            // "2 ...".
            event.arrival = fixture.journeys.beginStreamChunk();
            batch.append(event);
        }
        return batch;
    }

    // "<n> <message>" for each "StreamChunk" end, in order, where n counts
    // the intervals begun since the recorder was cleared; an empty message
    // reads "shown".
    QStringList chunkEnds() const
    {
        QStringList ends;
        // Ids in the order they began. An end whose begin is not in the list would be numbered 0,
        // as indexOf gives -1.
        QList<quint64> begun;
        for (const auto &call : fixture.signposter.calls()) {
            if (call.name != QStringLiteral("StreamChunk"))
                continue;
            if (call.kind == DeliverySignpost::begin)
                begun << call.id;
            else if (call.kind == DeliverySignpost::end)
                ends << QStringLiteral("%1 %2")
                            .arg(begun.indexOf(call.id) + 1)
                            .arg(call.message.isEmpty() ? QStringLiteral("shown") : call.message);
        }
        return ends;
    }

    // Runs the loop until the ends deferred to the next drawn frame have run.
    void drawn()
    {
        bool done = false;
        // Call this after the delivery, so that the flag is queued behind the ends it has
        // deferred. The lambda refers to a local, which is why the loop runs until the flag is
        // set.
        fixture.journeys.afterNextRunLoopPass([&] { done = true; });
        test::runLoopUntil([&] { return done; });
    }
};

} // namespace

TEST_F(TurnRunnerDeliveryTest, AnEmptyBatchCallsNothing)
{
    bool called = false;
    const TurnRunner::EventHandler handler = [&](QByteArrayView) -> QCoro::Task<bool> {
        called = true;
        // Returning true would also change the result below, so a stray call would show twice.
        co_return true;
    };
    EXPECT_FALSE(test::runTask(TurnRunner::deliverBatch({}, handler, fixture.journeys, {})));
    EXPECT_FALSE(called);
    EXPECT_TRUE(fixture.signposter.calls().isEmpty());
}

TEST_F(TurnRunnerDeliveryTest, EventsAfterAStopAFailureOrACancelAreNotHandled)
{
    // What the handler does with an event: stop returns true, fail throws, cancel cancels the
    // token but returns false, and go returns false.
    enum class Outcome { stop, fail, cancel, go };
    struct Case
    {
        const char *name;
        Outcome onA, onB;
        QStringList handled;
        QStringList ends;
        bool result;
        bool throws;
    };
    // "c" has no outcome of its own because it would simply go. A stop and a cancel both give
    // true, so the result alone does not tell them apart. In the throwing row the result is not
    // checked.
    const QList<Case> cases{
        {"all delivered", Outcome::go, Outcome::go, test::callLines({"a", "b", "c"}),
            test::callLines({"1 no visible text", "2 no visible text", "3 no visible text"}), false, false},
        {"stop on the second", Outcome::go, Outcome::stop, test::callLines({"a", "b"}),
            test::callLines({"1 no visible text", "2 no visible text", "3 not handled"}), true, false},
        {"throw on the first", Outcome::fail, Outcome::go, test::callLines({"a"}),
            test::callLines({"1 no visible text", "2 not handled", "3 not handled"}), false, true},
        // The call that saw the cancel completes; the rest wait no more.
        {"cancelled while the first is handled", Outcome::cancel, Outcome::go, test::callLines({"a"}),
            test::callLines({"1 no visible text", "2 not handled", "3 not handled"}), true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder outlives a case; without this the second case would also list the ends of
        // the first and number its own from 4.
        fixture.signposter.clear();
        handled.clear();
        CancellationSource source;
        const TurnRunner::EventHandler handler = [&](QByteArrayView text) -> QCoro::Task<bool> {
            const Outcome outcome = text == "a" ? c.onA : text == "b" ? c.onB : Outcome::go;
            if (outcome == Outcome::cancel)
                source.cancel();
            // The wait comes after the cancel and before the text is recorded, so "a" in the
            // handled list proves that the running call was not abandoned.
            co_await nextEventLoopTurn();
            handled << QString::fromUtf8(text);
            if (outcome == Outcome::fail)
                throw std::runtime_error("handler failed");
            co_return outcome == Outcome::stop;
        };
        const QList<ArrivedEvent> batch = arrivedBatch({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        if (c.throws) {
            // The handler's own exception has to come out, and the ends below show that the
            // remaining intervals are closed all the same.
            EXPECT_THROW(test::runTask(TurnRunner::deliverBatch(batch, handler, fixture.journeys, source.token())),
                std::runtime_error);
        } else {
            EXPECT_EQ(test::runTask(TurnRunner::deliverBatch(batch, handler, fixture.journeys, source.token())),
                c.result);
        }
        EXPECT_EQ(handled, c.handled);
        // Events that reached the handler end with "no visible text", even the one that threw.
        // Three entries for three events also show that no interval ends twice or stays open.
        EXPECT_EQ(chunkEnds(), c.ends);
    }
}

TEST_F(TurnRunnerDeliveryTest, AlreadyCancelledDeliversNothing)
{
    CancellationSource source;
    source.cancel();
    const TurnRunner::EventHandler handler = [&](QByteArrayView text) -> QCoro::Task<bool> {
        handled << QString::fromUtf8(text);
        co_return false;
    };
    // The handler would return false, so the true here comes from the cancel alone. Both intervals
    // still have to end.
    EXPECT_TRUE(test::runTask(TurnRunner::deliverBatch(arrivedBatch({QStringLiteral("a"), QStringLiteral("b")}),
        handler, fixture.journeys, source.token())));
    EXPECT_TRUE(handled.isEmpty());
    EXPECT_EQ(chunkEnds(), QStringList({QStringLiteral("1 not handled"), QStringLiteral("2 not handled")}));
}

TEST_F(TurnRunnerDeliveryTest, EachEventHasAFreshClaimThatEndsItsIntervalOnceDrawn)
{
    // "a" shows text at once, "b" after a wait (taking the claim first), "c"
    // shows nothing and must not see the claims of the others.
    QStringList seen;
    const TurnRunner::EventHandler handler = [&](QByteArrayView text) -> QCoro::Task<bool> {
        ChunkClaim *const claim = ChunkClaimScope::current();
        // A claim shared between events would read "off-screen" here for "b" or "c", left by the
        // event before.
        seen << (!claim ? QStringLiteral("none") : claim->threadId.value_or(QStringLiteral("fresh")));
        if (claim && text == "a")
            claim->threadId = QStringLiteral("off-screen");
        co_await nextEventLoopTurn();
        // The claim pointer taken before the wait is used after it, so the claim has to stay alive
        // until the handler has finished.
        if (text == "b" && claim)
            claim->threadId = QStringLiteral("off-screen");
        co_return false;
    };
    EXPECT_FALSE(test::runTask(TurnRunner::deliverBatch(
        arrivedBatch({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}), handler, fixture.journeys, {})));
    EXPECT_EQ(seen, QStringList({QStringLiteral("fresh"), QStringLiteral("fresh"), QStringLiteral("fresh")}));
    EXPECT_EQ(ChunkClaimScope::current(), nullptr) << "the claim is bound only for the call";
    // "a" and "b" put a thread in their claims, so their ends are deferred; reading before this
    // could miss them.
    drawn();
    QStringList ends = chunkEnds();
    // The end of "c" is not deferred with the others, so the order of the ends is not what is
    // checked.
    ends.sort();
    EXPECT_EQ(ends, test::callLines({"1 not on screen", "2 not on screen", "3 no visible text"}));
}
