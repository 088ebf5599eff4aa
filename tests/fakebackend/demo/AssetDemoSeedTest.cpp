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
    ASSERT_EQ(listed.size(), 1);
    const QJsonObject event = listed.first().toObject();
    EXPECT_EQ(event[QStringLiteral("event_type")].toString(), QStringLiteral("asset.created"));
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
