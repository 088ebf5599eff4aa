/*
 * Checks that a concealed copy is wiped from the clipboard after a minute, or at once when the
 * copier goes, and only while it is still the clipboard's content. Fakes stand in for the clock
 * and the clipboard, so time passes only when a test moves it.
 */
#include "services/timeline/ConcealedCopier.h"

#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingClipboard.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quorell;
using namespace quorell::test;
using WorkspaceTimelineRendering::ConcealedCopier;

namespace {

class ConcealedCopierTest : public ::testing::Test
{
protected:
    // Lets the wipe tasks start, moves the clock and lets due sleepers wake.
    void pass(std::chrono::milliseconds time)
    {
        pumpEvents();
        clock.advance(time);
        pumpEvents();
    }

    FakeClock clock;
    RecordingClipboard clipboard;
    // Declared after the clipboard and the clock it uses, so it is destroyed before them; its own
    // end may still wipe the clipboard.
    std::unique_ptr<ConcealedCopier> copier = std::make_unique<ConcealedCopier>(clipboard, clock);
};

} // namespace

TEST_F(ConcealedCopierTest, TheCopyIsConcealedAndWipedAfterAMinute)
{
    EXPECT_TRUE(copier->copyConcealed(QStringLiteral("wk_secret")));
    EXPECT_EQ(clipboard.writes(), (QList<RecordingClipboard::Write>{{QStringLiteral("wk_secret"), true}}));

    pass(59s);
    EXPECT_EQ(clipboard.text(), QStringLiteral("wk_secret"));
    pass(1s);
    EXPECT_EQ(clipboard.clears(), 1);
    EXPECT_EQ(clipboard.text(), QString());
}

TEST_F(ConcealedCopierTest, SomethingCopiedMeanwhileStays)
{
    copier->copyConcealed(QStringLiteral("wk_secret"));
    pass(30s);
    clipboard.setText(QStringLiteral("notes"), false);
    pass(30s);
    EXPECT_EQ(clipboard.clears(), 0);
    EXPECT_EQ(clipboard.text(), QStringLiteral("notes"));
}

TEST_F(ConcealedCopierTest, OnlyTheLatestCopyIsWipedAMinuteAfterIt)
{
    copier->copyConcealed(QStringLiteral("first"));
    pass(30s);
    copier->copyConcealed(QStringLiteral("second"));
    // At 60 s the first copy's minute is over, but the second, made at 30 s, has to last until 90
    // s.
    pass(30s);
    EXPECT_EQ(clipboard.text(), QStringLiteral("second")) << "the first copy's minute found another copy";
    pass(30s);
    EXPECT_EQ(clipboard.clears(), 1);
}

TEST_F(ConcealedCopierTest, ARefusedCopyLeavesNoWipeBehind)
{
    clipboard.setText(QStringLiteral("notes"), false);
    clipboard.setRefuses(true);
    EXPECT_FALSE(copier->copyConcealed(QStringLiteral("wk_secret")));
    pass(60s);
    // No sleeper is left, so the refused copy started no wipe at all.
    EXPECT_EQ(clock.pendingSleepers(), 0);
    EXPECT_EQ(clipboard.clears(), 0);
    EXPECT_EQ(clipboard.text(), QStringLiteral("notes"));
}

TEST_F(ConcealedCopierTest, GoingAwayWipesACopyStillThereAndLeavesOthersContent)
{
    copier->copyConcealed(QStringLiteral("wk_secret"));
    pass(10s);
    // Only 10 s have passed, so this wipe comes from the copier's end and not from the timer.
    copier.reset();
    EXPECT_EQ(clipboard.clears(), 1);
    pass(60s); // the ended wipe task touches nothing
    EXPECT_EQ(clipboard.clears(), 1);

    copier = std::make_unique<ConcealedCopier>(clipboard, clock);
    copier->copyConcealed(QStringLiteral("wk_other"));
    clipboard.setText(QStringLiteral("notes"), false);
    copier.reset();
    pumpEvents();
    EXPECT_EQ(clipboard.text(), QStringLiteral("notes"));
}
