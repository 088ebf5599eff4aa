// The share coordinator's live dependencies through a real API client against
// the fake backend: the whole flow on the wire, a retry after a 429 that
// resends the same key and body, uploads of only the slots still missing,
// and no secret beyond what each peer must receive.

#include "services/assets/sharing/AssetShareCoordinator.h"

#include "base/notify/NotificationBus.h"
#include "services/assets/sharing/AssetExternalSharesDidChange.h"
#include "services/assets/sharing/ExternalShareSealing.h"
#include "services/encryption/crypto/AESGCM.h"
#include "services/encryption/crypto/SHA256.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/services/assets/sharing/AssetShareTestSupport.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>
#include <QtCore/QUrlQuery>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// Runs the whole share flow through AssetShareCoordinator::live, so that each step becomes an HTTP
// request which the fake backend answers and records. serveAsset scripts the file list and the
// downloads, and the test adds the create, upload and activate replies before anything is loaded.
// The test then loads once and creates twice, with the first create refused. After that it reads
// the recorded requests back through sentTo and checks them against the link the coordinator ends
// with. The fixture's client, bus and clock are the ones handed to the coordinator, so a
// notification or a date can be compared directly.
class AssetShareCoordinatorLive : public APIClientFixture
{
protected:
    // The asset's files: a text with its checksum, a PDF without one, and a
    // large file that never enters a link.
    void serveAsset()
    {
        // The payload format is what sets this file apart: after loading, the test finds it under
        // largeFiles and only the other two under files.
        const QJsonObject large{{u8("id"), u8("f-large")}, {u8("asset_id"), u8("asset/1")},
            {u8("file_name"), u8("movie.mp4")}, {u8("mime_type"), u8("video/mp4")},
            {u8("payload_format"), u8("chunked-aead-v1")}};
        backend.on("GET", "/api/v1/assets/{id}/files")
            .always(fake::Reply::json(
                QJsonArray{QJsonObject{{u8("id"), u8("f-1")}, {u8("asset_id"), u8("asset/1")},
                               {u8("file_name"), u8("notes.txt")}, {u8("mime_type"), u8("text/plain")},
                               {u8("checksum"), sha256Hex(firstContent)}},
                    QJsonObject{{u8("id"), u8("f-2")}, {u8("asset_id"), u8("asset/1")},
                        {u8("file_name"), u8("plan.pdf")}, {u8("mime_type"), u8("application/pdf")}},
                    large}));
        // One route serves both downloads and tells them apart by the file_id query. Anything but
        // f-1 gets the second content, so the test counts the downloads to show that f-large was
        // not fetched.
        backend.on("GET", "/api/v1/assets/{id}/download").always([this](const fake::Request &request) {
            const QString fileId = QUrlQuery(QString::fromLatin1(request.query())).queryItemValue(u8("file_id"));
            return fake::Reply::text(fileId == u8("f-1") ? firstContent : secondContent,
                QByteArrayLiteral("application/octet-stream"));
        });
    }

    // The path is matched as sent, so an id with a slash must be written encoded here, as in
    // asset%2F1.
    QList<fake::Request> sentTo(QByteArrayView method, QByteArrayView path) const
    {
        return backend.requests(method, path);
    }

    // serveAsset lists the hash of these same bytes, so the download passes the checksum
    // comparison. It is 36 bytes long, which sealing makes 64, the size the scripted draft gives
    // for slot-a.
    const QByteArray firstContent = QByteArrayLiteral("first file, listed with its checksum");
    const QByteArray secondContent = QByteArrayLiteral("%PDF second file");
    NotificationBus bus;
};

} // namespace

