// The turn run against the fake backend: reconnects after the last applied
// fact, the waits between connections, and how the run ends.

#include "services/turnstream/TurnRunner.h"

#include "base/error/AreaError.h"
#include "tests/services/TurnRunnerFixture.h"
#include "tests/services/TurnStreamTestEvents.h"
#include "tests/support/Async.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QTimer>

#include <gtest/gtest.h>

using namespace quorell;
using namespace std::chrono_literals;

namespace {

const QString runTurnId = QStringLiteral("3f1d2c4b-5a69-4e7d-8c1b-2a3d4e5f6a7b");
const QString runThreadId = QStringLiteral("th1");

// A URL load cancelled by the platform rather than by our token.
class RunURLLoadCancelled final : public AreaError<>
{
public:
    QString typeName() const override { return QStringLiteral("URLError"); }
    QString message() const override { return QStringLiteral("cancelled"); }
    qint64 errorCode() const override { return -999; }
};

QJsonObject runDelta(const char *text)
{
    return QJsonObject{{QStringLiteral("delta"), QLatin1String(text)}};
}

class TurnRunnerRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.listen());
        fixture.apiBaseURL = backend.apiUrl().toString();
    }

    // Runs the turn to its end. With stopAtSleep, the token fires as that
    // wait (counted from 1) begins, so the run ends at its next check.
    void runTurn(int stopAtSleep = 0)
    {
        TurnRunner::Dependencies dependencies = fixture.dependencies();
        dependencies.sleeper = [this, stopAtSleep, sleeper = dependencies.sleeper](std::chrono::milliseconds delay,
                                   CancellationToken token) {
            if (++sleeps == stopAtSleep)
                source.cancel();
            return sleeper(delay, std::move(token));
        };
        const TurnRunner runner(std::move(dependencies));
        test::runTask(runner.run(runTurnId, runThreadId, fixture.callbacks(), source.token()));
    }

    // The "after" of each request, in order.
    QStringList afters() const
    {
        QStringList result;
        for (const fake::Request &request : backend.requests()) {
            EXPECT_EQ(request.path(), "/api/v1/turns/" + runTurnId.toLatin1() + "/events");
            result << QString::fromLatin1(request.query());
        }
        return result;
    }

    fake::FakeBackend backend;
    fake::Route &events = backend.on("GET", "/api/v1/turns/{turn_id}/events");
    test::TurnRunnerFixture fixture;
    CancellationSource source;
    int sleeps = 0;
};

} // namespace

TEST_F(TurnRunnerRunTest, ACancelledRunDoesNothing)
{
    source.cancel();
    runTurn();
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_TRUE(fixture.calls.isEmpty());
}

TEST_F(TurnRunnerRunTest, ReconnectsAfterTheLastAppliedFactWithGrowingWaits)
{
    QList<fake::Reply::Part> parts{{0ms, test::replayedEvent()}};
    for (int seq = 1; seq <= 7; ++seq)
        parts.append({0ms, test::factEvent(runTurnId, seq, "text", runDelta(seq == 1 ? "a" : " b"))});
    parts.append({0ms, "event: fact\ndata: {\"turn_id\""});
    qint64 sent = 0;
    for (const fake::Reply::Part &part : parts)
        sent += part.data.size();
    events.once(fake::Reply::eventStream(parts).droppingAfter(sent))
        .once(fake::Reply::text("busy", "text/plain", 503))
        .once(fake::Reply::eventStream({{0ms, "event: fa"}}).droppingAfter(9));

    runTurn(3);
    EXPECT_EQ(afters(), QStringList({QStringLiteral("after=0"), QStringLiteral("after=7"), QStringLiteral("after=7")}));
    const QString owner = QStringLiteral("owner ") + runTurnId;
    QStringList expected{QStringLiteral("opened"), owner, QStringLiteral("reset"), QStringLiteral("answer a")};
    for (int seq = 2; seq <= 7; ++seq)
        expected << QStringLiteral("answer  b");
    // The facts reset the back-off; three failures in a row then double it.
    expected << test::callLines(
        {"interrupted", "sleep 500", "interrupted", "sleep 1000", "opened", "interrupted", "sleep 2000"});
    EXPECT_EQ(fixture.calls, expected);
}

