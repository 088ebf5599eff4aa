/*
 * Tests how presence reports are thinned out before they are sent. A submitted report passes
 * through the coordinator's drain, which sends one report at a time, keeps only the newest one
 * waiting, skips a repeat of the last success for 15 seconds and asks a gate before a foreground
 * report. The fixture's send function notes the report in sent and then suspends until the test
 * answers it by index, so a test decides when a send ends and how. Time comes from a fake clock
 * that moves only when a test moves it.
 */
#include "services/notifications/PresenceReportCoordinator.h"

#include "tests/services/HeldReplies.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TaskOutcome.h"

#include <gtest/gtest.h>

#include <deque>

using namespace quorell;
using namespace quorell::test;
using namespace std::chrono_literals;

namespace {

// Account, device and platform are fixed, so two calls with the same arguments give identical
// reports. The tests of the repeat interval depend on that.
PresenceReportState presenceInThread(std::optional<QString> threadId, bool foreground = true)
{
    return PresenceReportState{.identityUserId = QStringLiteral("uid-1"),
        .deviceId = QStringLiteral("studio"),
        .platform = QStringLiteral("macos"),
        .foreground = foreground,
        .visibleThreadId = std::move(threadId)};
}

// A coordinator whose sends wait for the test to answer them, one by one.
class PresenceReportCoordinatorTest : public ::testing::Test
{
protected:
    ~PresenceReportCoordinatorTest() override
    {
        // Sends still held end now, so no drain outlives the test.
        coordinator.reset();
        // The ended coroutines finish here, while sent, replies and the clock still exist. Members
        // are destroyed only after this destructor body.
        pumpEvents();
    }

    // Submits, lets the drain start, and keeps how the submit ended.
    TaskOutcome<void> &submit(const PresenceReportState &state, bool force = false)
    {
        // The returned reference must survive later submits, and it does because outcomes is a
        // deque: adding at its end does not move the existing elements, as a vector might.
        TaskOutcome<void> &out = outcomes.emplace_back();
        collect(coordinator->submit(state, force), out);
        pumpEvents();
        return out;
    }

    // Answers the send at index with success or failure.
    void answer(qsizetype index, bool succeeds = true)
    {
        // The index counts the sends of the whole test, across coordinators, since replies is not
        // reset. The value true only satisfies the reply type, as the send function ignores it.
        if (succeeds)
            replies.succeed(index, true);
        else
            replies.fail(index);
    }

    void advance(std::chrono::milliseconds step)
    {
        // Pumping after the step lets work that became due on the fake clock run before the test
        // looks.
        clock.advance(step);
        pumpEvents();
    }

    // gated: foreground reports ask the test's gate.
    std::unique_ptr<PresenceReportCoordinator> makeCoordinator(bool gated)
    {
        PresenceReportCoordinator::Dependencies dependencies{
            .repeatInterval = 15s,
            .clock = clock,
            .send = [this](PresenceReportState state) -> QCoro::Task<void> {
                // Noted before the wait, so sent counts the sends that were started, answered or
                // not.
                sent.append(state);
                co_await replies.next();
            },
        };
        // Without a gate mayDispatch stays unset, which leaves the tests of the repeat interval
        // independent of it.
        if (gated)
            dependencies.mayDispatch = [this](const PresenceReportState &state) {
                // Records the question even when the answer is no, so a test can tell a report
                // that was refused from one that was not asked about.
                asked.append(state);
                return gateOpen;
            };
        return std::make_unique<PresenceReportCoordinator>(std::move(dependencies));
    }

    FakeClock clock;
    HeldReplies<bool> replies;
    QList<PresenceReportState> sent;
    QList<PresenceReportState> asked;
    bool gateOpen = true;
    std::deque<TaskOutcome<void>> outcomes;
    // Declared last, because makeCoordinator hands out the clock and captures this fixture, whose
    // other members must already exist. It is also destroyed before them.
    std::unique_ptr<PresenceReportCoordinator> coordinator = makeCoordinator(true);
};

} // namespace

TEST_F(PresenceReportCoordinatorTest, OnlyTheNewestWaitingReportFollowsTheOneOnItsWay)
{
    TaskOutcome<void> &first = submit(presenceInThread(QStringLiteral("t0")));
    ASSERT_EQ(sent.size(), 1);
    // t1 to t9 arrive while t0 is unanswered. Each replaces the one that was waiting, so one slot
    // is enough and only t9 is left.
    for (int i = 1; i < 10; ++i)
        submit(presenceInThread(QStringLiteral("t%1").arg(i)));
    EXPECT_EQ(sent.size(), 1) << "one report on its way at a time";

    answer(0);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1].visibleThreadId, QStringLiteral("t9")) << "the replaced reports are never sent";
    EXPECT_FALSE(first.done) << "every caller waits until the coordinator is idle";
    EXPECT_FALSE(outcomes.back().done);

    // This ends the last send and with it the drain, so all ten callers finish together and
    // without an error, also the eight whose reports were replaced.
    answer(1);
    for (const TaskOutcome<void> &out : outcomes) {
        EXPECT_TRUE(out.done);
        EXPECT_TRUE(out.errorType.isEmpty());
    }
    EXPECT_EQ(sent.size(), 2);
    EXPECT_TRUE(coordinator->isIdle());

    // A report after an idle spell starts a new drain.
    submit(presenceInThread(QStringLiteral("t10")));
    EXPECT_EQ(sent.size(), 3);
    answer(2);
    EXPECT_TRUE(outcomes.back().done);
}

