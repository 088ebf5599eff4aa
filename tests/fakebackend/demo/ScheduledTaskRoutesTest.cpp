#include "tests/fakebackend/DemoBackendFixture.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

namespace quorell::fake {
namespace {

class ScheduledTaskRoutesTest : public DemoBackendFixture
{
};

TEST_F(ScheduledTaskRoutesTest, AWyrlesRunsSinceATimeNeedATimeAndASignedInUser)
{
    serveSignedIn();
    const QString wyrleRuns = QStringLiteral("/api/v1/wyrles/0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11/automation-runs");

    const net::HTTPResponse runs = call("GET", wyrleRuns + QStringLiteral("?since=2026-12-16T19%3A13%3A19.120Z"));
    ASSERT_EQ(runs.status, 200);
    EXPECT_TRUE(QJsonDocument::fromJson(runs.body).isArray()) << "the seeded automations have not run yet";
    EXPECT_EQ(call("GET", wyrleRuns).status, 400);
    EXPECT_EQ(call("GET", wyrleRuns + QStringLiteral("?since=yesterday")).status, 400);

    idToken.clear();
    EXPECT_EQ(call("GET", wyrleRuns + QStringLiteral("?since=2026-12-16T19%3A13%3A19.120Z")).status, 401);
}

} // namespace
} // namespace quorell::fake
