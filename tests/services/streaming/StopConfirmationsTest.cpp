/*
 * Checks who may remove a stop confirmation. Entries are keyed by turn id, and a second begin for
 * the same turn replaces the first, so an end carrying the replaced generation does nothing.
 * Cancelling reaches the task but leaves the entry, which goes only when an end brings the
 * generation that now owns it.
 */
#include "services/streaming/StopConfirmations.h"

#include "base/async/TaskGroup.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

TEST(StopConfirmations, OnlyTheGenerationThatOwnsAnEntryEndsIt)
{
    FakeClock clock;
    TaskGroup group;
    // Nothing here advances the fake clock, so the hour never passes and isCancelled can only turn
    // true through cancelAll.
    const auto waiting = [&clock](CancellationToken token) -> QCoro::Task<void> {
        co_await clock.sleep(std::chrono::hours(1), token);
    };
    const TaskHandle older = group.startLater(waiting);
    const TaskHandle newer = group.startLater(waiting);
    const QUuid olderGeneration = QUuid::createUuid();
    const QUuid newerGeneration = QUuid::createUuid();
    StopConfirmations confirmations;

    confirmations.begin(QStringLiteral("turn-1"), olderGeneration, older);
    confirmations.begin(QStringLiteral("turn-1"), newerGeneration, newer);
    confirmations.end(QStringLiteral("turn-1"), olderGeneration);
    EXPECT_EQ(confirmations.task(QStringLiteral("turn-1")), newer);
    EXPECT_EQ(confirmations.generation(QStringLiteral("turn-1")), newerGeneration);

    confirmations.cancelAll();
    EXPECT_TRUE(newer.isCancelled());
    EXPECT_EQ(confirmations.size(), 1) << "cancelling keeps the entries until their owners end them";

    confirmations.end(QStringLiteral("turn-1"), newerGeneration);
    EXPECT_TRUE(confirmations.isEmpty());
    EXPECT_FALSE(confirmations.task(QStringLiteral("turn-1")));
    test::pumpEvents();
}

} // namespace
} // namespace quorell::test
