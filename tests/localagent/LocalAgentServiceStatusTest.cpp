/*
 * Checks that each listed service status survives the trip to its raw text and back, and that near
 * misses are refused.
 */
#include "localagent/LocalAgentServiceStatus.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(LocalAgentServiceStatus, RawValuesAreTheCaseNamesMatchedExactly)
{
    using S = LocalAgentServiceStatus;
    for (const S status : {S::disconnected, S::connecting, S::connected, S::error})
        EXPECT_EQ(json::fromRawValue<S>(QString(json::rawValue(status))), status);
    EXPECT_EQ(json::rawValue(S::connected), QLatin1String("connected"));
    // Neither case nor surrounding spaces are forgiven, and empty text is no status.
    for (const char *other : {"Connected", "", " connected", "connected "})
        EXPECT_FALSE(json::fromRawValue<S>(QString::fromLatin1(other))) << other;
}

} // namespace
} // namespace quorell
