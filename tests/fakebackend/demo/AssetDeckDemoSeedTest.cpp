/*
 * Checks the seeded deck and the life of an external share made from it. One test goes from the
 * deck's source file to the photo one of its slides names. The others take a share through its
 * states: draftShare creates it and returns its slots, uploadEverySlot fills them, and a post to
 * activatePath makes it live, after which it can be listed and revoked. Each test signs in before
 * it uses these helpers.
 */
#include "tests/fakebackend/DemoBackendFixture.h"

namespace quorell::fake {
namespace {

const QString deckSeedDeckId = QStringLiteral("a55e7c0d-0104-4e00-8000-000051040001");

class AssetDeckDemoSeedTest : public DemoBackendFixture
{
protected:
    // A draft of two files of the deck, downloads allowed.
    QJsonDocument draftShare()
    {
        // Only the sizes of the two files are declared, 64 and 80 bytes. The tests don't depend on
        // them: uploadEverySlot posts the same six bytes to each slot and expects 200.
        const QByteArray body =
            QJsonDocument(QJsonObject{{QStringLiteral("expires_at"), QStringLiteral("2030-01-02T03:04:05Z")},
                              {QStringLiteral("allow_download"), true},
                              {QStringLiteral("files"),
                                  QJsonArray{QJsonObject{{QStringLiteral("ciphertext_size"), 64}},
                                      QJsonObject{{QStringLiteral("ciphertext_size"), 80}}}}})
                .toJson();
        const net::HTTPResponse created =
            call("POST", QStringLiteral("/api/v1/assets/") + deckSeedDeckId + QStringLiteral("/external-shares"), body);
        // An ASSERT can't be used in a function that returns a value. If creation fails, the
        // caller gets a document without the expected id and slots, and its own checks fail in
        // turn.
        EXPECT_EQ(created.status, 201);
        return QJsonDocument::fromJson(created.body);
    }

    // A failed ASSERT in here ends only this helper, not the test that called it; the activation
    // that follows in the test then runs with slots still empty.
    void uploadEverySlot(const QString &shareId, const QJsonArray &slots)
    {
        for (const QJsonValue &slot : slots)
            ASSERT_EQ(call("POST",
                          QStringLiteral("/api/v1/external-shares/") + shareId + QStringLiteral("/files/")
                              + slot[QStringLiteral("id")].toString(),
                          "sealed")
                          .status,
                200);
    }

