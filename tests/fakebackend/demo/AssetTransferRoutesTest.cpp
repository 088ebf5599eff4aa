/*
 * Takes assets from one wyrle to another through the demo backend's transfer routes: prepare, copy
 * the files where needed, then finalize or cancel. How the files get across depends on the asset's
 * custody. A readable asset is committed as soon as it is prepared, while a server-blind one waits
 * until its file has been fetched, sealed again and uploaded with a digest. The transfer id from
 * the prepare reply ties the later calls together, and finalize is what starts the agent's turn.
 */
#include "tests/fakebackend/DemoBackendFixture.h"

#include <QtCore/QCryptographicHash>

namespace quorell::fake {
namespace {

// The studio is the destination wyrle of each prepare() call, and the checklist thread and the
// editor role are the destination inside it. The personal wyrle is where the blind asset is
// created, so it is a source here.
const QString kTransferDemoStudio = QStringLiteral("a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22");
const QString kTransferDemoPersonal = QStringLiteral("0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11");
const QString kTransferDemoChecklistThread = QStringLiteral("c1d2e3f4-0003-4a00-8000-000000000003");
const QString kTransferDemoEditor = QStringLiteral("d4e5f6a7-0002-4b00-8000-000000000002");
const QString kTransferDemoInterviews = QStringLiteral("a55e7c0d-0003-4e00-8000-000000000003");

// Helpers for the steps of a transfer. They return the raw response, so that a test can check
// refusals with the same calls it uses for success.
class AssetTransferRoutesTest : public DemoBackendFixture
{
protected:
    // Wyrle, role and client message id are fixed, so a test varies only the asset, the key and
    // the thread, and a refusal must come from one of these three.
    net::HTTPResponse prepare(const QString &assetId, const QByteArray &key, const QString &threadId)
    {
        net::HTTPRequest request;
        request.method = "POST";
        request.url = backend.baseUrl().resolved(
            QUrl(QStringLiteral("/api/v1/assets/") + assetId + QStringLiteral("/actions/cross-wyrle-handoff")));
        request.headers.set("Authorization", "Bearer " + idToken);
        request.headers.set("Content-Type", "application/json");
        request.headers.set("Idempotency-Key", key);
        request.body = QJsonDocument(QJsonObject{{QStringLiteral("target_wyrle_id"), kTransferDemoStudio},
                                         {QStringLiteral("target_thread_id"), threadId},
                                         {QStringLiteral("role_id"), kTransferDemoEditor},
                                         {QStringLiteral("client_message_id"), QStringLiteral("m-1")}})
                           .toJson();
        return test::runTask(transport.send(request));
    }

    net::HTTPResponse transferCall(const QString &transferId, const QString &verb, const QByteArray &accountKey = {})
    {
        net::HTTPRequest request;
        request.method = "POST";
        request.url = backend.baseUrl().resolved(
            QUrl(QStringLiteral("/api/v1/asset-transfers/") + transferId + QStringLiteral("/") + verb));
        request.headers.set("Authorization", "Bearer " + idToken);
        // Without a key the header is left out altogether, which is how the tests ask for a
        // finalize that lacks it.
        if (!accountKey.isEmpty())
            request.headers.set("X-Wyrle-Key", accountKey);
        return test::runTask(transport.send(request));
    }

    // The digest is a parameter and not worked out from the bytes, so that a test can send one
    // that does not match them.
    net::HTTPResponse upload(const QString &transferId, const QString &fileId, const QByteArray &bytes,
        const QByteArray &digest)
    {
        net::HTTPRequest request;
        request.method = "POST";
        request.url = backend.baseUrl().resolved(
            QUrl(QStringLiteral("/api/v1/asset-transfers/") + transferId + QStringLiteral("/files/") + fileId));
        request.headers.set("Authorization", "Bearer " + idToken);
        request.headers.set("Content-Type", "multipart/form-data; boundary=b1");
        request.headers.set("X-Quorell-Ciphertext-SHA256", digest);
        // The line break before the closing boundary belongs to the boundary and not to the file.
        // The part's content is therefore exactly `bytes`, which is what the digest has to cover.
        request.body = "--b1\r\nContent-Disposition: form-data; name=\"file\"; filename=\"sealed.bin\"\r\n"
                       "Content-Type: application/octet-stream\r\n\r\n"
            + bytes + "\r\n--b1--\r\n";
        return test::runTask(transport.send(request));
    }

