/*
 * Covers the two ways a file gets into a new draft asset: one multipart post, and an upload
 * session filled chunk by chunk. Both tests create the draft in the same wyrle, send the bytes,
 * and then read the asset's file list to see what was kept. Plain JSON calls go through the
 * fixture's call; the uploads are built on its transport, with headers of their own.
 */
#include "tests/fakebackend/DemoBackendFixture.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QPair>
#include <QtCore/QUrl>

namespace quorell::fake {
namespace {

class AssetCreationRoutesTest : public DemoBackendFixture
{};

// What "New Asset…" sends: the limits, the draft, its posted file, kept
// whole and downloadable from the asset.
TEST_F(AssetCreationRoutesTest, ACreatedDraftKeepsItsPostedFile)
{
    serveSignedIn();
    const net::HTTPResponse limits = call("GET", QStringLiteral("/api/v1/asset-upload-capabilities"));
    ASSERT_EQ(limits.status, 200);
    // The limit is 10 MiB, 10 * 1024 * 1024 = 10485760 bytes.
    EXPECT_EQ(QJsonDocument::fromJson(limits.body)[QStringLiteral("single_upload_max_bytes")].toInteger(),
        10 * 1024 * 1024);

    const QString wyrleId = QStringLiteral("0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11");
    const net::HTTPResponse created =
        call("POST", QStringLiteral("/api/v1/wyrles/") + wyrleId + QStringLiteral("/assets"),
            R"({"title":"Poster","type":"image","custody":"server_blind"})");
    ASSERT_EQ(created.status, 201);
    const QString assetId = QJsonDocument::fromJson(created.body)[QStringLiteral("id")].toString();
    EXPECT_EQ(QJsonDocument::fromJson(created.body)[QStringLiteral("status")].toString(), QStringLiteral("draft"));
    // A title of spaces alone counts as missing; type and custody are the ones accepted above, so
    // the title is what gets it refused.
    EXPECT_EQ(call("POST", QStringLiteral("/api/v1/wyrles/") + wyrleId + QStringLiteral("/assets"),
                  R"({"title":"  ","type":"image","custody":"server_blind"})")
                  .status,
        422);

    net::HTTPRequest upload;
    upload.method = "POST";
    upload.url =
        backend.baseUrl().resolved(QUrl(QStringLiteral("/api/v1/assets/") + assetId + QStringLiteral("/files")));
    upload.headers.set("Authorization", "Bearer " + idToken);
    // The boundary named here must be the one the body uses, or the parts can't be told apart.
    upload.headers.set("Content-Type", "multipart/form-data; boundary=b1");
    const QByteArray pixels = "poster pixels";
    // Each part opens with --b1 and has a blank line between its headers and its content; --b1--
    // closes the body. The line break before a boundary belongs to the boundary, so the file is
    // exactly the 13 bytes of pixels.
    upload.body = "--b1\r\nContent-Disposition: form-data; name=\"role\"\r\n\r\nsource\r\n"
                  "--b1\r\nContent-Disposition: form-data; name=\"file\"; filename=\"poster.png\"\r\n"
                  "Content-Type: image/png\r\n\r\n"
        + pixels + "\r\n--b1--\r\n";
    ASSERT_EQ(test::runTask(transport.send(upload)).status, 201);

    const net::HTTPResponse files = call("GET", QStringLiteral("/api/v1/assets/") + assetId + QStringLiteral("/files"));
    ASSERT_EQ(files.status, 200);
    // If no file were listed, first() would give an undefined value and the object would be empty,
    // so the checks below would fail rather than crash.
    const QJsonObject file = QJsonDocument::fromJson(files.body).array().first().toObject();
    EXPECT_EQ(file[QStringLiteral("file_name")].toString(), QStringLiteral("poster.png"));
    EXPECT_EQ(file[QStringLiteral("mime_type")].toString(), QStringLiteral("image/png"));
    // The hash is worked out here from the bytes sent, so the listed checksum has to match the
    // content and not just be present.
    EXPECT_EQ(file[QStringLiteral("checksum")].toString().toLatin1(),
        QCryptographicHash::hash(pixels, QCryptographicHash::Sha256).toHex());
    // The download needs the file's id besides the asset's, taken from the listing just read.
    const net::HTTPResponse body = call("GET",
        QStringLiteral("/api/v1/assets/") + assetId + QStringLiteral("/download?file_id=")
            + file[QStringLiteral("id")].toString());
    EXPECT_EQ(body.body, pixels);
}

// A file too large for one post goes up in chunks: once its session
// completes, the draft lists it among its files, as a posted one.
TEST_F(AssetCreationRoutesTest, ACompletedUploadSessionAddsItsFileToTheDraft)
{
    serveSignedIn();
    const QString wyrleId = QStringLiteral("0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11");
    const net::HTTPResponse created =
        call("POST", QStringLiteral("/api/v1/wyrles/") + wyrleId + QStringLiteral("/assets"),
            R"({"title":"Recording","type":"file","custody":"server_blind"})");
    ASSERT_EQ(created.status, 201);
    const QString assetId = QJsonDocument::fromJson(created.body)[QStringLiteral("id")].toString();
    const QString files = QStringLiteral("/api/v1/assets/") + assetId + QStringLiteral("/files");

    // One byte more than a chunk: two chunks.
    const QByteArray bytes(8 * 1024 * 1024 + 1, 'r');
    // Hex digest, used both for the whole file's checksum and for the header of each chunk.
    const auto sha256 = [](const QByteArray &data) {
        return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
    };
    // Sends a request with the fixture's token and any extra headers; the session, chunk and
    // completion requests all go through it.
    const auto send = [this](const QByteArray &method, const QString &path, const QByteArray &body,
                          const QList<QPair<QByteArray, QByteArray>> &headers) {
        net::HTTPRequest request;
        request.method = method;
        request.url = backend.baseUrl().resolved(QUrl(path));
        request.headers.set("Authorization", "Bearer " + idToken);
        for (const auto &[name, value] : headers)
            request.headers.set(name, value);
        request.body = body;
        return test::runTask(transport.send(request));
    };
    // The session is told the name, type, size and checksum of the whole file before any chunk is
    // sent.
    const net::HTTPResponse opened = send("POST", files + QStringLiteral("/upload-sessions"),
        QJsonDocument(QJsonObject{{QStringLiteral("file_name"), QStringLiteral("talk.m4a")},
                          {QStringLiteral("mime_type"), QStringLiteral("audio/mp4")},
                          {QStringLiteral("checksum"), QString::fromLatin1(sha256(bytes))},
                          {QStringLiteral("size_bytes"), bytes.size()},
                          {QStringLiteral("role"), QStringLiteral("source")}})
            .toJson(),
        {{"Content-Type", "application/json"}, {"Idempotency-Key", "large-1"}});
    ASSERT_EQ(opened.status, 201);
    // The id becomes one segment of a path, so it is percent-encoded: a slash in it, for example,
    // would turn into %2F instead of splitting the path.
    const QString session = QString::fromLatin1(
        QUrl::toPercentEncoding(QJsonDocument::fromJson(opened.body)[QStringLiteral("id")].toString()));
    const QString sessionPath = files + QStringLiteral("/upload-sessions/") + session;
    // The 8388609 bytes split into a first chunk of 8388608 and a second of 1, so the short last
    // chunk is covered too.
    const QList<QByteArray> chunks{bytes.first(8 * 1024 * 1024), bytes.last(1)};
    // Chunks are numbered from 0 and sent in order. Each carries its own hash, not the one of the
    // whole file declared when the session was opened.
    for (qsizetype index = 0; index < chunks.size(); ++index) {
        ASSERT_EQ(send("PUT", sessionPath + QStringLiteral("/chunks/") + QString::number(index), chunks[index],
                      {{"X-Chunk-SHA256", sha256(chunks[index])}})
                      .status,
            200);
    }
    // Completion needs no body. Its reply describes the finished file, and the id in it is
    // compared with the listing below.
    const net::HTTPResponse completed = send("POST", sessionPath + QStringLiteral("/complete"), {}, {});
    ASSERT_EQ(completed.status, 200);

    const QJsonArray listed = QJsonDocument::fromJson(call("GET", files).body).array();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.first()[QStringLiteral("id")], QJsonDocument::fromJson(completed.body)[QStringLiteral("id")]);
    EXPECT_EQ(listed.first()[QStringLiteral("file_name")].toString(), QStringLiteral("talk.m4a"));
    // The asset's own record must count the file as well, not only the file list.
    EXPECT_EQ(QJsonDocument::fromJson(
                  call("GET", QStringLiteral("/api/v1/assets/") + assetId).body)[QStringLiteral("file_count")]
                  .toInt(),
        1);
}

} // namespace
} // namespace quorell::fake
