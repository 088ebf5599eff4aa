/*
 * Checks that callers asking for the same thing while a request is under way share that one run,
 * and that the next call after its end starts a new one. FakeRequest stands in for the backend:
 * the flight calls its starter, the test answers through its completion, and collect() records
 * what each caller got. Cancelling a caller ends only that caller's wait, whereas destroying a
 * keyed table cancels the requests themselves. Cancelled callers resume through the event loop, so
 * those tests pump events before checking them.
 */
#include "base/async/SingleFlight.h"

#include "tests/support/Async.h"
#include "tests/support/TaskOutcome.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// A backend request the test answers by hand.
struct FakeRequest
{
    int starts = 0;
    // Lets a test see whether a cancellation reached the request itself or only one of its
    // callers.
    CancellationToken lastToken;
    SharedCompletion<QString> answer;

    QCoro::Task<QString> fetch(CancellationToken token)
    {
        // Counted before the first suspension, so the number is right as soon as the starter has
        // been called.
        ++starts;
        lastToken = token;
        co_return co_await answer.wait(token);
    }
    auto starter()
    {
        // The lambda keeps a bare pointer to this request, which therefore has to outlive every
        // run started from it.
        return [this](CancellationToken token) { return fetch(token); };
    }
};

using FlightOutcome = TaskOutcome<QString>;

} // namespace

TEST(SingleFlight, ThreeCallersShareOneRunAndTheNextCallStartsAnew)
{
    SingleFlight<QString> flight;
    FakeRequest request;
    FlightOutcome outcomes[3];
    for (auto &out : outcomes)
        collect(flight.run(request.starter()), out);
    EXPECT_EQ(request.starts, 1);
    EXPECT_TRUE(flight.isRunning());

    request.answer.finish(QStringLiteral("threads"));
    for (const auto &out : outcomes)
        EXPECT_EQ(out.value, QStringLiteral("threads"));
    // The run is over as soon as its answer is delivered, with no event processed in between, so
    // the next call cannot join a finished run.
    EXPECT_FALSE(flight.isRunning());

    FakeRequest next;
    FlightOutcome again;
    collect(flight.run(next.starter()), again);
    EXPECT_EQ(next.starts, 1);
    next.answer.finish(QStringLiteral("fresh"));
    EXPECT_EQ(again.value, QStringLiteral("fresh"));
}

TEST(SingleFlight, ACancelledCallerLeavesAtOnceWhileTheRequestGoesOnForTheOthers)
{
    SingleFlight<QString> flight;
    FakeRequest request;
    CancellationSource second;
    FlightOutcome first, leaving, third;
    collect(flight.run(request.starter()), first);
    collect(flight.run(request.starter(), second.token()), leaving);
    collect(flight.run(request.starter()), third);

    second.cancel();
    pumpEvents();
    EXPECT_EQ(leaving.errorType, QStringLiteral("CancellationError"));
    EXPECT_FALSE(first.done);
    // The request has a token of its own: cancelling the second caller's token must not show up
    // here.
    EXPECT_FALSE(request.lastToken.isCancelled());

    request.answer.finish(QStringLiteral("threads"));
    EXPECT_EQ(first.value, QStringLiteral("threads"));
    EXPECT_EQ(third.value, QStringLiteral("threads"));
    EXPECT_FALSE(leaving.value.has_value());
}

TEST(SingleFlight, TheRequestGoesOnWhenEveryCallerLeft)
{
    SingleFlight<QString> flight;
    FakeRequest request;
    CancellationSource caller;
    FlightOutcome out;
    collect(flight.run(request.starter(), caller.token()), out);
    caller.cancel();
    pumpEvents();
    EXPECT_TRUE(out.done);
    // Having no callers left does not end the run, so the joiner below attaches to it and the
    // start count stays at 1.
    EXPECT_TRUE(flight.isRunning());
    EXPECT_FALSE(request.lastToken.isCancelled());

    FlightOutcome joiner;
    collect(flight.run(request.starter()), joiner);
    EXPECT_EQ(request.starts, 1);
    request.answer.finish(QStringLiteral("threads"));
    EXPECT_EQ(joiner.value, QStringLiteral("threads"));
}

TEST(SingleFlight, AFailureReachesEveryCallerAsTheSameError)
{
    SingleFlight<QString> flight;
    FakeRequest request;
    FlightOutcome first, second;
    collect(flight.run(request.starter()), first);
    collect(flight.run(request.starter()), second);
    request.answer.fail(std::make_exception_ptr(SampleError()));

    EXPECT_EQ(first.errorType, QStringLiteral("SampleError"));
    // Equal addresses show that the callers share one exception object and do not each get a copy.
    EXPECT_EQ(first.errorObject, second.errorObject);
    EXPECT_FALSE(flight.isRunning());
}

