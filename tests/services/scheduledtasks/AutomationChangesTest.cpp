/*
 * Checks that AutomationChanges lets one change per automation id run at a time, and that
 * `changed` is emitted only when a begin or end takes effect.
 */
#include "services/scheduledtasks/AutomationChanges.h"

#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

TEST(AutomationChanges, OneChangeOfAnAutomationAtATimeAndOthersIndependent)
{
    AutomationChanges changes;
    int told = 0;
    QObject::connect(&changes, &AutomationChanges::changed, [&told] { ++told; });
    EXPECT_TRUE(changes.running().isEmpty());

    ASSERT_TRUE(changes.begin(u8("t1")));
    EXPECT_FALSE(changes.begin(u8("t1"))) << "a second change of the same automation is refused";
    EXPECT_TRUE(changes.begin(u8("t2"))) << "another automation runs alongside";
    // The refused begin emitted nothing: two accepted begins, two signals.
    EXPECT_EQ(told, 2);

    changes.end(u8("t1"));
    EXPECT_FALSE(changes.isRunning(u8("t1")));
    EXPECT_TRUE(changes.isRunning(u8("t2")));
    // Ending what is not held tells nobody.
    changes.end(u8("t1"));
    // The first end of t1 adds the third signal, the repeated one none.
    EXPECT_EQ(told, 3);
    EXPECT_TRUE(changes.begin(u8("t1"))) << "accepted again once the first ended";
}
