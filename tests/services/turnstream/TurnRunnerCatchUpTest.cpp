// Catch-up snapshots reported as the difference to the last one applied.

#include "services/turnstream/TurnRunner.h"

#include "tests/services/TurnRunnerFixture.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

TurnStateInner catchUpInner(const char *answer, const char *scratchpad = "")
{
    TurnStateInner state;
    state.answer = QString::fromUtf8(answer);
    state.scratchpad = QString::fromUtf8(scratchpad);
    return state;
}

} // namespace

TEST(TurnRunnerCatchUp, ReportsOnlyWhatChangedSinceTheLastAppliedState)
{
    test::TurnRunnerFixture fixture;
    TurnRunner::RunState run = fixture.runState(QStringLiteral("t1"), QStringLiteral("th1"));

    // Added text keeps its own spaces, so streamed words stay apart.
    TurnRunner::applyCatchUpState(catchUpInner("Hello"), run);
    TurnRunner::applyCatchUpState(catchUpInner("Hello world", "Plan"), run);
    TurnRunner::applyCatchUpState(catchUpInner("Bye", "Plan"), run);
    EXPECT_EQ(fixture.calls, test::callLines({"reset", "answer Hello", "tasks 0", "answer  world", "planning Plan",
                                             "reset", "answer Bye"}));

    // Once the facts own the answer, snapshots leave it alone.
    fixture.calls.clear();
    run.cursor.ownsAnswer = true;
    TurnRunner::applyCatchUpState(catchUpInner("Other", "Plan more"), run);
    EXPECT_EQ(fixture.calls, test::callLines({"planning  more"}));
    EXPECT_EQ(run.previousCatchUpState->answer, QStringLiteral("Other"));
}
