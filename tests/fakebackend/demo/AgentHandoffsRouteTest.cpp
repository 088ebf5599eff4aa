// The demo's agent hand-off switch of a thread.

#include "tests/fakebackend/DemoBackendFixture.h"
#include "tools/fakebackend/Fixtures.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace quorell::fake {
namespace {

class AgentHandoffsRouteTest : public DemoBackendFixture
{
protected:
    // Signs in before each test; the end of the test takes this away again by clearing idToken.
    void SetUp() override { serveSignedIn(); }
};

TEST_F(AgentHandoffsRouteTest, SetsTheSwitchAndAnswersWithTheThreadAsItIsNow)
{
    // The thread comes from the seed file itself, so the path holds an id the demo knows and the
    // 404 below is down to the unknown id alone.
    const QJsonObject seeded = fixture(QStringLiteral("demo/threads.json")).array().first().toObject();
    const QString path = QStringLiteral("/api/v1/threads/") + seeded[QStringLiteral("id")].toString()
        + QStringLiteral("/agent-handoffs");

    const net::HTTPResponse on = call("PUT", path, R"({"enabled": true})");
    ASSERT_EQ(on.status, 200);
    const QJsonObject answered = QJsonDocument::fromJson(on.body).object();
    EXPECT_EQ(answered[QStringLiteral("id")], seeded[QStringLiteral("id")]);
    EXPECT_EQ(answered[QStringLiteral("agent_handoffs")], QJsonValue(true));
    // Read back with a separate GET: a PUT that only echoed the request would pass the checks
    // above but not this one.
    EXPECT_EQ(QJsonDocument::fromJson(
                  call("GET", QStringLiteral("/api/v1/threads/") + seeded[QStringLiteral("id")].toString())
                      .body)[QStringLiteral("agent_handoffs")],
        QJsonValue(true))
        << "the thread keeps it";

    // Valid JSON of the wrong type: a string is not taken for a boolean.
    EXPECT_EQ(call("PUT", path, R"({"enabled": "yes"})").status, 422);
    EXPECT_EQ(call("PUT", QStringLiteral("/api/v1/threads/unknown/agent-handoffs"), R"({"enabled": false})").status,
        404);
    // Kept last, since calls from here on carry no valid sign-in.
    idToken.clear();
    EXPECT_EQ(call("PUT", path, R"({"enabled": false})").status, 401);
}

} // namespace
} // namespace quorell::fake