    static QString activatePath(const QString &shareId)
    {
        return QStringLiteral("/api/v1/external-shares/") + shareId + QStringLiteral("/activate");
    }
};

TEST_F(AssetDeckDemoSeedTest, TheStudioDeckShowsItsLibrarysPhotoOnItsPictureSlide)
{
    serveSignedIn();
    const QJsonArray files = QJsonDocument::fromJson(
        call("GET", QStringLiteral("/api/v1/assets/") + deckSeedDeckId + QStringLiteral("/files")).body)
                                 .array();
    // Guards the index below: the first of the deck's three files is its source, a JSON document
    // with the slides.
    ASSERT_EQ(files.size(), 3);
    const QString sourceId = files[0][QStringLiteral("id")].toString();
    const net::HTTPResponse source = call("GET",
        QStringLiteral("/api/v1/assets/") + deckSeedDeckId + QStringLiteral("/download?file_id=") + sourceId);
    ASSERT_EQ(source.status, 200);
    const QJsonArray slides = QJsonDocument::fromJson(source.body)[QStringLiteral("slides")].toArray();
    ASSERT_EQ(slides.size(), 5);
    // Index 3 is the fourth of the five slides. It names an asset, not a file, so the photo's file
    // list has to be read before the picture can be downloaded.
    const QString photoId = slides[3][QStringLiteral("image_asset_id")].toString();

    const QJsonDocument photo = QJsonDocument::fromJson(call("GET", QStringLiteral("/api/v1/assets/") + photoId).body);
    EXPECT_EQ(photo[QStringLiteral("type")].toString(), QStringLiteral("image"));
    const QJsonDocument deck =
        QJsonDocument::fromJson(call("GET", QStringLiteral("/api/v1/assets/") + deckSeedDeckId).body);
    // The photo must lie in the same thread and the same wyrle as the deck that shows it.
    EXPECT_EQ(photo[QStringLiteral("thread_id")], deck[QStringLiteral("thread_id")]);
    EXPECT_EQ(photo[QStringLiteral("wyrle_id")], deck[QStringLiteral("wyrle_id")]);
    const QJsonArray photoFiles = QJsonDocument::fromJson(
        call("GET", QStringLiteral("/api/v1/assets/") + photoId + QStringLiteral("/files")).body)
                                      .array();
    ASSERT_EQ(photoFiles.size(), 1);
    const net::HTTPResponse png = call("GET",
        QStringLiteral("/api/v1/assets/") + photoId + QStringLiteral("/download?file_id=")
            + photoFiles[0][QStringLiteral("id")].toString());
    // Compares the PNG signature at the start, so a JSON error body or another image format would
    // fail.
    EXPECT_TRUE(png.body.startsWith("\x89PNG\r\n\x1a\n"));
}

TEST_F(AssetDeckDemoSeedTest, AShareGoesLiveOnlyOnceEverySlotHoldsItsFile)
{
    serveSignedIn();
    const QJsonDocument draft = draftShare();
    const QString shareId = draft[QStringLiteral("id")].toString();
    const QJsonArray slots = draft[QStringLiteral("files")].toArray();
    ASSERT_EQ(slots.size(), 2);
    // Positions count from 0, so the second of the two slots has position 1.
    EXPECT_EQ(slots[1][QStringLiteral("position")].toInt(), 1);
    EXPECT_FALSE(slots[1][QStringLiteral("uploaded")].toBool());

    // The same request is refused here and accepted below; only the uploads come in between.
    EXPECT_EQ(call("POST", activatePath(shareId)).status, 409);
    uploadEverySlot(shareId, slots);
    const net::HTTPResponse live = call("POST", activatePath(shareId));
    ASSERT_EQ(live.status, 200);
    const QJsonDocument share = QJsonDocument::fromJson(live.body);
    EXPECT_EQ(share[QStringLiteral("state")].toString(), QStringLiteral("active"));
    // The expiry is the one given when the draft was made: activation leaves it alone.
    EXPECT_EQ(share[QStringLiteral("expires_at")].toString(), QStringLiteral("2030-01-02T03:04:05Z"));
    EXPECT_TRUE(share[QStringLiteral("viewer_url")].toString().startsWith(QStringLiteral("https://")));
}

// The asset's list of links holds a share from its activation on, once, as
// the person who made it sees it.
TEST_F(AssetDeckDemoSeedTest, AnActivatedShareIsListedAmongItsAssetsLinks)
{
    serveSignedIn();
    const QString listPath = QStringLiteral("/api/v1/assets/") + deckSeedDeckId + QStringLiteral("/external-shares");
    const QJsonDocument draft = draftShare();
    const QString shareId = draft[QStringLiteral("id")].toString();
    uploadEverySlot(shareId, draft[QStringLiteral("files")].toArray());
    // Every slot is filled by now, so it is the activation, and not the last upload, that puts a
    // share on the list.
    EXPECT_EQ(QJsonDocument::fromJson(call("GET", listPath).body).array(), QJsonArray()) << "a draft is no link yet";

    ASSERT_EQ(call("POST", activatePath(shareId)).status, 200);
    // Activated a second time on purpose: the repeat succeeds too, and the list must still hold
    // one entry.
    ASSERT_EQ(call("POST", activatePath(shareId)).status, 200);
    const QJsonArray listed = QJsonDocument::fromJson(call("GET", listPath).body).array();
    ASSERT_EQ(listed.size(), 1);
    const QJsonObject link = listed[0].toObject();
    EXPECT_EQ(link[QStringLiteral("id")].toString(), shareId);
    // Two files were declared in draftShare, and the link counts both.
    EXPECT_EQ(link[QStringLiteral("file_count")].toInt(), 2);
    EXPECT_EQ(link[QStringLiteral("allow_download")], QJsonValue(true));
    EXPECT_EQ(link[QStringLiteral("expires_at")].toString(), QStringLiteral("2030-01-02T03:04:05Z"));
    // The server sets this time, so only its presence as a string can be checked.
    EXPECT_TRUE(link[QStringLiteral("created_at")].isString());
    EXPECT_EQ(link[QStringLiteral("created_by_name")].toString(), QStringLiteral("Demo User"));
    EXPECT_EQ(link[QStringLiteral("created_by_you")], QJsonValue(true));
    EXPECT_EQ(link[QStringLiteral("can_revoke")], QJsonValue(true));
    // Compared as a JSON value because a missing key would also read as false through toBool().
    EXPECT_EQ(link[QStringLiteral("source_changed")], QJsonValue(false));
    EXPECT_FALSE(link.contains(QStringLiteral("last_accessed_at"))) << "nobody opened it yet";

    ASSERT_EQ(call("POST", QStringLiteral("/api/v1/external-shares/") + shareId + QStringLiteral("/revoke")).status,
        200);
    // Revoking takes the share off the list altogether, rather than leaving it there with another
    // state.
    EXPECT_EQ(QJsonDocument::fromJson(call("GET", listPath).body).array(), QJsonArray());
}

} // namespace
} // namespace quorell::fake