TEST(SingleFlight, ARequestThatNeverSuspendsCompletesInsideTheCall)
{
    SingleFlight<int> flight;
    int starts = 0;
    // With no suspension, each run is over before run() returns. The second call therefore finds
    // nothing to join and starts again, giving two starts.
    const auto starter = [&starts](CancellationToken) -> QCoro::Task<int> {
        ++starts;
        co_return 7;
    };
    EXPECT_EQ(runTask(flight.run(starter)), 7);
    EXPECT_EQ(runTask(flight.run(starter)), 7);
    EXPECT_EQ(starts, 2);
    EXPECT_FALSE(flight.isRunning());
}

TEST(SingleFlight, AStarterThatThrowsBeforeItsFirstAwaitFailsItsCallers)
{
    SingleFlight<int> flight;
    // Without a co_await or co_return this lambda is an ordinary function, so the exception leaves
    // the call itself and no task ever exists. The flight must still pass it to the caller and
    // stop counting as running.
    const auto starter = [](CancellationToken) -> QCoro::Task<int> { throw SampleError(); };
    EXPECT_THROW(runTask(flight.run(starter)), SampleError);
    EXPECT_FALSE(flight.isRunning());
}

TEST(SingleFlight, AFreshCallWaitsOutTheRunInFlightAndSharesTheNextOne)
{
    KeyedSingleFlight<QString, QString> flights;
    const QString key = QStringLiteral("a");
    FakeRequest before, after;
    FlightOutcome early, fresh, joiner;
    collect(flights.run(key, before.starter()), early);
    // A fresh caller may not share a run that began before its call, so it waits for that run to
    // end before its own starter is used.
    collect(flights.runAfresh(key, after.starter()), fresh);
    EXPECT_EQ(after.starts, 0) << "one run per key at a time";

    // The old run's failure goes to its own caller only. The fresh caller ignores it, and the
    // second run starts inside this very call.
    before.answer.fail(std::make_exception_ptr(SampleError()));
    EXPECT_EQ(early.errorType, QStringLiteral("SampleError"));
    EXPECT_FALSE(fresh.done) << "answered by the run that began before it";
    EXPECT_EQ(after.starts, 1);
    // Offers the first request's starter on purpose. Its start count stays at 1 below, which
    // proves that this caller joined the second run.
    collect(flights.run(key, before.starter()), joiner);

    after.answer.finish(QStringLiteral("now"));
    EXPECT_EQ(fresh.value, QStringLiteral("now"));
    EXPECT_EQ(joiner.value, QStringLiteral("now"));
    EXPECT_EQ(before.starts, 1);
}

TEST(SingleFlight, AFreshCallerWaitingOutAnEarlierRunEndsWithTheTable)
{
    auto flights = std::make_unique<KeyedSingleFlight<QString, QString>>();
    FakeRequest before, after;
    FlightOutcome early, fresh;
    collect(flights->run(QStringLiteral("a"), before.starter()), early);
    collect(flights->runAfresh(QStringLiteral("a"), after.starter()), fresh);
    // The fresh caller is still waiting for the earlier run here. Destroying the table must end
    // that wait too, without starting the second request.
    flights.reset();
    ASSERT_TRUE(pumpUntil([&] { return early.done && fresh.done; }));
    EXPECT_EQ(fresh.errorType, QStringLiteral("CancellationError"));
    EXPECT_EQ(after.starts, 0);
}

TEST(SingleFlight, KeysFlyApartAndDestroyingTheTableCancelsTheirRequests)
{
    auto flights = std::make_unique<KeyedSingleFlight<QString, QString>>();
    FakeRequest threadA, threadB;
    FlightOutcome a1, a2, b;
    collect(flights->run(QStringLiteral("a"), threadA.starter()), a1);
    // This starter is offered under a key that is already running, so it goes unused. The single
    // start of threadB counted below comes from the call for key "b".
    collect(flights->run(QStringLiteral("a"), threadB.starter()), a2);
    collect(flights->run(QStringLiteral("b"), threadB.starter()), b);
    EXPECT_EQ(threadA.starts, 1);
    EXPECT_EQ(threadB.starts, 1);

    threadB.answer.finish(QStringLiteral("B"));
    EXPECT_EQ(b.value, QStringLiteral("B"));
    EXPECT_FALSE(flights->isRunning(QStringLiteral("b")));
    EXPECT_TRUE(flights->isRunning(QStringLiteral("a")));

    // The request's token is cancelled before reset() returns, but the callers see their error
    // only once events are pumped.
    flights.reset();
    EXPECT_TRUE(threadA.lastToken.isCancelled());
    pumpEvents();
    EXPECT_EQ(a1.errorType, QStringLiteral("CancellationError"));
    EXPECT_EQ(a2.errorType, QStringLiteral("CancellationError"));
}