TEST_F(AssetShareCoordinatorLive, MakesTheLinkOnTheWireAndRetriesATooManyLinksRefusalUnchanged)
{
    serveAsset();
    // The first POST gets the 429 and later ones get the draft. The draft already marks slot-a as
    // uploaded, which leaves only position 1 to send.
    backend.on("POST", "/api/v1/assets/{id}/external-shares")
        .once(fake::Reply::json(QJsonObject{{u8("detail"), u8("slow down")}}, 429))
        .always(fake::Reply::json(object(R"({"id":"SHARE-7F3A","state":"draft","files":[
            {"id":"slot-a","position":0,"ciphertext_size":64,"uploaded":true},
            {"id":"slot-b","position":1,"ciphertext_size":44,"uploaded":false}]})")));
    backend.on("POST", "/api/v1/external-shares/{share}/files/{slot}")
        .always(fake::Reply::json(object(R"({"id":"slot-b","uploaded":true})")));
    // The expiry here is unrelated to the seven days the client asks for, so the test can tell
    // which of the two the finished link reports.
    backend.on("POST", "/api/v1/external-shares/{share}/activate")
        .always(fake::Reply::json(object(R"({"id":"SHARE-7F3A","state":"active",
            "expires_at":"2030-01-02T03:04:05Z","viewer_url":"https://viewer.example/s"})")));
    QStringList posted;
    QObject context;
    // The bus is watched from before the first create, so the single entry expected at the end
    // also shows that the refused run posted nothing.
    bus.observe<AssetExternalSharesDidChange>(&context,
        [&](const AssetExternalSharesDidChange &notification) { posted.append(notification.assetId); });

    Asset asset;
    // The slash in the id must travel as %2F, or the id would split into two path segments and
    // miss the {id} routes.
    asset.id = u8("asset/1");
    asset.title = u8("Launch plan");
    AssetShareCoordinator coordinator(asset, u8("uid-1"), AssetShareCoordinator::live(*client, bus, clock));
    runTask(coordinator.load());
    ASSERT_EQ(coordinator.files().size(), 2);
    ASSERT_EQ(coordinator.largeFiles().size(), 1);
    EXPECT_EQ(sentTo("GET", "/api/v1/assets/asset%2F1/files").size(), 1);

    runTask(coordinator.create());
    ASSERT_EQ(coordinator.phase(),
        AssetShareCoordinator::Phase(sharephase::Failed{u8("You've made a lot of links recently. Try again later.")}));
    // Both files are downloaded before the create goes out, so they are already counted although
    // the create was refused.
    EXPECT_EQ(sentTo("GET", "/api/v1/assets/asset%2F1/download").size(), 2);

    runTask(coordinator.create());
    // This points into the coordinator's own phase, so it holds only while the coordinator lives
    // and stays in that phase.
    const auto *created = std::get_if<sharephase::Created>(&coordinator.phase());
    ASSERT_TRUE(created);
    EXPECT_EQ(created->expiresAt, QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5), Qt::UTC));
    EXPECT_EQ(posted, QStringList{u8("asset/1")});

    // Both creates: the same key and the same body, bound to the account.
    const QList<fake::Request> creates = sentTo("POST", "/api/v1/assets/asset%2F1/external-shares");
    ASSERT_EQ(creates.size(), 2);
    const QByteArray idempotencyKey = creates[0].header("Idempotency-Key");
    // A UUID written without braces has 32 hex digits and 4 hyphens, 36 characters in all.
    EXPECT_EQ(idempotencyKey.size(), 36);
    EXPECT_EQ(idempotencyKey, idempotencyKey.toLower());
    EXPECT_EQ(creates[1].header("Idempotency-Key"), idempotencyKey);
    // Sealing again would draw new random values and change the bytes, so equal bodies show that
    // the first preparation was reused.
    EXPECT_EQ(creates[1].body, creates[0].body);
    EXPECT_EQ(creates[1].header("Authorization"), QByteArrayLiteral("Bearer id-token-1"));
    const QJsonObject body = creates[0].json().object();
    // The reviewed ids name all three listed files, the large one included, while files holds just
    // the two that enter the link.
    EXPECT_EQ(body[u8("reviewed_file_ids")].toVariant().toStringList(),
        (QStringList{u8("f-1"), u8("f-2"), u8("f-large")}));
    EXPECT_EQ(body[u8("files")].toArray().size(), 2);
    EXPECT_EQ(body[u8("expires_at")].toString(), clock.now().addDays(7).toString(Qt::ISODate));

    // Only the slot the draft lacked, as one multipart file part.
    const QList<fake::Request> uploads = sentTo("POST", "/api/v1/external-shares/SHARE-7F3A/files/slot-b");
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_TRUE(sentTo("POST", "/api/v1/external-shares/SHARE-7F3A/files/slot-a").isEmpty());
    const QByteArray contentType = uploads[0].header("Content-Type");
    ASSERT_TRUE(contentType.startsWith("multipart/form-data; boundary="));
    // The boundary differs from request to request, so the expected head and tail are built from
    // the one in the header.
    const QByteArray boundary = contentType.sliced(contentType.indexOf('=') + 1);
    const QByteArray head = "--" + boundary
        + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"sealed.bin\"\r\n"
          "Content-Type: application/octet-stream\r\n\r\n";
    const QByteArray tail = "\r\n--" + boundary + "--\r\n";
    const QByteArray &multipart = uploads[0].body;
    ASSERT_TRUE(multipart.startsWith(head) && multipart.endsWith(tail));
    // What remains between head and tail is the sealed file: 16 bytes of content plus a 12-byte
    // nonce and a 16-byte tag, 44 in all, as the draft says for slot-b.
    const QByteArray sealed = multipart.sliced(head.size(), multipart.size() - head.size() - tail.size());
    EXPECT_EQ(sealed.size(), secondContent.size() + 28);

    const std::optional<SymmetricKey> key = shareLinkKey(created->link);
    ASSERT_TRUE(key);
    // The label carries the position, so the box is opened as file 1, the position the draft gives
    // slot-b.
    EXPECT_EQ(aesgcm::open(*key, sealed, externalShareFileLabel(1)), secondContent);
    EXPECT_EQ(shareLinkFragmentParts(created->link).first(), u8("share-7f3a"));
    EXPECT_EQ(sentTo("POST", "/api/v1/external-shares/SHARE-7F3A/activate").size(), 1);

    // The key reaches no peer; the grant secret only the create body.
    const QByteArray keyText = base64URLText(*key).toLatin1();
    const QByteArray secretText = body[u8("grant_secret")].toString().toLatin1();
    // 32 bytes make 43 characters of base64url without padding. The length check also keeps an
    // empty secret from matching everything in the search below.
    ASSERT_EQ(secretText.size(), 43);
    EXPECT_EQ(shareLinkFragmentParts(created->link)[1].toLatin1(), secretText);
    for (const fake::Request &request : backend.requests()) {
        SCOPED_TRACE(request.summary().toStdString());
        // A body recorded only in part could hide a secret from the search, so the check stops
        // here in that case.
        ASSERT_TRUE(request.hasWholeBody());
        QByteArray seen = request.target + request.body;
        for (const auto &[name, value] : request.headers)
            seen += name + ": " + value + "\n";
        // The key is looked for both as link text and as raw bytes, since either form would give
        // it away.
        EXPECT_FALSE(seen.contains(keyText));
        EXPECT_FALSE(seen.contains(key->rawBytes()));
        // The comparison works both ways: the two creates must carry the secret, and the list,
        // download, upload and activate requests must not.
        EXPECT_EQ(seen.contains(secretText), request.path().endsWith("/external-shares"));
    }
}
