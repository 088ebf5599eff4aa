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
    expected << test::callLines({"interrupted", "sleep 500", "interrupted", "sleep 1000", "opened", "interrupted",
                                 "sleep 2000"});
    EXPECT_EQ(fixture.calls, expected);
}

TEST_F(TurnRunnerRunTest, NotFoundBacksOffUpToFiveSeconds)
{
    events.always(fake::Reply::text("no such turn", "text/plain", 404));
    runTurn(5);
    EXPECT_EQ(afters().size(), 5);
    EXPECT_EQ(fixture.calls, test::callLines({"interrupted", "sleep 500", "interrupted", "sleep 1000", "interrupted",
                                              "sleep 2000", "interrupted", "sleep 4000", "interrupted", "sleep 5000"}));
}

TEST_F(TurnRunnerRunTest, NotFoundAndAnEmptyStreamShareTheirCount)
{
    events.once(fake::Reply::text("no such turn", "text/plain", 404)).once(fake::Reply::eventStream({}));
    runTurn(2);
    EXPECT_EQ(fixture.calls,
              test::callLines({"interrupted", "sleep 500", "opened", "interrupted", "sleep 1000"}));
}

TEST_F(TurnRunnerRunTest, FinishesAtTheSecondEndThatHeldATerminalSnapshot)
{
    fixture.threadMessages[runThreadId] = {test::agentReply(QStringLiteral("m1"), runThreadId, runTurnId,
                                                            QStringLiteral("Done."))};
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
    // The token fires while the stream is open: the transfer fails as
    // cancelled, and the run ends without a wait.
    events.always(fake::Reply::eventStream({{0ms, test::replayedEvent()}, {2000ms, test::replayedEvent()}}));
    const TurnRunner runner = fixture.runner();
    TurnRunner::RunCallbacks callbacks = fixture.callbacks();
    callbacks.onStreamOpened = [this] {
        fixture.calls << QStringLiteral("opened");
        QTimer::singleShot(10ms, [this] { source.cancel(); });
    };
    test::runTask(runner.run(runTurnId, runThreadId, std::move(callbacks), source.token()));
    EXPECT_EQ(fixture.calls, test::callLines({"opened"}));
}

TEST_F(TurnRunnerRunTest, ACancelledURLLoadEndsTheRunWithoutWaiting)
{
    TurnRunner::Dependencies dependencies = fixture.dependencies();
    dependencies.getIDToken = [](std::optional<QString>) -> QCoro::Task<std::optional<QString>> {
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

TEST_F(TurnRunnerRunTest, KeepsTryingWhileSignedOut)
{
    fixture.signedIn.reset();
    runTurn(4);
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_EQ(fixture.calls, test::callLines({"interrupted", "sleep 500", "interrupted", "sleep 1000", "interrupted",
                                              "sleep 2000", "interrupted", "sleep 4000"}));
}
