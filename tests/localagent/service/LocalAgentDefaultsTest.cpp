/*
 * Checks how the agent id is put together from a host name and a UUID, and when it is made anew.
 * The host part is tested as a pure function; the id is tested over fake defaults with an injected
 * host name and UUID source, so its text and the number of UUIDs drawn are exact.
 */
#include "localagent/service/LocalAgentDefaults.h"

#include "tests/support/FakeUserDefaults.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// Characters outside the kept set are dropped, not replaced, and a name with nothing left becomes
// "mac". Letters beyond ASCII count as letters.
TEST(LocalAgentDefaults, TheHostPartKeepsLowerCaseLettersNumbersAndDashesUpToThirtyTwo)
{
    const struct
    {
        QString hostName;
        QString part;
    } cases[] = {
        {QStringLiteral("My-MacBook-Pro.local"), QStringLiteral("my-macbook-prolocal")},
        {QStringLiteral("..._ _!"), QStringLiteral("mac")},
        {QString(), QStringLiteral("mac")},
        {QStringLiteral("Ünïcode-Höst"), QStringLiteral("ünïcode-höst")},
        {QString(40, u'a'), QString(32, u'a')},
        {QStringLiteral("x.y_z-9"), QStringLiteral("xyz-9")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(localAgentIdHostPart(c.hostName), c.part) << c.hostName.toStdString();
}

TEST(LocalAgentDefaults, TheAgentIdIsMadeOnceAndAgainOnlyAfterItWasForgotten)
{
    FakeUserDefaults defaults;
    int made = 0;
    LocalAgentDefaults agent(
        defaults, [] { return QStringLiteral("My-MacBook-Pro.local"); },
        [&made] {
            ++made;
            return made == 1 ? QUuid::fromString(QStringLiteral("{abcdef01-2345-4678-9abc-def012345678}"))
                             : QUuid::fromString(QStringLiteral("{12345678-aaaa-4bbb-8ccc-dddddddddddd}"));
        });
    const QString first = agent.localAgentId();
    // The last part is the UUID's first eight hex digits in upper case.
    EXPECT_EQ(first, QStringLiteral("mac-my-macbook-prolocal-ABCDEF01"));
    EXPECT_EQ(agent.localAgentId(), first);
    EXPECT_EQ(defaults.string(QStringLiteral("quorell_local_agent_v1_id")), first);

    agent.forgetAgentId();
    EXPECT_EQ(agent.localAgentId(), QStringLiteral("mac-my-macbook-prolocal-12345678"));

    // An empty stored id counts as none.
    defaults.setString(QStringLiteral("quorell_local_agent_v1_id"), QString());
    // The second and third UUID are the same, so only the count below proves a new one was drawn.
    EXPECT_EQ(agent.localAgentId().left(24), QStringLiteral("mac-my-macbook-prolocal-"));
    EXPECT_EQ(made, 3);
}

} // namespace
} // namespace quorell::test
