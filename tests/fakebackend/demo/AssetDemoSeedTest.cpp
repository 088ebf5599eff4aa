#include "tests/fakebackend/DemoBackendFixture.h"

namespace quorell::fake {
namespace {

class AssetDemoSeedTest : public DemoBackendFixture
{
};

TEST_F(AssetDemoSeedTest, WeeklyPlanningShowsADraftAssetTheAssetRoutesServe)
{
    serveSignedIn();
    const QString threadId = QStringLiteral("c1d2e3f4-0001-4a00-8000-000000000001");
    const net::HTTPResponse events =
        call("GET", QStringLiteral("/api/v1/threads/") + threadId + QStringLiteral("/events?after_sequence=0"));
    ASSERT_EQ(events.status, 200);
    const QJsonArray listed = QJsonDocument::fromJson(events.body)[QStringLiteral("events")].toArray();
    // The thread's messages joined it before the asset was made.
    QStringList types;
    QList<qint64> sequences;
    for (const QJsonValue &listedEvent : listed) {
        types << listedEvent[QStringLiteral("event_type")].toString();
        sequences << listedEvent[QStringLiteral("server_sequence")].toInteger();
    }
    EXPECT_EQ(types, (QStringList{QStringLiteral("message.created"), QStringLiteral("message.created"),
                         QStringLiteral("message.created"), QStringLiteral("message.created"),
                         QStringLiteral("asset.created")}));
    EXPECT_EQ(sequences, (QList<qint64>{1, 2, 3, 4, 5}));
    ASSERT_FALSE(listed.isEmpty());
    const QJsonObject event = listed.last().toObject();
    const QString assetId = event[QStringLiteral("payload")][QStringLiteral("asset_id")].toString();

    const net::HTTPResponse asset = call("GET", QStringLiteral("/api/v1/assets/") + assetId);
    ASSERT_EQ(asset.status, 200);
    const QJsonDocument record = QJsonDocument::fromJson(asset.body);
    EXPECT_EQ(record[QStringLiteral("thread_id")].toString(), threadId);
    EXPECT_EQ(record[QStringLiteral("status")].toString(), QStringLiteral("draft"));
    EXPECT_EQ(record[QStringLiteral("title")].toString(), event[QStringLiteral("payload")][QStringLiteral("asset_title")].toString());

    const net::HTTPResponse proposed =
        call("POST", QStringLiteral("/api/v1/assets/") + assetId + QStringLiteral("/actions/propose"));
    ASSERT_EQ(proposed.status, 200);
    EXPECT_EQ(QJsonDocument::fromJson(proposed.body)[QStringLiteral("status")].toString(), QStringLiteral("proposed"));
}

} // namespace
} // namespace quorell::fake