    static QJsonObject body(const net::HTTPResponse &response)
    {
        return QJsonDocument::fromJson(response.body).object();
    }
};

// An approved, server-readable asset: the backend copies it; one transfer per
// key, and finalize starts the agent once, with the account key.
TEST_F(AssetTransferRoutesTest, TheBackendCopiesAReadableAssetAndFinalizeStartsTheAgent)
{
    serveSignedIn();
    const net::HTTPResponse first = prepare(kTransferDemoInterviews, "key-1", kTransferDemoChecklistThread);
    ASSERT_EQ(first.status, 200) << first.body.toStdString();
    const QJsonObject prepared = body(first);
    // Committed straight away: the backend has made the copy itself, so this transfer goes to
    // finalize with no upload in between.
    EXPECT_EQ(prepared[QStringLiteral("status")].toString(), QStringLiteral("committed"));
    EXPECT_EQ(prepared[QStringLiteral("role_id")].toString(), kTransferDemoEditor);
    EXPECT_TRUE(prepared[QStringLiteral("files")][0][QStringLiteral("uploaded")].toBool());
    EXPECT_EQ(body(prepare(kTransferDemoInterviews, "key-1", kTransferDemoChecklistThread)), prepared)
        << "the same key repeats the same transfer";
    const QString transferId = prepared[QStringLiteral("transfer_id")].toString();

    // Comes before the good finalize on purpose: the refused call must leave the transfer as it
    // was, or the next one could not complete it.
    EXPECT_EQ(transferCall(transferId, QStringLiteral("finalize")).status, 400) << "the account key is required";
    const net::HTTPResponse finalized = transferCall(transferId, QStringLiteral("finalize"), "account-key");
    ASSERT_EQ(finalized.status, 200);
    EXPECT_EQ(body(finalized)[QStringLiteral("status")].toString(), QStringLiteral("completed"));
    // Kept to compare with a second finalize, which must name this same turn and not start
    // another.
    const QString turnId = body(finalized)[QStringLiteral("turn_id")].toString();
    EXPECT_FALSE(turnId.isEmpty());
    EXPECT_EQ(
        body(transferCall(transferId, QStringLiteral("finalize"), "account-key"))[QStringLiteral("turn_id")].toString(),
        turnId);
    EXPECT_EQ(body(transferCall(transferId, QStringLiteral("cancel")))[QStringLiteral("status")].toString(),
        QStringLiteral("completed"))
        << "a started agent is not cancelled";
}

// Each case breaks one rule of prepare or names a transfer that does not exist. An asset that is
// not approved and a thread in the wrong wyrle are conflicts (409), a missing key is a bad request
// (400).
TEST_F(AssetTransferRoutesTest, RefusesWhatTheBackendRefuses)
{
    serveSignedIn();
    // The proposed checklist is not approved yet.
    const net::HTTPResponse draft =
        prepare(QStringLiteral("a55e7c0d-0002-4e00-8000-000000000002"), "key-2", kTransferDemoChecklistThread);
    EXPECT_EQ(draft.status, 409);
    EXPECT_EQ(body(draft)[QStringLiteral("detail")].toString(),
        QStringLiteral("Only approved assets can be sent to another wyrle."));
    // This asset is accepted with the checklist thread in the test above, so the thread is the one
    // thing left to refuse.
    const net::HTTPResponse otherThread =
        prepare(kTransferDemoInterviews, "key-3", QStringLiteral("c1d2e3f4-0001-4a00-8000-000000000001"));
    EXPECT_EQ(otherThread.status, 409) << "a thread of the source wyrle is no destination";
    EXPECT_EQ(prepare(kTransferDemoInterviews, "", kTransferDemoChecklistThread).status, 400);
    EXPECT_EQ(transferCall(QStringLiteral("missing"), QStringLiteral("cancel")).status, 404);
}

// A server-blind asset waits for this device: each file comes down as
// stored and goes up as one "file" part with its digest.
TEST_F(AssetTransferRoutesTest, ABlindAssetWaitsForTheDevicesCopy)
{
    serveSignedIn();
    const net::HTTPResponse created =
        call("POST", QStringLiteral("/api/v1/wyrles/") + kTransferDemoPersonal + QStringLiteral("/assets"),
            R"({"title":"Poster","type":"image","custody":"server_blind"})");
    ASSERT_EQ(created.status, 201);
    const QString assetId = body(created)[QStringLiteral("id")].toString();
    net::HTTPRequest file;
    file.method = "POST";
    file.url = backend.baseUrl().resolved(QUrl(QStringLiteral("/api/v1/assets/") + assetId + QStringLiteral("/files")));
    file.headers.set("Authorization", "Bearer " + idToken);
    file.headers.set("Content-Type", "multipart/form-data; boundary=b1");
    // The part's content, "sealed poster", is what the source file must give back below, byte for
    // byte.
    file.body = "--b1\r\nContent-Disposition: form-data; name=\"file\"; filename=\"poster.png\"\r\n"
                "Content-Type: image/png\r\n\r\nsealed poster\r\n--b1--\r\n";
    ASSERT_EQ(test::runTask(transport.send(file)).status, 201);
    // Needed before prepare, which answers 409 for an asset that is not approved.
    ASSERT_EQ(call("POST", QStringLiteral("/api/v1/assets/") + assetId + QStringLiteral("/actions/approve")).status,
        200);

    const QJsonObject prepared = body(prepare(assetId, "key-4", kTransferDemoChecklistThread));
    EXPECT_EQ(prepared[QStringLiteral("status")].toString(), QStringLiteral("awaiting_upload"));
    const QString transferId = prepared[QStringLiteral("transfer_id")].toString();
    // The record pairs two ids: source_file_id to fetch the stored bytes by, and target_file_id to
    // upload the new ones to.
    const QJsonObject record = prepared[QStringLiteral("files")][0].toObject();
    EXPECT_FALSE(record[QStringLiteral("uploaded")].toBool());
    const net::HTTPResponse source = call("GET",
        QStringLiteral("/api/v1/asset-transfers/") + transferId + QStringLiteral("/source-files/")
            + record[QStringLiteral("source_file_id")].toString());
    EXPECT_EQ(source.body, "sealed poster");
    // The account key is sent here, so the missing upload is the only reason left for the 409.
    EXPECT_EQ(transferCall(transferId, QStringLiteral("finalize"), "account-key").status, 409) << "not copied yet";

    const QString target = record[QStringLiteral("target_file_id")].toString();
    const QByteArray sealed = "sealed for the studio";
    // A digest that does not match is refused with 422, and the file stays open: the same bytes go
    // up under the same id two lines further on.
    EXPECT_EQ(upload(transferId, target, sealed, "0000").status, 422);
    // SHA-256 of the sealed bytes as they are sent, written as 64 lower-case hex digits.
    const QByteArray digest = QCryptographicHash::hash(sealed, QCryptographicHash::Sha256).toHex();
    EXPECT_EQ(upload(transferId, target, sealed, digest).status, 200);
    EXPECT_EQ(
        body(transferCall(transferId, QStringLiteral("finalize"), "account-key"))[QStringLiteral("status")].toString(),
        QStringLiteral("completed"));
}

} // namespace
} // namespace quorell::fake
