#include "services/liveactivity/LiveActivityService.h"

#include <gtest/gtest.h>

using namespace quorell;

TEST(LiveActivityService, StoppingAllKeepsTheLeftoverFlagTheAccountChangeSets)
{
    LiveActivityService service;
    EXPECT_FALSE(service.endLeftovers());
    service.stopAll();
    service.stopAll();
    EXPECT_FALSE(service.endLeftovers());

    // The account-change sequence: stop everything, then ask for leftovers to end.
    service.stopAll();
    service.setEndLeftovers(true);
    service.stopAll();
    EXPECT_TRUE(service.endLeftovers());
}
