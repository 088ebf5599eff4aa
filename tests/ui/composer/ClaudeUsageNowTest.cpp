// The usage wrapper drops a reading when its window resets, without new input.

#include "ui/composer/ClaudeUsageChip.h"
#include "ui/composer/ClaudeUsageNow.h"

#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using Kind = ClaudeUsage::Reading::Kind;
using namespace std::chrono_literals;

class ClaudeUsageNowTest : public ::testing::Test
{
protected:
    // Shown, with the composer's chip as its content.
    ClaudeUsageNow &make()
    {
        // The view gets a function that builds its content from a usage. When that returns null,
        // as it does for a usage without readings, content() is null as well.
        view = std::make_unique<ClaudeUsageNow>(&ClaudeUsageChipSlot::composerChip, clock);
        view->show();
        return *view;
    }

    ClaudeUsage::Reading reading(Kind kind, double fraction, std::optional<QDateTime> resetsAt = std::nullopt) const
    {
        return ClaudeUsage::Reading{.kind = kind, .fraction = fraction, .resetsAt = std::move(resetsAt)};
    }

    // Returns an empty string when there is no content, since qobject_cast passes null through.
    QString chipText() const
    {
        const auto *chip = qobject_cast<ClaudeUsageChip *>(view->content());
        return chip ? chip->inputs().chip.text : QString();
    }

    // Ends the view, and any wait it has started, while the clock is still there.
    void TearDown() override { view.reset(); }

    test::FakeClock clock;
    std::unique_ptr<ClaudeUsageNow> view;
};

TEST_F(ClaudeUsageNowTest, ReadingsWithoutResetsAreShownOnceAndNothingWaits)
{
    ClaudeUsageNow &now = make();
    now.setUsage(ClaudeUsage{.readings = {reading(Kind::context, 0.42)}, .now = clock.now()});
    QWidget *first = now.content();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(chipText(), QStringLiteral("42%"));
    now.setUsage(ClaudeUsage{.readings = {reading(Kind::context, 0.42)}, .now = clock.now()});
    // Compares widget addresses: an equal usage must not rebuild the chip.
    EXPECT_EQ(now.content(), first) << "the same readings keep the same content";
    // Events run before the count, so a wait that starts only from the event loop would have shown
    // up by now.
    test::pumpEvents();
    EXPECT_EQ(clock.pendingSleepers(), 0);

    now.setUsage(ClaudeUsage{.now = clock.now()});
    EXPECT_EQ(now.content(), nullptr) << "no chip";
    EXPECT_EQ(clock.pendingSleepers(), 0);
}

// The resets lie 10 and 60 minutes ahead. The clock stops one second before the first, then
// reaches it exactly, then moves 50 minutes on to the second. The weekly 95 percent leads the chip
// throughout, so losing the five-hour reading changes the list but not the text.
TEST_F(ClaudeUsageNowTest, AResetDropsTheReadingOnTimeAndTheChipFallsBack)
{
    ClaudeUsageNow &now = make();
    const QDateTime fiveHourReset = clock.now().addSecs(10 * 60);
    const QDateTime weekReset = clock.now().addSecs(3600);
    now.setUsage(ClaudeUsage{.readings = {reading(Kind::context, 0.3), reading(Kind::fiveHour, 0.9, fiveHourReset),
                                 reading(Kind::week, 0.95, weekReset)},
        .now = clock.now()});
    EXPECT_TRUE(chipText().startsWith(QStringLiteral("This week 95%")));
    test::pumpEvents();
    // One sleeper for two resets: the view waits for the nearest and starts the next wait after
    // that one has passed.
    ASSERT_EQ(clock.pendingSleepers(), 1);

    clock.advance(10min - 1s);
    test::pumpEvents();
    EXPECT_EQ(now.shownUsage()->readings.size(), 3) << "not yet";

    clock.advance(1s);
    ASSERT_TRUE(test::pumpUntil([&] { return now.shownUsage()->readings.size() == 2; }));
    EXPECT_TRUE(chipText().startsWith(QStringLiteral("This week 95%")));
    test::pumpEvents();
    EXPECT_EQ(clock.pendingSleepers(), 1) << "waits for the weekly reset next";

    clock.advance(50min);
    ASSERT_TRUE(test::pumpUntil([&] { return now.shownUsage()->readings.size() == 1; }));
    EXPECT_EQ(chipText(), QStringLiteral("30%")) << "the context reading";
    // The shown usage carries the time of the reset, 10 + 50 = 60 minutes after the start, not the
    // time it was built with.
    EXPECT_EQ(now.shownUsage()->now, weekReset);
}

// The usage is ten minutes old. At first it is judged by its own time, which drops the weekly
// reading because that resets at the build moment itself. The five-hour reset came nine minutes
// later, one minute before the clock's present, so that reading shows briefly until the wait finds
// it already over.
TEST_F(ClaudeUsageNowTest, ReadingsBuiltAWhileAgoLoseTheirPassedResetsAtOnce)
{
    ClaudeUsageNow &now = make();
    const QDateTime builtAt = clock.now().addSecs(-600);
    now.setUsage(ClaudeUsage{.readings = {reading(Kind::fiveHour, 0.5, clock.now().addSecs(-60)),
                                 reading(Kind::week, 0.2, builtAt)},
        .now = builtAt});
    EXPECT_EQ(now.shownUsage()->readings.size(), 1) << "a reset at the build moment is never shown";
    ASSERT_TRUE(test::pumpUntil([&] { return now.shownUsage()->readings.isEmpty(); }));
    EXPECT_EQ(now.content(), nullptr);

    // A usage built later than the resets waited for wins.
    const QDateTime later = clock.now().addSecs(3600);
    now.setUsage(ClaudeUsage{.readings = {reading(Kind::context, 0.5)}, .now = later});
    // The clock hasn't moved, so the time shown comes from the new usage, which is an hour ahead
    // of it.
    EXPECT_EQ(now.shownUsage()->now, later);
}

// Waiting follows visibility: a usage set while hidden starts no wait, showing the view starts one
// for the pending reset, and hiding it again cancels that wait instead of leaving it asleep.
TEST_F(ClaudeUsageNowTest, AHiddenViewDoesNotWait)
{
    ClaudeUsageNow &now = make();
    now.hide();
    now.setUsage(ClaudeUsage{.readings = {reading(Kind::fiveHour, 0.5, clock.now().addSecs(60))}, .now = clock.now()});
    test::pumpEvents();
    EXPECT_EQ(clock.pendingSleepers(), 0);
    now.show();
    test::pumpEvents();
    EXPECT_EQ(clock.pendingSleepers(), 1);
    now.hide();
    test::pumpEvents();
    EXPECT_EQ(clock.pendingSleepers(), 0);
}

} // namespace
} // namespace quorell
