// The asks while the backend is away, on a fake clock, each answered as a
// client would tell the reachability.

#include "services/account/BackendRecheck.h"

#include "api/client/BackendReachability.h"
#include "platform/net/TransportError.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quorell;
using namespace std::chrono_literals;

namespace {

const net::TransportError refused(net::TransportError::Code::cannotConnectToHost, QStringLiteral("refused"));

// Joins a recheck to a fake clock and a reachability that the tests and answer() drive. Each test
// holds its recheck as a local, so it is destroyed before the clock, reachability and counters it
// works with.
class BackendRecheckTest : public ::testing::Test
{
protected:
    // One ask: the backend answers it when it is back, else it is refused.
    static QCoro::Task<void> answer(BackendRecheckTest &test)
    {
        ++test.asks;
        if (test.backendIsBack) {
            test.reachability.answered();
            co_return;
        }
        // Told before the throw, so the reachability already knows of the refusal when the recheck
        // sees its ask fail.
        test.reachability.failed(refused);
        throw refused;
    }

    std::unique_ptr<BackendRecheck> makeRecheck()
    {
        return std::make_unique<BackendRecheck>(BackendRecheck::Dependencies{.reachability = reachability,
            .clock = clock,
            .ask = [this](CancellationToken) { return answer(*this); }});
    }

    // Once the recheck waits, advances to just before the wait ends, then
    // onto it: one ask, at its time.
    void expectAskAfter(std::chrono::milliseconds wait)
    {
        const int before = asks;
        // The clock may move only once the sleep is registered; moved earlier, the wait would
        // count from the later time and the ask would seem late.
        EXPECT_TRUE(test::pumpUntil([&] { return clock.pendingSleepers() == 1; })) << "no wait for the next ask";
        // For a wait of 2s the clock stops at 1999ms, where no ask may come, then takes the last
        // 1ms, where exactly one must.
        clock.advance(wait - 1ms);
        test::pumpEvents();
        EXPECT_EQ(asks, before) << "asked before its time";
        clock.advance(1ms);
        EXPECT_TRUE(test::pumpUntil([&] { return asks == before + 1; })) << "not asked at its time";
    }

    test::FakeClock clock;
    BackendReachability reachability;
    bool backendIsBack = false;
    int asks = 0;
};

TEST_F(BackendRecheckTest, AsksAgainAtDoublingWaitsUpToTheLongestUntilTheBackendAnswers)
{
    const std::unique_ptr<BackendRecheck> recheck = makeRecheck();
    clock.advance(60s);
    test::pumpEvents();
    EXPECT_EQ(asks, 0) << "asked while the backend answers";

    reachability.failed(refused);
    // True already during the first wait, before any ask has gone out.
    EXPECT_TRUE(recheck->isAsking());
    // The waits double from 2s to 8s; the next would be 16s but is held at 10s, and the second 10s
    // shows that it stays there.
    for (const auto wait : {2s, 4s, 8s, 10s, 10s}) {
        SCOPED_TRACE(wait.count());
        expectAskAfter(wait);
    }

    backendIsBack = true;
    expectAskAfter(BackendRecheck::longestWait);
    EXPECT_TRUE(reachability.isReachable());
    EXPECT_TRUE(test::pumpUntil([&] { return !recheck->isAsking(); }));
    clock.advance(60s);
    test::pumpEvents();
    // Five refused asks and the one that was answered.
    EXPECT_EQ(asks, 6) << "asked again after the answer";
}

TEST_F(BackendRecheckTest, AnotherRequestsAnswerEndsTheAsksAndTheNextTimeAwayStartsAgainFromTheShortestWait)
{
    const std::unique_ptr<BackendRecheck> recheck = makeRecheck();
    reachability.failed(refused);
    expectAskAfter(2s);
    expectAskAfter(4s);

    reachability.answered();
    EXPECT_FALSE(recheck->isAsking());
    clock.advance(60s);
    test::pumpEvents();
    EXPECT_EQ(asks, 2) << "asked though another request found the backend";

    reachability.failed(refused);
    // Two refused asks had brought the next wait to 8s; 2s shows that the answer in between reset
    // it.
    expectAskAfter(2s);
}

TEST_F(BackendRecheckTest, AnAccountMadeWhileTheBackendIsAwayAsksAndItsEndEndsTheAsks)
{
    // Fails before the recheck exists, so the recheck has to read the state when it is made; no
    // later change would tell it.
    reachability.failed(refused);
    std::unique_ptr<BackendRecheck> recheck = makeRecheck();
    expectAskAfter(2s);

    recheck.reset();
    clock.advance(60s);
    test::pumpEvents();
    EXPECT_EQ(asks, 1) << "asked for an account that ended";
    // The sleep itself is gone too, not just the ask that would follow it.
    EXPECT_EQ(clock.pendingSleepers(), 0);
}

} // namespace
