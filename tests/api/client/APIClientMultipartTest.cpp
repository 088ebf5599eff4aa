/*
 * Uploads files as multipart forms to a fake backend and pins the bytes of the body, the order of
 * its parts, the accepted MIME types and what becomes of the replies. A test that uploads
 * registers a reply for the asset route first, runs the upload to its end and then reads the
 * captured request or the error. The fixture holds what these steps share, including the lists of
 * token and key lookups, which show how far a refused upload got.
 */
#include "tests/api/client/APIClientFixture.h"

#include "api/client/APIError.h"
#include "base/json/Reader.h"
#include "base/text/UUID.h"
#include "tests/api/client/APIErrorOf.h"

#include <QtCore/QJsonObject>

using namespace quorell;
using namespace quorell::test;

namespace {

struct StoredAssetReply
{
    QString assetId{};
    static StoredAssetReply fromJson(const json::Reader &r) { return {r.required<QString>("asset_id")}; }
};

const QByteArray kAssetUploadRoute = "/api/v1/assets/{asset_id}/content";

// The JSON content type is given under a lower-case name, so an upload is right only if the
// multipart type replaces it whatever its letter case.
APIRequestSpec assetUploadSpec()
{
    return {.path = QStringLiteral("/assets/a1/content"),
        .method = HTTPMethod::post,
        .policy = {.requiresAuth = true, .includeEncryptionKey = true, .requiresEncryptionKey = true},
        .headers = QMap<QByteArray, QByteArray>{{"content-type", "application/json"}, {"X-Asset-Kind", "sealed"}}};
}

fake::Reply storedAssetReply()
{
    return fake::Reply::json(QJsonObject{{QStringLiteral("asset_id"), QStringLiteral("a1")}});
}

// The boundary the request's "Content-Type" names.
QByteArray boundaryOf(const fake::Request &request)
{
    const QByteArray prefix = "multipart/form-data; boundary=";
    const QByteArray type = request.header("Content-Type");
    return type.startsWith(prefix) ? type.sliced(prefix.size()) : QByteArray();
}

} // namespace

using APIClientMultipart = APIClientFixture;

TEST_F(APIClientMultipart, BodyIsTheFieldsThenTheFileByteForByte)
{
    backend.on("POST", kAssetUploadRoute).always(storedAssetReply());
    // A quote, a backslash, CR and LF could each break a quoted header parameter. Each becomes one
    // underscore, so this name is sent as a_b_c__.
    const QString hostile = QStringLiteral("a\"b\\c\r\n");
    // The length is explicit because the first byte is zero, where a plain C string would end. The
    // 7 bytes also hold a CRLF followed by two dashes, the start of a delimiter line, and must
    // still pass unescaped.
    const QByteArray file("\x00\x01\r\n--\xff", 7);
    const StoredAssetReply reply = runTask(client->uploadMultipart<StoredAssetReply>(assetUploadSpec(),
        {{QStringLiteral("title"), QStringLiteral("Plan \u00e9")},
            {QStringLiteral("description"), QStringLiteral("two\r\nlines \"quoted\"")}, {hostile, QStringLiteral("x")}},
        QStringLiteral("file"), hostile + QStringLiteral(".bin"), QStringLiteral("application/octet-stream"), file,
        QStringLiteral("uid-1")));
    EXPECT_EQ(reply.assetId, QStringLiteral("a1"));

    const QByteArray boundary = boundaryOf(sent());
    // This has to stop the test on failure: the next line cuts off the 8 bytes of "Quorell-", and
    // sliced() must not be given a position past the end.
    ASSERT_TRUE(boundary.startsWith("Quorell-")) << sent().header("Content-Type").toStdString();
    EXPECT_TRUE(text::isUuid(QString::fromLatin1(boundary.sliced(8))));
    // The fields are passed as title, description and the hostile name, but are expected sorted by
    // name with the file part last. Only names are cleaned: the description keeps its CRLF and
    // quotes, and the accented letter goes out as the UTF-8 bytes C3 A9.
    const QByteArray expected = "--" + boundary
        + "\r\n"
          "Content-Disposition: form-data; name=\"a_b_c__\"\r\n\r\n"
          "x\r\n"
          "--"
        + boundary
        + "\r\n"
          "Content-Disposition: form-data; name=\"description\"\r\n\r\n"
          "two\r\nlines \"quoted\"\r\n"
          "--"
        + boundary
        + "\r\n"
          "Content-Disposition: form-data; name=\"title\"\r\n\r\n"
          "Plan \xc3\xa9\r\n"
          "--"
        + boundary
        + "\r\n"
          "Content-Disposition: form-data; name=\"file\"; filename=\"a_b_c__.bin\"\r\n"
          "Content-Type: application/octet-stream\r\n\r\n"
        + file + "\r\n--" + boundary + "--\r\n";
    EXPECT_EQ(sent().body, expected);
    EXPECT_EQ(sent().header("Content-Length"), QByteArray::number(expected.size()));
    EXPECT_EQ(sent().header("X-Asset-Kind"), "sealed");
    EXPECT_EQ(sent().header("Authorization"), "Bearer id-token-1");
    EXPECT_EQ(sent().header("X-Wyrle-Key"), key.toLatin1());
    EXPECT_TRUE(sent().hasHeader("X-Request-Id"));

    // With no fields the file part stands alone, and an empty file still has the blank line after
    // its headers and the CRLF before the closing delimiter.
    backend.clearRequests();
    runTask(client->uploadMultipart<StoredAssetReply>(assetUploadSpec(), {}, QStringLiteral("file"),
        QStringLiteral("empty"), QStringLiteral("text/plain; charset=utf-8"), QByteArray()));
    const QByteArray another = boundaryOf(sent());
    EXPECT_NE(another, boundary);
    EXPECT_EQ(sent().body,
        "--" + another
            + "\r\n"
              "Content-Disposition: form-data; name=\"file\"; filename=\"empty\"\r\n"
              "Content-Type: text/plain; charset=utf-8\r\n\r\n"
              "\r\n--"
            + another + "--\r\n");
}