TEST_F(TurnRunnerRunTest, NotFoundBacksOffUpToFiveSeconds)
{
    events.always(fake::Reply::text("no such turn", "text/plain", 404));
    runTurn(5);
    EXPECT_EQ(afters().size(), 5);
    EXPECT_EQ(fixture.calls,
        test::callLines({"interrupted", "sleep 500", "interrupted", "sleep 1000", "interrupted", "sleep 2000",
            "interrupted", "sleep 4000", "interrupted", "sleep 5000"}));
}

TEST_F(TurnRunnerRunTest, NotFoundAndAnEmptyStreamShareTheirCount)
{
    events.once(fake::Reply::text("no such turn", "text/plain", 404)).once(fake::Reply::eventStream({}));
    runTurn(2);
    EXPECT_EQ(fixture.calls, test::callLines({"interrupted", "sleep 500", "opened", "interrupted", "sleep 1000"}));
}

TEST_F(TurnRunnerRunTest, FinishesAtTheSecondEndThatHeldATerminalSnapshot)
{
    fixture.threadMessages[runThreadId] = {
        test::agentReply(QStringLiteral("m1"), runThreadId, runTurnId, QStringLiteral("Done."))};
    events.always(fake::Reply::eventStream(
        {{0ms, test::catchUpEvent(runTurnId, runThreadId, "completed", QStringLiteral("Done."), 4)}}));
    runTurn();
    EXPECT_EQ(afters().size(), 2);
    // The first end waits a fixed half second and is no interruption.
    ASSERT_GE(fixture.calls.size(), 3);
    EXPECT_EQ(fixture.calls.mid(0, 3), test::callLines({"opened", "sleep 500", "opened"}));
    EXPECT_FALSE(fixture.calls.contains(QStringLiteral("interrupted")));
    EXPECT_EQ(fixture.calls.filter(QStringLiteral("finished")), test::callLines({"finished m1 completed"}));
    EXPECT_EQ(fixture.calls.last(), QStringLiteral("finished m1 completed"));
}

TEST_F(TurnRunnerRunTest, ACancelledTransferEndsTheRunWithoutWaiting)
{
    // The token fires while the stream is open (its second event is an hour
    // away): the transfer fails as cancelled, and the run ends without a wait.
    events.always(fake::Reply::eventStream({{0ms, test::replayedEvent()}, {1h, test::replayedEvent()}}));
    const TurnRunner runner = fixture.runner();
    TurnRunner::RunCallbacks callbacks = fixture.callbacks();
    callbacks.onStreamOpened = [this] {
        fixture.calls << QStringLiteral("opened");
        QTimer::singleShot(0, [this] { source.cancel(); });
    };
    test::runTask(runner.run(runTurnId, runThreadId, std::move(callbacks), source.token()));
    EXPECT_EQ(fixture.calls, test::callLines({"opened"}));
}

