/*
 * Sends assets to an agent over the demo backend's HTTP route and checks what comes back and what
 * is left behind. One helper posts a hand-off, the other reads the hand-off events back from the
 * thread, so the test follows a single turn id from the reply to the turn's state and on to the
 * thread's event. The order of the steps matters: the event count is read after the repeated key
 * and before a new key starts a second turn in the same thread.
 */
#include "tests/fakebackend/DemoBackendFixture.h"

namespace quorell::fake {
namespace {

class AssetHandoffRoutesTest : public DemoBackendFixture
{
protected:
    // The request is put together here so that each call can carry its own Idempotency-Key header.
    // Role and client message id are the same in each call, so when two calls for one asset and
    // thread get different turns, the key is what made the difference.
    net::HTTPResponse handOff(const QString &assetId, const QByteArray &idempotencyKey, const QString &threadId)
    {
        net::HTTPRequest request;
        request.method = "POST";
        request.url = backend.baseUrl().resolved(
            QUrl(QStringLiteral("/api/v1/assets/") + assetId + QStringLiteral("/actions/send-to-agent")));
        request.headers.set("Authorization", "Bearer " + idToken);
        request.headers.set("Content-Type", "application/json");
        request.headers.set("Idempotency-Key", idempotencyKey);
        request.body = QJsonDocument(QJsonObject{{QStringLiteral("target_thread_id"), threadId},
                                         {QStringLiteral("role_id"), QStringLiteral("role-1")},
                                         {QStringLiteral("client_message_id"), QStringLiteral("m-1")}})
                           .toJson();
        return test::runTask(transport.send(request));
    }

    // The thread's "asset.handoff_dispatched" events.
    QJsonArray handoffEvents(const QString &threadId)
    {
        QJsonArray handoffs;
        const net::HTTPResponse events =
            call("GET", QStringLiteral("/api/v1/threads/") + threadId + QStringLiteral("/events?after_sequence=0"));
        // A body that is no JSON, or has no "events", gives an empty array here, so a failed
        // request shows up as a wrong count in the caller and not as a crash.
        for (const QJsonValue &event : QJsonDocument::fromJson(events.body)[QStringLiteral("events")].toArray()) {
            if (event[QStringLiteral("event_type")] == QStringLiteral("asset.handoff_dispatched"))
                handoffs.append(event);
        }
        return handoffs;
    }

    const QString checklist = QStringLiteral("a55e7c0d-0002-4e00-8000-000000000002");
    const QString planning = QStringLiteral("c1d2e3f4-0001-4a00-8000-000000000001");
};

// A proposed asset handed to an agent: a brief and a running turn in the
// asked thread, the same answer for the same key, refusals otherwise.
TEST_F(AssetHandoffRoutesTest, AProposedAssetStartsATurnOnceAndOthersAreRefused)
{
    serveSignedIn();
    const net::HTTPResponse sent = handOff(checklist, "key-1", planning);
    ASSERT_EQ(sent.status, 200);
    const QJsonObject reply = QJsonDocument::fromJson(sent.body).object();
    EXPECT_EQ(reply[QStringLiteral("source_asset_id")].toString(), checklist);
    EXPECT_EQ(reply[QStringLiteral("source_status")].toString(), QStringLiteral("proposed"));
    EXPECT_FALSE(reply[QStringLiteral("source_reviewed")].toBool());
    EXPECT_EQ(reply[QStringLiteral("target_thread_id")].toString(), planning);
    EXPECT_EQ(reply[QStringLiteral("role_id")].toString(), QStringLiteral("role-1"));
    EXPECT_EQ(reply[QStringLiteral("turn_status")].toString(), QStringLiteral("running"));

    // The turn is the agent's, running in that thread for that agent.
    const QString turnId = reply[QStringLiteral("turn_id")].toString();
    const net::HTTPResponse state = call("GET", QStringLiteral("/api/v1/turns/") + turnId + QStringLiteral("/state"));
    ASSERT_EQ(state.status, 200);
    const QJsonObject snapshot = QJsonDocument::fromJson(state.body).object();
    EXPECT_EQ(snapshot[QStringLiteral("thread_id")].toString(), planning);
    EXPECT_EQ(snapshot[QStringLiteral("status")].toString(), QStringLiteral("running"));
    // The thread records the hand-off as the row it shows.
    const QJsonArray handoffs = handoffEvents(planning);
    ASSERT_EQ(handoffs.size(), 1);
    const QJsonObject handoff = handoffs[0].toObject();
    EXPECT_EQ(handoff[QStringLiteral("turn_id")].toString(), turnId);
    EXPECT_TRUE(handoff[QStringLiteral("client_event_id")].toString().startsWith(u"asset-handoff-dispatched:"));
    const QJsonObject payload = handoff[QStringLiteral("payload")].toObject();
    EXPECT_EQ(payload[QStringLiteral("turn_id")].toString(), turnId);
    EXPECT_EQ(payload[QStringLiteral("source_asset_id")].toString(), checklist);
    EXPECT_EQ(payload[QStringLiteral("brief_asset_id")], reply[QStringLiteral("brief_asset_id")]);
    EXPECT_EQ(payload[QStringLiteral("source_status")].toString(), QStringLiteral("proposed"));
    // Compared as a JSON value, because toBool() also gives false for a key that is absent. An
    // absent key is Undefined, which does not equal false, so this line demands that the event
    // carries the field.
    EXPECT_EQ(payload[QStringLiteral("source_reviewed")], QJsonValue(false));
    EXPECT_EQ(payload[QStringLiteral("destination_role_id")].toString(), QStringLiteral("role-1"));

    // The same key again starts nothing more.
    EXPECT_EQ(QJsonDocument::fromJson(handOff(checklist, "key-1", planning).body).object(), reply);
    // Still one event after the second "key-1" call. The check has to stay above the "key-2" call,
    // which starts another turn in this thread.
    EXPECT_EQ(handoffEvents(planning).size(), 1);
    EXPECT_NE(QJsonDocument::fromJson(handOff(checklist, "key-2", planning).body)[QStringLiteral("turn_id")],
        reply[QStringLiteral("turn_id")]);

    // Each refusal has a key of its own, so none of them can be given the answer kept for an
    // earlier key. An unknown thread or asset gives 404, an asset in the wrong state 409.
    EXPECT_EQ(handOff(checklist, "key-3", QStringLiteral("no-such-thread")).status, 404);
    EXPECT_EQ(handOff(QStringLiteral("a55e7c0d-0001-4e00-8000-000000000001"), "key-4", planning).status, 409)
        << "a draft can't be sent";
    EXPECT_EQ(handOff(QStringLiteral("no-such-asset"), "key-5", planning).status, 404);
}

} // namespace
} // namespace quorell::fake
