/*
 * Covers the chat file endpoints: the exact bytes of the multipart body, the two specs, the
 * decoding of the upload reply, and an upload and downloads against the fake backend. The boundary
 * is not known in advance on the wire, so that test reads it from the received Content-Type and
 * rebuilds the expected body with it. It therefore leans on the byte-for-byte test for the layout
 * itself.
 */
#include "api/chatfiles/UploadAPI.h"
#include "base/json/Document.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/support/TestText.h"

#include <QtCore/QRegularExpression>

using namespace quorell;
using namespace quorell::test;

TEST(UploadAPI, MultipartBodyByteForByte)
{
    // The quote in the file name becomes an underscore, as it would otherwise end the quoted
    // filename parameter early.
    const QByteArray body =
        UploadAPI::multipartBody("PNG", QStringLiteral("a\"b.png"), QStringLiteral("image/png"), QStringLiteral("B-1"));
    EXPECT_EQ(body,
        QByteArray("--B-1\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a_b.png\"\r\n"
                   "Content-Type: image/png\r\n\r\nPNG\r\n--B-1--\r\n"));

    // CR and LF are replaced one for one, so "x\r\ny.txt" gives "x__y.txt" and a line break in the
    // MIME type cannot begin a header line of its own. Semicolons, backslashes and letters of
    // other scripts stay, written as UTF-8.
    const struct
    {
        QString fileName;
        QString mimeType;
        QByteArray header;
    } cases[] = {
        {QStringLiteral("x\r\ny.txt"), QStringLiteral("text/plain\nX-Evil: 1"),
            "filename=\"x__y.txt\"\r\nContent-Type: text/plain_X-Evil: 1\r\n"},
        {u8("отчёт; \\日本.pdf"), QStringLiteral("application/pdf"),
            u8("filename=\"отчёт; \\日本.pdf\"\r\nContent-Type: application/pdf\r\n").toUtf8()},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(UploadAPI::multipartBody("", c.fileName, c.mimeType, QStringLiteral("B")).contains(c.header))
            << qPrintable(c.fileName);

    // Empty bytes: the blank line, the empty part's end, then the closing boundary.
    EXPECT_TRUE(UploadAPI::multipartBody("", QStringLiteral("e"), QStringLiteral("t/x"), QStringLiteral("B"))
                    .endsWith("Content-Type: t/x\r\n\r\n\r\n--B--\r\n"));
}

TEST(UploadAPI, SpecsAndReply)
{
    // The space and the slash are escaped so that the id stays a single path segment.
    const APIRequestSpec download = UploadAPI::chatFileDownloadSpec(QStringLiteral("f 1/2"));
    EXPECT_EQ(download.path, QStringLiteral("/chat/file/f%201%2F2/download"));
    EXPECT_EQ(download.method, HTTPMethod::get);
    EXPECT_EQ(download.policy, (EndpointPolicy{.requiresAuth = true, .includeEncryptionKey = true}));
    EXPECT_FALSE(download.headers.has_value());

    const APIRequestSpec upload = UploadAPI::chatUploadSpec();
    EXPECT_EQ(upload.path, QStringLiteral("/chat/upload"));
    EXPECT_EQ(upload.method, HTTPMethod::post);
    EXPECT_EQ(upload.policy, (EndpointPolicy{.requiresAuth = true}));
    EXPECT_EQ(upload.headers, (QMap<QByteArray, QByteArray>{{"X-Quorell-Default-Wyrle", "1"}}));

    using Reply = UploadAPI::ChatUploadResponse;
    // A null expires_at decodes as unset, and the unknown url key is ignored.
    EXPECT_EQ(json::decode<Reply>(R"({"file_id":"f","filename":"a.png","content_type":"image/png","size":3,
        "expires_at":null,"url":"x"})"),
        (Reply{.fileId = QStringLiteral("f"),
            .filename = QStringLiteral("a.png"),
            .contentType = QStringLiteral("image/png"),
            .size = 3}));
    // The expiry is kept as text and not parsed, so "soon" passes.
    EXPECT_EQ(json::decode<Reply>(R"({"file_id":"f","filename":"a","content_type":"t","size":3,"expires_at":"soon"})")
                  .expiresAt,
        QStringLiteral("soon"));
    // size is required and must be a number: leaving it out fails, and so does "3" in quotes
    // below.
    EXPECT_FALSE(reads<Reply>(R"({"file_id":"f","filename":"a","content_type":"t"})"));
    EXPECT_FALSE(reads<Reply>(R"({"file_id":"f","filename":"a","content_type":"t","size":"3"})"));
}

using UploadAPIWire = APIClientFixture;

TEST_F(UploadAPIWire, UploadsOneFileAndDownloadsById)
{
    backend.on("POST", "/api/v1/chat/upload")
        .always(
            fake::Reply::json(object(R"({"file_id":"f/1","filename":"a.png","content_type":"image/png","size":3})")));
    // The id in the route is a placeholder, so the escaped f%2F1 has to match as one segment.
    backend.on("GET", "/api/v1/chat/file/{id}/download").always(fake::Reply::text("bytes", "image/png"));

    const auto uploaded = runTask(UploadAPI::uploadChatFile("PNG", QStringLiteral("a.png"), QStringLiteral("image/png"),
        QStringLiteral("uid-1"), *client));
    EXPECT_EQ(uploaded.fileId, QStringLiteral("f/1"));
    // sent() expects exactly one request in the log, so it has to be called before the downloads
    // add theirs.
    const fake::Request &post = sent();
    const QByteArray contentType = post.header("Content-Type");
    // The boundary must be a UUID in upper case without braces; the group captures it for the body
    // comparison below.
    const QRegularExpression form(QStringLiteral("^multipart/form-data; boundary=([0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-"
                                                 "[0-9A-F]{4}-[0-9A-F]{12})$"));
    const auto match = form.match(QString::fromLatin1(contentType));
    ASSERT_TRUE(match.hasMatch()) << contentType.constData();
    EXPECT_EQ(post.body,
        UploadAPI::multipartBody("PNG", QStringLiteral("a.png"), QStringLiteral("image/png"), match.captured(1)));
    EXPECT_EQ(post.header("X-Quorell-Default-Wyrle"), "1");
    EXPECT_EQ(post.header("Authorization"), "Bearer id-token-1");
    EXPECT_FALSE(post.hasHeader("X-Wyrle-Key"));

    // The key goes along with a download when it can be had, and its absence does not stop it.
    EXPECT_EQ(runTask(client->requestData(UploadAPI::chatFileDownloadSpec(QStringLiteral("f/1")))), "bytes");
    EXPECT_EQ(backend.requests().last().target, "/api/v1/chat/file/f%2F1/download");
    EXPECT_EQ(backend.requests().last().header("X-Wyrle-Key"), key.toLatin1());
    // From here the key source throws. KeyNotFound is not the changed-user error, so the download
    // goes on and merely leaves the header out.
    keyFailure = std::make_exception_ptr(KeyNotFound());
    EXPECT_EQ(runTask(client->requestData(UploadAPI::chatFileDownloadSpec(QStringLiteral("f/1")))), "bytes");
    EXPECT_FALSE(backend.requests().last().hasHeader("X-Wyrle-Key"));
}
