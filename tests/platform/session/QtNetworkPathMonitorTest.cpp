/*
 * Tests the rule that turns a reachability value into a satisfied path, and that a started monitor
 * reports it from the event loop.
 */
#include "platform/session/QtNetworkPathMonitor.h"

#include "tests/support/Async.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

TEST(QtNetworkPathMonitor, OnlyAKnownDisconnectionIsUnsatisfied)
{
    using R = QNetworkInformation::Reachability;
    EXPECT_FALSE(isNetworkPathSatisfied(R::Disconnected));
    for (const R reachability : {R::Unknown, R::Local, R::Site, R::Online})
        EXPECT_TRUE(isNetworkPathSatisfied(reachability)) << int(reachability);
}

TEST(QtNetworkPathMonitor, ReportsTheCurrentPathOnceAfterStart)
{
    QtNetworkPathMonitor monitor;
    int reports = 0;
    QObject::connect(&monitor, &NetworkPathMonitor::pathChanged, [&](bool) { ++reports; });
    monitor.start();
    monitor.start();
    // Nothing may be reported inside start() itself, even when it is called twice; the report
    // needs the events pumped below.
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(test::pumpUntil([&] { return reports > 0; }));
    test::pumpEvents();
    // The machine's network may change meanwhile, but not that often.
    EXPECT_LE(reports, 2);
}

} // namespace