TEST_F(PresenceReportCoordinatorTest, AnIdenticalReportWaitsForTheRepeatIntervalOfTheLastSuccess)
{
    const PresenceReportState shown = presenceInThread(QStringLiteral("t1"));
    // The two cases around the limit fix it exactly: at 14,999 ms the repeat is skipped, at 15,000
    // ms it goes out. A failed send starts no interval, so its repeat goes out with no time
    // passed, and a changed field or force goes out after 1 s.
    const struct
    {
        const char *name;
        bool firstSucceeds;
        std::chrono::milliseconds later;
        PresenceReportState second;
        bool force;
        bool sentAgain;
    } cases[] = {
        {"identical, 5 s later", true, 5s, shown, false, false},
        {"identical, just short of 15 s", true, 15s - 1ms, shown, false, false},
        {"identical, 15 s later", true, 15s, shown, false, true},
        {"identical after a failed send", false, 0ms, shown, false, true},
        {"no thread where there was one", true, 1s, presenceInThread(std::nullopt), false, true},
        {"another account", true, 1s,
            PresenceReportState{.identityUserId = QStringLiteral("uid-2"),
                .deviceId = shown.deviceId,
                .platform = shown.platform,
                .foreground = true,
                .visibleThreadId = shown.visibleThreadId},
            false, true},
        {"identical but forced", true, 1s, shown, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new coordinator per case forgets the last success, which would otherwise suppress the
        // first send of the next case.
        coordinator.reset();
        sent.clear();
        coordinator = makeCoordinator(false);
        // Replies keep counting from case to case while sent is cleared, so the index of this
        // case's first reply has to be read before submitting.
        const qsizetype firstReply = replies.count();
        submit(shown);
        answer(firstReply, c.firstSucceeds);
        advance(c.later);

        TaskOutcome<void> &second = submit(c.second, c.force);
        ASSERT_EQ(sent.size(), c.sentAgain ? 2 : 1);
        // A suppressed report has no reply to answer. Its caller must be done without one.
        if (c.sentAgain)
            answer(firstReply + 1);
        EXPECT_TRUE(second.done) << "the caller returns once the drain is over";
        EXPECT_TRUE(coordinator->isIdle());
    }
}

TEST_F(PresenceReportCoordinatorTest, TheRepeatIntervalIsNotFooledByAWallClockSetBack)
{
    const PresenceReportState shown = presenceInThread(QStringLiteral("t1"));
    submit(shown);
    answer(0);

    // The user sets the system clock back an hour.
    clock.setNow(clock.now().addSecs(-3600));
    advance(5s);
    submit(shown);
    EXPECT_EQ(sent.size(), 1) << "still within 15 s of the success";

    // 5 s and 10 s make the full 15 s since the success, so the repeat is due.
    advance(10s);
    submit(shown);
    ASSERT_EQ(sent.size(), 2) << "15 s have passed, whatever the wall clock says";
    answer(1);
    EXPECT_TRUE(coordinator->isIdle());
}

TEST_F(PresenceReportCoordinatorTest, TheGateIsAskedForForegroundReportsWhenTheirTurnComes)
{
    // Held back while the gate is shut, forced or not.
    gateOpen = false;
    // A report the gate refuses is dropped and its caller ends normally, without a send and
    // without waiting for the gate to open.
    EXPECT_TRUE(submit(presenceInThread(QStringLiteral("t1"))).done);
    EXPECT_TRUE(submit(presenceInThread(QStringLiteral("t1")), true).done);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(asked.size(), 2);

    // A background report never asks.
    submit(presenceInThread(std::nullopt, false));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(asked.size(), 2);

    // A report that waits is judged when it is taken, not when it came.
    gateOpen = true;
    // The background report sent above is still unanswered, so this one has to wait behind it, and
    // the gate is not asked yet.
    TaskOutcome<void> &waiting = submit(presenceInThread(QStringLiteral("t2")));
    gateOpen = false;
    // The answer frees the drain, which takes the waiting report and asks about it only now. That
    // is the third question, and the gate is shut.
    answer(0);
    EXPECT_EQ(sent.size(), 1) << "the gate shut while it waited";
    EXPECT_EQ(asked.size(), 3);
    EXPECT_TRUE(waiting.done);
}

TEST_F(PresenceReportCoordinatorTest, ADestroyedCoordinatorEndsItsWaitingCallers)
{
    TaskOutcome<void> &out = submit(presenceInThread(QStringLiteral("t1")));
    ASSERT_EQ(sent.size(), 1);
    coordinator.reset();
    // The reply comes after the coordinator is gone. The caller must report the cancellation and
    // not a success.
    answer(0);
    EXPECT_TRUE(out.done);
    EXPECT_EQ(out.errorType, QStringLiteral("CancellationError"));
}
