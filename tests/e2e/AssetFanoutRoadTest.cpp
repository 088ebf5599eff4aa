#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "platform/net/HTTPTransport.h"
#include "tests/support/Async.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

class AssetFanoutRoad : public testing::TestWithParam<QSize>
{
};

const QString fanoutRoadChecklistId = QStringLiteral("a55e7c0d-0002-4e00-8000-000000000002");
const QString fanoutRoadWeeklyPlanningId = QStringLiteral("c1d2e3f4-0001-4a00-8000-000000000001");

// The demo user's earlier fan-out of the proposed checklist to two agents,
// summarised in "Weekly planning", as the backend keeps it.
bool fanOutChecklist(fake::FakeBackend &backend)
{
    net::HTTPTransport transport;
    net::HTTPRequest signIn;
    signIn.method = "POST";
    signIn.url = backend.baseUrl().resolved(QUrl(QStringLiteral("/v1/accounts:signInWithPassword?key=demo")));
    signIn.headers.set("Content-Type", "application/json");
    signIn.body = R"({"email":"demo@example.com","password":"quorell-demo"})";
    const net::HTTPResponse signedIn = test::runTask(transport.send(signIn));
    const QByteArray token = QJsonDocument::fromJson(signedIn.body)[QStringLiteral("idToken")].toString().toUtf8();

    net::HTTPRequest fanOut;
    fanOut.method = "POST";
    fanOut.url = QUrl(backend.apiUrl().toString() + QStringLiteral("/assets/") + fanoutRoadChecklistId
        + QStringLiteral("/actions/fan-out"));
    fanOut.headers.set("Authorization", "Bearer " + token);
    fanOut.headers.set("Content-Type", "application/json");
    fanOut.headers.set("Idempotency-Key", "road-fanout");
    fanOut.body = QJsonDocument(QJsonObject{{QStringLiteral("target_thread_id"), fanoutRoadWeeklyPlanningId},
                                    {QStringLiteral("role_ids"),
                                        QJsonArray{QStringLiteral("d4e5f6a7-0001-4b00-8000-000000000001"),
                                            QStringLiteral("d4e5f6a7-0002-4b00-8000-000000000002")}},
                                    {QStringLiteral("client_message_id"), QStringLiteral("road-message")}})
                      .toJson();
    return test::runTask(transport.send(fanOut)).status == 200;
}

// A person finds the fan-out's card in the summary thread, opens the
// agents' status and watches it go from working to finished, then closes it.
TEST_P(AssetFanoutRoad, APersonFollowsTheAgentsOfAFanoutUntilTheyFinish)
{
    AppUnderTest app(GetParam(), QStringLiteral("asset-fanout-road"));
    ASSERT_TRUE(app.launch());
    ASSERT_TRUE(fanOutChecklist(app.backend()));
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));

    ASSERT_TRUE(person.click(QStringLiteral("Weekly planning")));
    QPointer<QWidget> card = person.waitToSee(QStringLiteral("Sent to 2 agents"));
    ASSERT_TRUE(card);
    EXPECT_TRUE(person.seesText(QStringLiteral("Ombry, Agent")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Proposed, not reviewed")));
    person.look(QStringLiteral("card"));

    ASSERT_TRUE(person.click(QStringLiteral("Agents' Status")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Agents working")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Source proposed, not reviewed")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Stop All Remaining")));
    person.look(QStringLiteral("status-running"));

    // The next read, 5 seconds on, finds every agent finished.
    ASSERT_TRUE(person.waitToSee(QStringLiteral("All agents finished"), 12s));
    EXPECT_FALSE(person.seesText(QStringLiteral("Stop All Remaining")));
    EXPECT_FALSE(person.seesText(QStringLiteral("Stop")));
    person.look(QStringLiteral("status-finished"));

    ASSERT_TRUE(person.click(QStringLiteral("Done")));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("All agents finished")); },
        QStringLiteral("the status sheet closed")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Sent to 2 agents")));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AssetFanoutRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
