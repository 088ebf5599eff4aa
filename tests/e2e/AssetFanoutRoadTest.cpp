/*
 * Drives the real window through one fan-out of an asset, once for each window size, and checks it
 * from two sides: the texts the person sees and the request the fake backend recorded. Steps that
 * later ones depend on use ASSERT and end the test, while details of a screen already reached use
 * EXPECT, so one run can report several of them. The order matters, since the status is first read
 * while the agents work and then again after they finish.
 */
#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/AssetAgentSendOpening.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

class AssetFanoutRoad : public testing::TestWithParam<QSize>
{};

// Holds the id of the asset being sent, so the test's wait and its look at the body both concern
// this asset's fan-out.
const QByteArray fanoutRoadSendPath = "/api/v1/assets/a55e7c0d-0002-4e00-8000-000000000002/actions/fan-out";

// A person hands the proposed checklist to both agents of the Personal
// wyrle at once, lands on its summary in "Weekly planning", opens the
// agents' status and watches it go from working to finished, then closes it.
TEST_P(AssetFanoutRoad, APersonSendsAnAssetToTwoAgentsAndFollowsThemUntilTheyFinish)
{
    AppUnderTest app(GetParam(), QStringLiteral("asset-fanout-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));

    ASSERT_TRUE(person.click(QStringLiteral("Assets")));
    ASSERT_TRUE(person.waitUntil([&] { return person.seesText(QStringLiteral("Launch checklist")); },
        QStringLiteral("to see the checklist")));
    ASSERT_TRUE(person.click(QStringLiteral("Launch checklist")));
    ASSERT_TRUE(openAssetAgentSend(person));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Several Agents")));
    ASSERT_TRUE(person.click(QStringLiteral("Several Agents")));
    // The choice of agents follows the switch to several, so its names are awaited before either
    // is clicked.
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Researcher")));
    ASSERT_TRUE(person.click(QStringLiteral("Ombry")));
    ASSERT_TRUE(person.click(QStringLiteral("Researcher")));
    // The button's label carries the count: seeing 2 shows that both clicks were taken as picks
    // before anything is sent.
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Send to 2 Agents")));
    person.look(QStringLiteral("sheet"));
    ASSERT_TRUE(person.click(QStringLiteral("Send to 2 Agents")));

    // Waiting for a recorded request also makes the constFirst below valid, as that call needs a
    // non-empty list.
    ASSERT_TRUE(person.waitUntil([&] { return app.backend().requests("POST", fanoutRoadSendPath).size() == 1; },
        QStringLiteral("the fan-out sent")));
    // A body that is not a JSON object gives an empty object here, so role_ids would count 0
    // instead of 2 and the checks fail without a crash.
    const QJsonObject sent =
        QJsonDocument::fromJson(app.backend().requests("POST", fanoutRoadSendPath).constFirst().body).object();
    EXPECT_EQ(sent.value(QStringLiteral("role_ids")).toArray().size(), 2);
    EXPECT_EQ(sent.value(QStringLiteral("target_thread_id")).toString(),
        QStringLiteral("c1d2e3f4-0001-4a00-8000-000000000001"));

    // The summary thread opens with the fan-out's card.
    QPointer<QWidget> card = person.waitToSee(QStringLiteral("Sent to 2 agents"));
    ASSERT_TRUE(card);
    EXPECT_TRUE(person.seesText(QStringLiteral("Ombry, Researcher")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Proposed, not reviewed")));
    person.look(QStringLiteral("card"));

    ASSERT_TRUE(person.click(QStringLiteral("Agents' Status")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Agents working")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Source proposed, not reviewed")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Stop All Remaining")));
    person.look(QStringLiteral("status-running"));

    // The next read, 5 seconds on, finds every agent finished.
    ASSERT_TRUE(person.waitToSee(QStringLiteral("All agents finished"), 5s + kSeeDeadline));
    EXPECT_FALSE(person.seesText(QStringLiteral("Stop All Remaining")));
    EXPECT_FALSE(person.seesText(QStringLiteral("Stop")));
    person.look(QStringLiteral("status-finished"));

    ASSERT_TRUE(person.click(QStringLiteral("Done")));
    // The card is looked for only once the sheet has gone, as closing may take a moment after the
    // click.
    ASSERT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("All agents finished")); },
        QStringLiteral("the status sheet closed")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Sent to 2 agents")));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AssetFanoutRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
