/*
 * Runs a relay through short lists of steps to fix when it hands the current visibility on: a
 * rendering when the value differs from the last rendering's, a report each time.
 */
#include "ui/thread/TimelineVisibilityRelay.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorell {
namespace {

TEST(TimelineVisibilityRelay, RenderingsNoteOnlyChangesAndReportsAlwaysNote)
{
    struct Step
    {
        bool visible;
        bool isReport;
        std::vector<bool> noted; // what this step hands on
    };
    struct Case
    {
        const char *name;
        std::vector<Step> steps;
    };
    // In the last case the report of true leaves the last rendered value at false, so the
    // rendering of true after it is still a change and is noted.
    const Case cases[] = {
        {"the first rendering notes nothing", {{true, false, {}}}},
        {"a rendering with the same value notes nothing", {{false, false, {}}, {false, false, {}}}},
        {"a changed rendering notes the new value",
            {{false, false, {}}, {true, false, {true}}, {false, false, {false}}}},
        {"a report notes the value even before any rendering", {{false, true, {false}}, {false, false, {}}}},
        {"a report does not count as a rendering", {{false, false, {}}, {true, true, {true}}, {true, false, {true}}}},
    };
    for (const Case &c : cases) {
        bool visible = false;
        std::vector<bool> noted;
        TimelineVisibilityRelay relay([&visible] { return visible; }, [&noted](bool value) { noted.push_back(value); });
        for (const Step &step : c.steps) {
            noted.clear();
            // The relay reads this variable through its first callback, so it must be set before
            // the step's call.
            visible = step.visible;
            if (step.isReport)
                relay.report();
            else
                relay.rendered();
            EXPECT_EQ(noted, step.noted) << c.name;
        }
    }
}

} // namespace
} // namespace quorell