TEST_F(APIClientMultipart, FieldsFollowTheStandardOrderOfTheirNames)
{
    backend.on("POST", kAssetUploadRoute).always(storedAssetReply());
    // UTF-16 order would put the emoji (a surrogate pair) before U+FF21.
    const QString fullwidthA = QStringLiteral("\uff21");
    // By code point the order is Z (5A), the full-width A (FF21), then the emoji (1F600). Its
    // first UTF-16 unit is D83D, below FF21, so sorting the names as plain QStrings would swap the
    // last two.
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    runTask(client->uploadMultipart<StoredAssetReply>(assetUploadSpec(),
        {{emoji, QStringLiteral("3")}, {fullwidthA, QStringLiteral("2")}, {QStringLiteral("Z"), QStringLiteral("1")}},
        QStringLiteral("file"), QStringLiteral("f"), QStringLiteral("image/png"), "png"));
    const QByteArray body = sent().body;
    const qsizetype z = body.indexOf("name=\"Z\"");
    const qsizetype a = body.indexOf("name=\"" + fullwidthA.toUtf8() + "\"");
    const qsizetype e = body.indexOf("name=\"" + emoji.toUtf8() + "\"");
    // Only z needs a check of its own: indexOf gives -1 for a name that is absent, and every later
    // index must exceed one already found.
    ASSERT_GE(z, 0);
    EXPECT_LT(z, a);
    EXPECT_LT(a, e);
    EXPECT_LT(e, body.indexOf("name=\"file\""));
}

TEST_F(APIClientMultipart, MimeTypeCheck)
{
    // Empty pieces before the first real one are skipped, so ";text/plain" passes while ";;;"
    // below does not. Letters, digits and combining marks outside ASCII count as valid, and the
    // text after the type is nearly free.
    const QString valid[] = {QStringLiteral("application/octet-stream"), QStringLiteral("text/plain; charset=utf-8"),
        QStringLiteral("image/caf\u00e9"), QStringLiteral("text/x\u0301"), QStringLiteral("x\u0663/y"),
        QStringLiteral(";text/plain"), QStringLiteral(";;a/b;\"anything\" at all"),
        QStringLiteral("!#$%&'*+-.^_`|~/x")};
    for (const QString &type : valid)
        EXPECT_TRUE(APIClient::validateMimeType(type)) << type.toStdString();

    // Line breaks are refused even among the parameters, because the type is written into a header
    // line of the file part. Spaces touching the type, an emoji and a lone surrogate are refused
    // too.
    const QString refused[] = {QString(), QStringLiteral("text/"), QStringLiteral("/plain"), QStringLiteral("a/b/c"),
        QStringLiteral("text"), QStringLiteral("text/plain ;"), QStringLiteral(" text/plain"),
        QStringLiteral("text/plain\r\nX-Injected: 1"), QStringLiteral("text/plain; a=\n"), QStringLiteral(";;;"),
        QStringLiteral("text/pl\"ain"), QStringLiteral("text/pl(ain)"), QStringLiteral("text/\U0001F600"),
        QString(QChar(0xd800)) + QStringLiteral("/x")};
    for (const QString &type : refused)
        EXPECT_FALSE(APIClient::validateMimeType(type)) << type.toStdString();
}

