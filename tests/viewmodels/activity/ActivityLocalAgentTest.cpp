// The turn cards' hint that agents are off on this computer, and the changes
// of the local agent service that make the cards be rebuilt.

#include "viewmodels/activity/ActivityLocalAgent.h"

#include "tests/localagent/service/LocalAgentServiceFixture.h"

#include <QtCore/QObject>

#include <memory>

namespace quorell::test {
namespace {

class ActivityLocalAgentTest : public LocalAgentServiceTest
{};

TEST_F(ActivityLocalAgentTest, TheHintIsThisComputersIdOnlyWhileAgentsAreOffForTheSignedInUser)
{
    const QString thisComputer = service().localAgentId();
    EXPECT_EQ(activityLocalAgentHint(service()), thisComputer);

    service().setUserEnabled(true, AnalyticsEntryPoint::menuBar);
    EXPECT_EQ(activityLocalAgentHint(service()), std::nullopt);

    // Switched off while the relay is wanted for the signed-in user: still no hint.
    service().setUserEnabled(false, AnalyticsEntryPoint::menuBar);
    service().markRelayWanted();
    EXPECT_EQ(activityLocalAgentHint(service()), std::nullopt);

    // The relay was wanted for somebody else.
    uid = QStringLiteral("uid-b");
    EXPECT_EQ(activityLocalAgentHint(service()), thisComputer);
}

TEST_F(ActivityLocalAgentTest, EveryAnnouncedChangeReachesTheHandlerWhileTheReceiverLives)
{
    auto receiver = std::make_unique<QObject>();
    int changes = 0;
    observeActivityLocalAgent(service(), receiver.get(), [&changes] { ++changes; });

    service().setUserEnabled(true, AnalyticsEntryPoint::menuBar);
    EXPECT_EQ(changes, 1);
    service().markRelayWanted();
    EXPECT_EQ(changes, 2);

    receiver.reset();
    service().setUserEnabled(false, AnalyticsEntryPoint::menuBar);
    EXPECT_EQ(changes, 2);
}

} // namespace
} // namespace quorell::test