TEST_F(TurnRunnerRunTest, ACancelledURLLoadEndsTheRunWithoutWaiting)
{
    TurnRunner::Dependencies dependencies = fixture.dependencies();
    dependencies.getIDToken = [](QString) -> QCoro::Task<std::optional<QString>> {
        throw RunURLLoadCancelled();
        co_return std::nullopt;
    };
    const TurnRunner runner(std::move(dependencies));
    test::runTask(runner.run(runTurnId, runThreadId, fixture.callbacks(), source.token()));
    EXPECT_TRUE(fixture.calls.isEmpty());
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(TurnRunnerRunTest, EndsWhenNoAddressCanBeFormed)
{
    fixture.apiBaseURL = QStringLiteral("not a url:");
    runTurn();
    EXPECT_EQ(fixture.calls, test::callLines({"interrupted"}));
}

TEST_F(TurnRunnerRunTest, KeepsTryingWhileNoTokenCanBeHad)
{
    fixture.idToken.reset();
    runTurn(4);
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_EQ(fixture.calls,
        test::callLines({"interrupted", "sleep 500", "interrupted", "sleep 1000", "interrupted", "sleep 2000",
            "interrupted", "sleep 4000"}));
}

// An event the stream cannot frame (over 8 MiB, or not UTF-8) comes again on
// every reconnect from the same place: after three connections in a row fail
// there, the run stops reading the stream and follows the turn's state.
TEST_F(TurnRunnerRunTest, AnEventThatCannotBeFramedHandsTheTurnToItsState)
{
    const QByteArray oversized = "event: fact\ndata: " + QByteArray(8 * 1024 * 1024, 'x') + "\n\n";
    const QByteArray notUtf8 = "event: fact\ndata: {\"turn_id\":\"\xff\"}\n\n";
    for (const QByteArray &bad : {oversized, notUtf8}) {
        SCOPED_TRACE(bad.size());
        backend.clearRequests();
        fixture.calls.clear();
        sleeps = 0;
        fixture.threadMessages[runThreadId] = {
            test::agentReply(QStringLiteral("m1"), runThreadId, runTurnId, QStringLiteral("Done."))};
        events.always(fake::Reply::eventStream(
            {{0ms, test::replayedEvent()}, {0ms, test::factEvent(runTurnId, 1, "text", runDelta("a"))}, {0ms, bad}}));
        int loads = 0;
        fixture.turnState = [&loads](const QString &turnId) {
            TurnStateSnapshot state = test::TurnRunnerFixture::snapshot(++loads == 1 ? "running" : "completed");
            state.turnId = turnId;
            state.threadId = runThreadId;
            state.state.answer = loads == 1 ? QStringLiteral("a and") : QStringLiteral("a and more");
            return state;
        };

        // Before the mend the run reconnected for as long as it was watched.
        runTurn(8);
        EXPECT_EQ(afters(),
            QStringList({QStringLiteral("after=0"), QStringLiteral("after=1"), QStringLiteral("after=1")}));
        const QString loadState = QStringLiteral("load state ") + runTurnId;
        EXPECT_EQ(fixture.calls.count(loadState), 2);
        EXPECT_EQ(fixture.calls.last(), QStringLiteral("finished m1 completed"));
        // The state now tells the answer, in place of the facts that no longer come.
        const qsizetype firstLoad = fixture.calls.indexOf(loadState);
        ASSERT_GE(firstLoad, 0);
        EXPECT_EQ(fixture.calls.mid(firstLoad),
            QStringList({loadState, QStringLiteral("reset"), QStringLiteral("answer a and"), QStringLiteral("tasks 0"),
                QStringLiteral("sleep 500"), loadState, QStringLiteral("answer  more"),
                QStringLiteral("final completed"), QStringLiteral("load messages th1 5"),
                QStringLiteral("finished m1 completed")}));
    }
}

TEST_F(TurnRunnerRunTest, FramingFailuresAtPlacesTheStreamMovesPastKeepItStreaming)
{
    // Each connection applies one more fact before its bad event.
    for (int seq = 1; seq <= 4; ++seq) {
        QList<fake::Reply::Part> parts{{0ms, test::replayedEvent()}};
        for (int applied = 1; applied <= seq; ++applied)
            parts.append({0ms, test::factEvent(runTurnId, applied, "text", runDelta("a"))});
        parts.append({0ms, "event: fact\ndata: \xff\n\n"});
        events.once(fake::Reply::eventStream(parts));
    }
    runTurn(4);
    EXPECT_EQ(afters(),
        QStringList({QStringLiteral("after=0"), QStringLiteral("after=1"), QStringLiteral("after=2"),
            QStringLiteral("after=3")}));
    EXPECT_FALSE(fixture.calls.contains(QStringLiteral("load state ") + runTurnId));
}