TEST_F(APIClientMultipart, RefusedMimeTypeSendsNothing)
{
    backend.on("POST", kAssetUploadRoute).always(storedAssetReply());
    const QString type = QStringLiteral("text/plain\r\nX-Injected: 1");
    const auto error = apiErrorOf(client->uploadMultipart<StoredAssetReply>(assetUploadSpec(), {},
        QStringLiteral("file"), QStringLiteral("f"), type, "data"));
    ASSERT_TRUE(error);
    const auto *invalid = error->caseAs<apierror::InvalidMimeType>();
    ASSERT_NE(invalid, nullptr);
    EXPECT_EQ(invalid->mimeType, type);
    // Together with the two empty lookup lists this places the MIME check before the token and the
    // key are asked for, not merely before sending.
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_TRUE(tokenAsked.isEmpty());
    EXPECT_TRUE(keyAsked.isEmpty());
}

TEST_F(APIClientMultipart, RepliesGoThroughTheSharedStatusPath)
{
    // There is no "renewable" member here, and the expected error is RunKeyExpired{true}: its
    // absence counts as true.
    const QJsonObject runKey{
        {QStringLiteral("detail"), QJsonObject{{QStringLiteral("error"), QStringLiteral("run_key_expired")}}}};
    const QJsonObject detailError{
        {QStringLiteral("detail"), QJsonObject{{QStringLiteral("error"), QStringLiteral("too large")}}}};
    // An empty message marks the row that is checked by error type instead: its asset_id is a
    // number, so the reply arrives well but cannot be decoded.
    const struct
    {
        fake::Reply reply;
        QString message;
    } cases[] = {
        {fake::Reply::json(QJsonObject(), 401), QStringLiteral("Unauthorized - please sign in again")},
        {fake::Reply::json(runKey, 409), APIError(apierror::RunKeyExpired{true}).message()},
        // Unlike the raw-data upload, "detail"."error" is no server message here.
        {fake::Reply::json(detailError, 413), QStringLiteral("HTTP 413: Unknown error")},
        {fake::Reply::json(QJsonObject{{QStringLiteral("asset_id"), 7}}), QString()},
    };
    for (const auto &c : cases) {
        // The row is const, so the Date header goes on a copy. The reply is queued with once,
        // which gives each pass its own.
        fake::Reply dated = c.reply;
        backend.on("POST", kAssetUploadRoute).once(dated.withHeader("Date", "Tue, 02 Jan 2024 03:04:00 GMT"));
        const auto error = apiErrorOf(client->uploadMultipart<StoredAssetReply>(assetUploadSpec(), {},
            QStringLiteral("file"), QStringLiteral("f"), QStringLiteral("image/png"), "png"));
        ASSERT_TRUE(error);
        if (c.message.isEmpty())
            EXPECT_NE(error->caseAs<apierror::DecodingError>(), nullptr) << error->message().toStdString();
        else
            EXPECT_EQ(error->message(), c.message);
    }
    // The fake clock reads 2024-01-02T03:04:05.006Z.
    EXPECT_DOUBLE_EQ(serverClock.deviceAhead(), 5.006);

    backend.on("POST", kAssetUploadRoute).always(fake::Reply::empty(204));
    APIRequestSpec emptyReply = assetUploadSpec();
    emptyReply.policy.decodeMode = APIDecodeMode::allowEmptyBody;
    EXPECT_NO_THROW(runTask(client->uploadMultipart<EmptyResponse>(emptyReply, {}, QStringLiteral("file"),
        QStringLiteral("f"), QStringLiteral("image/png"), "png")));

    backend.clearRequests();
    const auto otherUser = apiErrorOf(client->uploadMultipart<EmptyResponse>(emptyReply, {}, QStringLiteral("file"),
        QStringLiteral("f"), QStringLiteral("image/png"), "png", QStringLiteral("uid-2")));
    ASSERT_TRUE(otherUser);
    EXPECT_NE(otherUser->caseAs<apierror::NoAuthToken>(), nullptr);
    EXPECT_TRUE(backend.requests().isEmpty());
}
