// The "watch_turn" message a relayed run asks for once it is bound: sent
// after the asking call, through the relay, and not at all once the service
// is gone.

#include "localagent/runtimes/LocalAgentWatchTurn.h"

#include "tests/localagent/service/LocalAgentServiceFixture.h"

using namespace quorell;

namespace quorell::localagentwatchturntest {
namespace {

class LocalAgentWatchTurnTest : public test::LocalAgentServiceTest
{};

const QJsonObject watchTurnMessage{{QStringLiteral("type"), QStringLiteral("watch_turn")},
    {QStringLiteral("payload"), QJsonObject{{QStringLiteral("turn_id"), QStringLiteral("turn-h")}}}};

TEST_F(LocalAgentWatchTurnTest, SendsTheMessageAfterTheCallThatAskedForIt)
{
    connectWithLocalTools();
    const qsizetype before = socket().sentMessages().size();
    watchTurn(&service(), QStringLiteral("turn-h"));
    EXPECT_EQ(socket().sentMessages().size(), before);
    settle();
    ASSERT_EQ(socket().sentMessages().size(), before + 1);
    EXPECT_EQ(socket().sentMessages().last(), watchTurnMessage);
}

TEST_F(LocalAgentWatchTurnTest, SendsNothingOnceTheServiceIsGone)
{
    connectWithLocalTools();
    const qsizetype before = socket().sentMessages().size();
    watchTurn(&service(), QStringLiteral("turn-h"));
    TearDown(); // the service goes before the message could leave
    settle();
    EXPECT_EQ(socket().sentMessages().size(), before);
}

} // namespace
} // namespace quorell::localagentwatchturntest
