/*
 * Checks how a phase is flashed: it is written through a binding, stays for two seconds on a fake
 * clock, and gives way to idle only if it is still the one shown. The fixture owns the phase and
 * the clock, and each step of time must be followed by pumping events so that the sleeping
 * coroutine can go on.
 */
#include "viewmodels/common/ActionPhase.h"

#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using namespace std::chrono_literals;

class ActionPhaseTest : public ::testing::Test
{
protected:
    // Reads and writes the fixture's phase directly, so a test can change it behind the back of a
    // running flash.
    Binding<ActionPhase> binding()
    {
        return {[this] { return phase; }, [this](const ActionPhase &next) { phase = next; }};
    }

    void advance(std::chrono::milliseconds step)
    {
        clock.advance(step);
        test::pumpEvents();
    }

    test::FakeClock clock;
    // Starts as working, as it would be when an action has just ended.
    ActionPhase phase = ActionPhase::working;
};

TEST_F(ActionPhaseTest, AFlashShowsThePhaseForTwoSecondsThenReturnsToIdle)
{
    QCoro::Task<void> flash = flashActionPhase(binding(), ActionPhase::succeeded, clock);
    EXPECT_EQ(phase, ActionPhase::succeeded);
    // One millisecond short of the limit, so the next step hits the two seconds exactly.
    advance(1999ms);
    EXPECT_EQ(phase, ActionPhase::succeeded);
    advance(1ms);
    EXPECT_EQ(phase, ActionPhase::idle);
    EXPECT_TRUE(flash.isReady());
}

TEST_F(ActionPhaseTest, ANewActionStartedDuringTheFlashKeepsItsWorkingPhase)
{
    QCoro::Task<void> flash = flashActionPhase(binding(), ActionPhase::succeeded, clock);
    advance(500ms);
    phase = ActionPhase::working;
    // 500 + 1500 ms ends the pause, which finds working instead of succeeded and leaves it.
    advance(1500ms);
    EXPECT_TRUE(flash.isReady());
    EXPECT_EQ(phase, ActionPhase::working);
}

TEST_F(ActionPhaseTest, TwoFailuresInARowEachEndTheirOwnPause)
{
    // The pauses overlap: the first runs from 0 to 2 s, the second from 1 to 3 s. Both show
    // failed, so the first to end can't tell them apart and resets the phase.
    QCoro::Task<void> first = flashActionPhase(binding(), ActionPhase::failed, clock);
    advance(1s);
    QCoro::Task<void> second = flashActionPhase(binding(), ActionPhase::failed, clock);
    advance(1s);
    EXPECT_TRUE(first.isReady());
    EXPECT_EQ(phase, ActionPhase::idle) << "the first pause found its phase still shown";
    phase = ActionPhase::working;
    advance(1s);
    EXPECT_TRUE(second.isReady());
    EXPECT_EQ(phase, ActionPhase::working) << "the second pause finds another phase and leaves it";
}

TEST_F(ActionPhaseTest, CancellingThePauseResetsAtOnce)
{
    CancellationSource source;
    QCoro::Task<void> flash = flashActionPhase(binding(), ActionPhase::succeeded, clock, source.token());
    advance(100ms);
    source.cancel();
    test::pumpEvents();
    EXPECT_TRUE(flash.isReady());
    EXPECT_EQ(phase, ActionPhase::idle);
    // The cancelled pause must not leave its sleeper behind on the clock.
    EXPECT_EQ(clock.pendingSleepers(), 0);
}

TEST(ActionPhase, AccessibilityValues)
{
    EXPECT_EQ(accessibilityValue(ActionPhase::idle), QString());
    EXPECT_EQ(accessibilityValue(ActionPhase::working), QStringLiteral("Working"));
    EXPECT_EQ(accessibilityValue(ActionPhase::succeeded), QStringLiteral("Done"));
    EXPECT_EQ(accessibilityValue(ActionPhase::failed), QStringLiteral("Failed"));
}

} // namespace
} // namespace quorell
