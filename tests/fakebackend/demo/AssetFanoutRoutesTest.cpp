/*
 * Takes one asset through a fan-out: started from the asset, recorded as an event in the target
 * thread, followed through its status route, stopped, and refused once the asset is a draft. The
 * fixture finds the asset by its title and sends the fan-out with a chosen idempotency key.
 * Reading the status moves a run forward, so the number and order of the requests in the test
 * matter.
 */
#include "tests/fakebackend/DemoBackendFixture.h"

namespace quorell::fake {
namespace {

class AssetFanoutRoutesTest : public DemoBackendFixture
{
protected:
    const QString wyrleId = QStringLiteral("0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11");
    const QString summaryThreadId = QStringLiteral("c1d2e3f4-0001-4a00-8000-000000000001");

    // The id of the library's asset with that title.
    QString assetTitled(const QString &title)
    {
        const net::HTTPResponse listed =
            call("GET", QStringLiteral("/api/v1/wyrles/") + wyrleId + QStringLiteral("/assets"));
        const QJsonDocument body = QJsonDocument::fromJson(listed.body);
        // Takes the listing either as a bare array or as an object with an assets list.
        const QJsonArray assets = body.isArray() ? body.array() : body[QStringLiteral("assets")].toArray();
        for (const QJsonValue &asset : assets) {
            // The first match wins, so the title should be unique in the library.
            if (asset[QStringLiteral("title")].toString() == title)
                return asset[QStringLiteral("id")].toString();
        }
        // An empty id means no asset has that title; the test checks for it before sending
        // anything.
        return {};
    }

    // Apart from the asset, the key is all that differs between calls. The body is the same each
    // time, client_message_id included, so a new fan-out can only come from a new key.
    net::HTTPResponse fanOut(const QString &assetId, const QByteArray &key)
    {
        net::HTTPRequest request;
        request.method = "POST";
        request.url = backend.baseUrl().resolved(
            QUrl(QStringLiteral("/api/v1/assets/") + assetId + QStringLiteral("/actions/fan-out")));
        request.headers.set("Authorization", "Bearer " + idToken);
        request.headers.set("Content-Type", "application/json");
        request.headers.set("Idempotency-Key", key);
        // Two roles are addressed, which is why the reply is expected to have two children.
        request.body = QJsonDocument(QJsonObject{{QStringLiteral("target_thread_id"), summaryThreadId},
                                         {QStringLiteral("role_ids"),
                                             QJsonArray{QStringLiteral("d4e5f6a7-0001-4b00-8000-000000000001"),
                                                 QStringLiteral("d4e5f6a7-0002-4b00-8000-000000000002")}},
                                         {QStringLiteral("client_message_id"), QStringLiteral("m1")}})
                           .toJson();
        return test::runTask(transport.send(request));
    }
};

// A fan-out of the proposed checklist: its dispatch in the summary thread,
// one reply per idempotency key, running and then finished, a stop, and a
// draft refused.
TEST_F(AssetFanoutRoutesTest, AFanoutRunsThenFinishesAndIsRecordedInTheSummaryThread)
{
    serveSignedIn();
    const QString checklist = assetTitled(QStringLiteral("Launch checklist"));
    ASSERT_FALSE(checklist.isEmpty());
    const net::HTTPResponse started = fanOut(checklist, "key-1");
    ASSERT_EQ(started.status, 200);
    const QJsonObject fanout = QJsonDocument::fromJson(started.body).object();
    const QString fanoutId = fanout[QStringLiteral("fanout_id")].toString();
    EXPECT_EQ(fanout[QStringLiteral("status")].toString(), QStringLiteral("running"));
    // The reply keeps the state the asset was sent in: proposed, and so not yet reviewed.
    EXPECT_EQ(fanout[QStringLiteral("source_status")].toString(), QStringLiteral("proposed"));
    EXPECT_FALSE(fanout[QStringLiteral("source_reviewed")].toBool());
    ASSERT_EQ(fanout[QStringLiteral("children")].toArray().size(), 2);
    // Sent again with the same key, the request answers with the first fan-out and starts no
    // other.
    EXPECT_EQ(QJsonDocument::fromJson(fanOut(checklist, "key-1").body)[QStringLiteral("fanout_id")].toString(),
        fanoutId);

    // The dispatch is the summary thread's newest event, on whichever page.
    QJsonArray events;
    // Reads page after page from sequence 0 until one comes back empty. This relies on
    // next_after_sequence moving past the events just read; if it stood still, the loop would not
    // end.
    for (qint64 after = 0;;) {
        const QJsonObject page =
            QJsonDocument::fromJson(call("GET",
                                        QStringLiteral("/api/v1/threads/") + summaryThreadId
                                            + QStringLiteral("/events?after_sequence=") + QString::number(after))
                                        .body)
                .object();
        const QJsonArray more = page[QStringLiteral("events")].toArray();
        if (more.isEmpty())
            break;
        for (const QJsonValue &event : more)
            events.append(event);
        after = page[QStringLiteral("next_after_sequence")].toInteger();
    }
    ASSERT_FALSE(events.isEmpty());
    // The thread has older events from the seed, so the dispatch is looked for at the very end.
    const QJsonObject dispatched = events.last().toObject();
    EXPECT_EQ(dispatched[QStringLiteral("event_type")].toString(), QStringLiteral("asset.handoff_fanout_dispatched"));
    // The event's client id is a fixed prefix followed by the fan-out's id, so it can be traced to
    // this one dispatch.
    EXPECT_EQ(dispatched[QStringLiteral("client_event_id")].toString(),
        QStringLiteral("asset-handoff-fanout-dispatched:") + fanoutId);

    const QString statusPath = QStringLiteral("/api/v1/asset-fanouts/") + fanoutId;
    // The first status read still says running and the next one says completed. Another GET of
    // this path before or between the two would shift the answers and fail the test.
    EXPECT_EQ(QJsonDocument::fromJson(call("GET", statusPath).body)[QStringLiteral("status")].toString(),
        QStringLiteral("running"));
    const QJsonObject finished = QJsonDocument::fromJson(call("GET", statusPath).body).object();
    EXPECT_EQ(finished[QStringLiteral("status")].toString(), QStringLiteral("completed"));
    // The children finish together with the fan-out; the first stands for them here.
    EXPECT_EQ(finished[QStringLiteral("children")][0][QStringLiteral("status")].toString(),
        QStringLiteral("completed"));
    EXPECT_EQ(call("GET", QStringLiteral("/api/v1/asset-fanouts/unknown")).status, 404);

    // A second send, stopped while its agents work.
    const QString second =
        QJsonDocument::fromJson(fanOut(checklist, "key-2").body)[QStringLiteral("fanout_id")].toString();
    ASSERT_NE(second, fanoutId);
    // Stopped without reading its status first, since reads are what brought the first fan-out to
    // its end.
    const QJsonObject stopped = QJsonDocument::fromJson(
        call("POST", QStringLiteral("/api/v1/asset-fanouts/") + second + QStringLiteral("/cancel")).body)
                                    .object();
    EXPECT_EQ(stopped[QStringLiteral("status")].toString(), QStringLiteral("cancelled"));

    // Reopened as a draft, the checklist can't be sent.
    ASSERT_EQ(call("POST", QStringLiteral("/api/v1/assets/") + checklist + QStringLiteral("/actions/reopen")).status,
        200);
    // A fresh key, so the refusal comes from the asset's state and can't be a repeated earlier
    // reply.
    EXPECT_EQ(fanOut(checklist, "key-3").status, 409);
}

} // namespace
} // namespace quorell::fake
