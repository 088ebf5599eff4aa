// The event handler's test of a cancellation.

#include "services/turnstream/TurnRunner.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quorell;

TEST(TurnRunnerEvents, IsCancellationTellsACancellationFromAFailure)
{
    CancellationSource source;
    const std::exception_ptr failure = std::make_exception_ptr(std::runtime_error("down"));
    EXPECT_FALSE(TurnRunner::isCancellation(failure, source.token()));
    EXPECT_TRUE(TurnRunner::isCancellation(std::make_exception_ptr(Cancelled()), source.token()));
    source.cancel();
    EXPECT_TRUE(TurnRunner::isCancellation(failure, source.token()));
}
