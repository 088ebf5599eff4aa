#include "tests/fakebackend/DemoBackendFixture.h"

namespace quorell::fake {
namespace {

class AssetDeckDemoSeedTest : public DemoBackendFixture
{
};

const QString deckSeedDeckId = QStringLiteral("a55e7c0d-0104-4e00-8000-000051040001");

TEST_F(AssetDeckDemoSeedTest, TheStudioDeckShowsItsLibrarysPhotoOnItsPictureSlide)
{
    serveSignedIn();
    const QJsonArray files = QJsonDocument::fromJson(
        call("GET", QStringLiteral("/api/v1/assets/") + deckSeedDeckId + QStringLiteral("/files")).body).array();
    ASSERT_EQ(files.size(), 3);
    const QString sourceId = files[0][QStringLiteral("id")].toString();
    const net::HTTPResponse source = call("GET",
        QStringLiteral("/api/v1/assets/") + deckSeedDeckId + QStringLiteral("/download?file_id=") + sourceId);
    ASSERT_EQ(source.status, 200);
    const QJsonArray slides = QJsonDocument::fromJson(source.body)[QStringLiteral("slides")].toArray();
    ASSERT_EQ(slides.size(), 5);
    const QString photoId = slides[3][QStringLiteral("image_asset_id")].toString();

    const QJsonDocument photo = QJsonDocument::fromJson(call("GET", QStringLiteral("/api/v1/assets/") + photoId).body);
    EXPECT_EQ(photo[QStringLiteral("type")].toString(), QStringLiteral("image"));
    const QJsonDocument deck = QJsonDocument::fromJson(call("GET", QStringLiteral("/api/v1/assets/") + deckSeedDeckId).body);
    EXPECT_EQ(photo[QStringLiteral("thread_id")], deck[QStringLiteral("thread_id")]);
    EXPECT_EQ(photo[QStringLiteral("wyrle_id")], deck[QStringLiteral("wyrle_id")]);
    const QJsonArray photoFiles = QJsonDocument::fromJson(
        call("GET", QStringLiteral("/api/v1/assets/") + photoId + QStringLiteral("/files")).body).array();
    ASSERT_EQ(photoFiles.size(), 1);
    const net::HTTPResponse png = call("GET", QStringLiteral("/api/v1/assets/") + photoId
        + QStringLiteral("/download?file_id=") + photoFiles[0][QStringLiteral("id")].toString());
    EXPECT_TRUE(png.body.startsWith("\x89PNG\r\n\x1a\n"));
}

TEST_F(AssetDeckDemoSeedTest, AShareGoesLiveOnlyOnceEverySlotHoldsItsFile)
{
    serveSignedIn();
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("expires_at"), QStringLiteral("2030-01-02T03:04:05Z")},
        {QStringLiteral("files"), QJsonArray{QJsonObject{{QStringLiteral("ciphertext_size"), 64}},
            QJsonObject{{QStringLiteral("ciphertext_size"), 80}}}}}).toJson();
    const net::HTTPResponse created =
        call("POST", QStringLiteral("/api/v1/assets/") + deckSeedDeckId + QStringLiteral("/external-shares"), body);
    ASSERT_EQ(created.status, 201);
    const QJsonDocument draft = QJsonDocument::fromJson(created.body);
    const QString shareId = draft[QStringLiteral("id")].toString();
    const QJsonArray slots = draft[QStringLiteral("files")].toArray();
    ASSERT_EQ(slots.size(), 2);
    EXPECT_EQ(slots[1][QStringLiteral("position")].toInt(), 1);
    EXPECT_FALSE(slots[1][QStringLiteral("uploaded")].toBool());

    const QString activate = QStringLiteral("/api/v1/external-shares/") + shareId + QStringLiteral("/activate");
    EXPECT_EQ(call("POST", activate).status, 409);
    for (const QJsonValue &slot : slots)
        ASSERT_EQ(call("POST", QStringLiteral("/api/v1/external-shares/") + shareId + QStringLiteral("/files/")
                      + slot[QStringLiteral("id")].toString(), "sealed").status, 200);
    const net::HTTPResponse live = call("POST", activate);
    ASSERT_EQ(live.status, 200);
    const QJsonDocument share = QJsonDocument::fromJson(live.body);
    EXPECT_EQ(share[QStringLiteral("state")].toString(), QStringLiteral("active"));
    EXPECT_EQ(share[QStringLiteral("expires_at")].toString(), QStringLiteral("2030-01-02T03:04:05Z"));
    EXPECT_TRUE(share[QStringLiteral("viewer_url")].toString().startsWith(QStringLiteral("https://")));
}

} // namespace
} // namespace quorell::fake
