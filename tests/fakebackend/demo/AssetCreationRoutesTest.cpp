#include "tests/fakebackend/DemoBackendFixture.h"

#include <QtCore/QCryptographicHash>

namespace quorell::fake {
namespace {

class AssetCreationRoutesTest : public DemoBackendFixture
{
};

// What "New Asset…" sends: the limits, the draft, its posted file, kept
// whole and downloadable from the asset.
TEST_F(AssetCreationRoutesTest, ACreatedDraftKeepsItsPostedFile)
{
    serveSignedIn();
    const net::HTTPResponse limits = call("GET", QStringLiteral("/api/v1/asset-upload-capabilities"));
    ASSERT_EQ(limits.status, 200);
    EXPECT_EQ(QJsonDocument::fromJson(limits.body)[QStringLiteral("single_upload_max_bytes")].toInteger(),
        10 * 1024 * 1024);

    const QString wyrleId = QStringLiteral("0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11");
    const net::HTTPResponse created = call("POST", QStringLiteral("/api/v1/wyrles/") + wyrleId + QStringLiteral("/assets"),
        R"({"title":"Poster","type":"image","custody":"server_blind"})");
    ASSERT_EQ(created.status, 201);
    const QString assetId = QJsonDocument::fromJson(created.body)[QStringLiteral("id")].toString();
    EXPECT_EQ(QJsonDocument::fromJson(created.body)[QStringLiteral("status")].toString(), QStringLiteral("draft"));
    EXPECT_EQ(call("POST", QStringLiteral("/api/v1/wyrles/") + wyrleId + QStringLiteral("/assets"),
                  R"({"title":"  ","type":"image","custody":"server_blind"})")
                  .status,
        422);

    net::HTTPRequest upload;
    upload.method = "POST";
    upload.url = backend.baseUrl().resolved(QUrl(QStringLiteral("/api/v1/assets/") + assetId + QStringLiteral("/files")));
    upload.headers.set("Authorization", "Bearer " + idToken);
    upload.headers.set("Content-Type", "multipart/form-data; boundary=b1");
    const QByteArray pixels = "poster pixels";
    upload.body = "--b1\r\nContent-Disposition: form-data; name=\"role\"\r\n\r\nsource\r\n"
                  "--b1\r\nContent-Disposition: form-data; name=\"file\"; filename=\"poster.png\"\r\n"
                  "Content-Type: image/png\r\n\r\n"
        + pixels + "\r\n--b1--\r\n";
    ASSERT_EQ(test::runTask(transport.send(upload)).status, 201);

    const net::HTTPResponse files = call("GET", QStringLiteral("/api/v1/assets/") + assetId + QStringLiteral("/files"));
    ASSERT_EQ(files.status, 200);
    const QJsonObject file = QJsonDocument::fromJson(files.body).array().first().toObject();
    EXPECT_EQ(file[QStringLiteral("file_name")].toString(), QStringLiteral("poster.png"));
    EXPECT_EQ(file[QStringLiteral("mime_type")].toString(), QStringLiteral("image/png"));
    EXPECT_EQ(file[QStringLiteral("checksum")].toString().toLatin1(),
        QCryptographicHash::hash(pixels, QCryptographicHash::Sha256).toHex());
    const net::HTTPResponse body = call("GET", QStringLiteral("/api/v1/assets/") + assetId
            + QStringLiteral("/download?file_id=") + file[QStringLiteral("id")].toString());
    EXPECT_EQ(body.body, pixels);
}

} // namespace
} // namespace quorell::fake
