// The chunked upload of a real file in a temporary folder against the fake
// backend: the streamed whole-file checksum, chunks with their hashes,
// resuming with only the missing chunks, progress in bytes, a file that
// changes under the upload, cancellation, and the abort.

#include "api/assets/AssetLargeFileUpload.h"

#include "api/assets/AssetUploadChunkLayout.h"
#include "api/assets/AssetUploadError.h"
#include "api/assets/AssetUploadSessionEndpoints.h"
#include "api/client/APIError.h"
#include "base/async/Cancelled.h"
#include "models/assets/AssetFile.h"
#include "platform/files/ProtectedFileError.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/support/TestText.h"
#include "tools/fakebackend/UploadSessionRoutes.h"

#include <gtest/gtest.h>

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>

#include <memory>

using namespace quorell;
using namespace quorell::test;

namespace {

// The slash shows that ids are escaped: it must reach the server as a%2Fb, or the id would split
// into two path segments.
const QString largeUploadAssetId = QStringLiteral("a/b");
const QString largeUploadUser = QStringLiteral("uid-1");

// Makes repeatable contents in which chunks differ. i * 131 alone repeats every 256 bytes, so all
// whole 1 MiB chunks would be equal and a mixed-up chunk would keep its hash. The i / 7 term
// breaks that: byte 0 is 0, while byte 1048576 is 149796 & 0xff, which is 36.
QByteArray largeUploadBytes(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + i / 7) & 0xff);
    return bytes;
}

QByteArray largeUploadSha256(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Runs uploads against fake session routes and records what they report. A test calls
// serveSessions first, then upload, and afterwards reads the requests the backend saw and the
// reports gathered here. Both lists grow across uploads, so a test that uploads more than once
// clears them in between where it counts from zero.
class AssetLargeFileUploadTest : public APIClientFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running without a folder.
        ASSERT_TRUE(folder.isValid());
    }

    // contents written to a file of the temporary folder; its path.
    QString writeFile(const QByteArray &contents)
    {
        // The name is fixed, so a second write within one test replaces the first file.
        const QString path = folder.filePath(QStringLiteral("Plan.key"));
        QFile file(path);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this method
        // returns a path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_EQ(file.write(contents), contents.size());
        return path;
    }

    // Fills in the same asset, name, type, idempotency key and user on each call. Because the key
    // stays the same, a second call can find the session that the first one left. The progress
    // handler holds this, so the fixture must outlive the task.
    QCoro::Task<AssetFile> upload(const QString &path, CancellationToken token = {})
    {
        AssetUploadProgressHandler progress = [this](const AssetUploadProgress &report) {
            // Recorded before the hook runs, so a report on which the hook cancels is still in the
            // list.
            reports.append(report);
            if (onProgress)
                onProgress(report);
        };
        return AssetsAPI::uploadLargeFile(largeUploadAssetId, path, QStringLiteral("Plan.key"),
            QStringLiteral("application/x-iwork-keynote-sffkey"), QStringLiteral("key-1"), largeUploadUser,
            std::move(progress), *client, std::move(token));
    }

    // The chunk indexes sent, in order, as the request targets end.
    QList<QByteArray> sentChunkTargets() const
    {
        QList<QByteArray> targets;
        for (const fake::Request &request : backend.requests()) {
            // Chunks are the requests sent with PUT; opening and completing a session use POST.
            if (request.method == "PUT")
                targets.append(request.target);
        }
        return targets;
    }

    QList<qint64> confirmedReports() const
    {
        QList<qint64> confirmed;
        for (const AssetUploadProgress &report : reports)
            confirmed.append(report.confirmedBytes);
        return confirmed;
    }

    int requestsTo(const QByteArray &suffix) const
    {
        int count = 0;
        for (const fake::Request &request : backend.requests())
            count += request.path().endsWith(suffix) ? 1 : 0;
        return count;
    }

    // Routes whose new sessions cut the file in chunks of chunkSize.
    fake::UploadSessionRoutes &serveSessions(qint64 chunkSize)
    {
        fake::UploadSessionOptions options;
        options.chunkSize = chunkSize;
        routes = std::make_unique<fake::UploadSessionRoutes>(backend, options);
        return *routes;
    }

    QTemporaryDir folder;
    std::unique_ptr<fake::UploadSessionRoutes> routes;
    QList<AssetUploadProgress> reports;
    // Runs in the middle of an upload, at each report, which lets a test cancel or change the file
    // at a known point. Left empty, it is skipped.
    std::function<void(const AssetUploadProgress &)> onProgress;
};

// The session's chunks index..., as if an earlier run had sent them.
void largeUploadHold(fake::FakeUploadSession &session, const QByteArray &contents, const QList<qint64> &indexes)
{
    for (const qint64 index : indexes) {
        // mid stops at the end of the contents, so a last chunk comes out short: with 35 bytes in
        // chunks of 10, index 3 gives 5 bytes.
        const QByteArray bytes = contents.mid(index * session.chunkSize, session.chunkSize);
        session.chunkSha256.insert(index, largeUploadSha256(bytes));
        session.chunkBytes.insert(index, bytes);
    }
}

} // namespace

TEST_F(AssetLargeFileUploadTest, SendsEveryChunkWithItsHashAndCompletes)
{
    constexpr qint64 mebibyte = 1024 * 1024;
    // Three full chunks and a tail of 17 bytes, 3145745 bytes in all, the size_bytes expected
    // below.
    const QByteArray contents = largeUploadBytes(3 * mebibyte + 17);
    serveSessions(mebibyte);
    const AssetFile file = runTask(upload(writeFile(contents)), 30s);

    EXPECT_EQ(file.id, u"file-1");
    EXPECT_EQ(file.assetId, largeUploadAssetId);
    EXPECT_EQ(file.sizeBytes, contents.size());
    const QList<fake::Request> &sent = backend.requests();
    // One request to open, four chunks and one to complete. This must be an ASSERT, since the list
    // is indexed up to 5 below.
    ASSERT_EQ(sent.size(), 6);

    const fake::Request &open = sent[0];
    EXPECT_EQ(open.method, "POST");
    EXPECT_EQ(open.target, "/api/v1/assets/a%2Fb/files/upload-sessions");
    EXPECT_EQ(open.header("Idempotency-Key"), "key-1");
    EXPECT_EQ(open.header("X-Wyrle-Key"), key.toLatin1());
    // The checksum of the whole file goes out with the first request, so the file has been read
    // through once before any chunk is sent.
    EXPECT_EQ(open.json(),
        QJsonDocument::fromJson(R"({"file_name":"Plan.key",)"
                                R"("mime_type":"application/x-iwork-keynote-sffkey",)"
                                R"("size_bytes":3145745,"checksum":")"
            + largeUploadSha256(contents) + R"(","role":"source"})"));

    for (qint64 index = 0; index < 4; ++index) {
        const fake::Request &chunk = sent[1 + index];
        EXPECT_EQ(chunk.method, "PUT");
        EXPECT_EQ(chunk.target,
            "/api/v1/assets/a%2Fb/files/upload-sessions/upload%2F1/chunks/" + QByteArray::number(index));
        EXPECT_EQ(chunk.header("Content-Type"), "application/octet-stream");
        // The header covers the bytes of this chunk alone, unlike the checksum sent on opening.
        EXPECT_EQ(chunk.header("X-Chunk-SHA256"), largeUploadSha256(contents.mid(index * mebibyte, mebibyte)));
        EXPECT_EQ(chunk.bodySize, index < 3 ? mebibyte : 17);
    }
    const fake::Request &complete = sent[5];
    EXPECT_EQ(complete.method, "POST");
    EXPECT_EQ(complete.target, "/api/v1/assets/a%2Fb/files/upload-sessions/upload%2F1/complete");
    EXPECT_EQ(complete.bodySize, 0);

    const qint64 total = contents.size();
    // The first report comes before any chunk, with nothing confirmed, and one follows each chunk.
    // The last step adds 17 bytes rather than a full chunk, so progress ends exactly at the total.
    const QList<AssetUploadProgress> expected{{QStringLiteral("upload/1"), 0, total},
        {QStringLiteral("upload/1"), mebibyte, total}, {QStringLiteral("upload/1"), 2 * mebibyte, total},
        {QStringLiteral("upload/1"), 3 * mebibyte, total}, {QStringLiteral("upload/1"), total, total}};
    EXPECT_EQ(reports, expected);
}

TEST_F(AssetLargeFileUploadTest, ResumesWithOnlyTheChunksTheServerLacks)
{
    const QByteArray contents = largeUploadBytes(35);
    // The 35 bytes make chunks of 10, 10, 10 and 5. The server already holds chunks 0 and 2, so
    // progress starts at 20, chunk 1 brings it to 30 and chunk 3 to 35.
    serveSessions(10).shapeNewSessions([contents](fake::FakeUploadSession &session) {
        largeUploadHold(session, contents, {0, 2});
    });
    const AssetFile file = runTask(upload(writeFile(contents)));

    EXPECT_EQ(file.checksum, QString::fromLatin1(largeUploadSha256(contents)));
    EXPECT_EQ(sentChunkTargets(),
        (QList<QByteArray>{"/api/v1/assets/a%2Fb/files/upload-sessions/upload%2F1/chunks/1",
            "/api/v1/assets/a%2Fb/files/upload-sessions/upload%2F1/chunks/3"}));
    EXPECT_EQ(confirmedReports(), (QList<qint64>{20, 30, 35}));
    EXPECT_EQ(requestsTo("/complete"), 1);
}

TEST_F(AssetLargeFileUploadTest, ACancelledUploadStopsAndARunAgainSendsTheRest)
{
    const QByteArray contents = largeUploadBytes(35);
    serveSessions(10);
    const QString path = writeFile(contents);
    CancellationSource cancel;
    // The report of 10 bytes comes once chunk 0 is confirmed, so the cancellation falls between
    // two chunks: no second chunk goes out, and the session stays open.
    onProgress = [&cancel](const AssetUploadProgress &report) {
        if (report.confirmedBytes == 10)
            cancel.cancel();
    };
    EXPECT_TRUE(endsCancelled(upload(path, cancel.token())));
    EXPECT_EQ(sentChunkTargets().size(), 1);
    EXPECT_EQ(requestsTo("/complete"), 0);
    ASSERT_EQ(routes->sessions().size(), 1);
    EXPECT_EQ(routes->sessions().first().chunkSha256.keys(), QList<qint64>{0});

    // The same key finds the session, which holds chunk 0.
    onProgress = nullptr;
    reports.clear();
    backend.clearRequests();
    const AssetFile file = runTask(upload(path));
    EXPECT_EQ(file.sizeBytes, 35);
    // The second run starts its count at the 10 bytes the server already holds and sends chunks 1,
    // 2 and 3.
    EXPECT_EQ(confirmedReports(), (QList<qint64>{10, 20, 30, 35}));
    EXPECT_EQ(sentChunkTargets().size(), 3);
    EXPECT_FALSE(sentChunkTargets().first().endsWith("/chunks/0"));
}

TEST_F(AssetLargeFileUploadTest, ACancelledTaskSendsNothing)
{
    serveSessions(10);
    const QString path = writeFile(largeUploadBytes(35));
    CancellationSource cancel;
    // Cancelled before the task starts, so not even the request that opens a session may go out.
    cancel.cancel();
    EXPECT_TRUE(endsCancelled(upload(path, cancel.token())));
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(AssetLargeFileUploadTest, AFileThatShrinksUnderTheUploadFailsAtTheFirstShortChunk)
{
    serveSessions(10);
    const QString path = writeFile(largeUploadBytes(35));
    // The report of 0 bytes comes after the session opens and before the first chunk. At 25 bytes,
    // chunks 0 and 1 can still be read whole, but chunk 2 finds 5 of its 10 bytes. Hence two
    // chunks sent and then fileChanged.
    onProgress = [path](const AssetUploadProgress &report) {
        if (report.confirmedBytes == 0)
            QFile::resize(path, 25);
    };
    try {
        runTask(upload(path));
        // Reached only if nothing was thrown; without it, an upload that succeeds would skip the
        // check in the handler.
        ADD_FAILURE() << "the upload went through";
    } catch (const AssetUploadError &error) {
        EXPECT_EQ(error.errorCase(), AssetUploadError::Case::fileChanged);
    }
    EXPECT_EQ(sentChunkTargets().size(), 2);
    EXPECT_EQ(requestsTo("/complete"), 0);
    // The session is the caller's to abort.
    EXPECT_EQ(requestsTo("/abort"), 0);
    EXPECT_EQ(routes->sessions().size(), 1);
}

TEST_F(AssetLargeFileUploadTest, ASessionThatMadeItsFileAnswersAtOnce)
{
    // The session comes back with its file already made, so the upload returns that file without
    // sending chunks, completing or reporting. The one request is the opening.
    serveSessions(10).shapeNewSessions([](fake::FakeUploadSession &session) {
        session.file = test::object(R"({"id":"f-done","asset_id":"a/b","file_name":"Plan.key","size_bytes":35})");
    });
    const AssetFile file = runTask(upload(writeFile(largeUploadBytes(35))));
    EXPECT_EQ(file.id, u"f-done");
    EXPECT_EQ(backend.requests().size(), 1);
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(AssetLargeFileUploadTest, AnEmptyFileCompletesWithoutChunks)
{
    serveSessions(10);
    // Zero bytes make zero chunks, yet the session is still opened, reported once as 0 of 0 and
    // completed.
    const AssetFile file = runTask(upload(writeFile({})));
    EXPECT_EQ(file.sizeBytes, 0);
    EXPECT_EQ(backend.requests().first().json()[QStringLiteral("checksum")].toString(),
        u"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_TRUE(sentChunkTargets().isEmpty());
    EXPECT_EQ(reports, (QList<AssetUploadProgress>{{QStringLiteral("upload/1"), 0, 0}}));
    EXPECT_EQ(requestsTo("/complete"), 1);
}

TEST_F(AssetLargeFileUploadTest, RefusesASessionThatDoesNotFitTheFileBeforeSendingAChunk)
{
    // The file has 35 bytes and the session is set up with chunks of 10, so only a count of 4
    // fits. Each offer bends the session in its own way and must end in the same error.
    const std::pair<const char *, std::function<void(fake::FakeUploadSession &)>> offers[] = {
        {"no chunk size", [](fake::FakeUploadSession &s) { s.chunkSize = 0; }},
        {"a chunk above the cap",
            [](fake::FakeUploadSession &s) {
                s.chunkSize = AssetUploadChunkLayout::maxChunkBytes + 1;
                // One chunk of this size would hold the whole file, so the count fits and the cap
                // alone is left as the reason to refuse.
                s.chunkCount = 1;
            }},
        {"another size", [](fake::FakeUploadSession &s) { s.sizeBytes = 45; }},
        {"a chunk too many", [](fake::FakeUploadSession &s) { s.chunkCount = 5; }},
        {"a chunk too few", [](fake::FakeUploadSession &s) { s.chunkCount = 3; }},
    };
    const QString path = writeFile(largeUploadBytes(35));
    for (const auto &[what, offer] : offers) {
        backend.clearRequests();
        reports.clear();
        // New routes for each offer: the idempotency key does not change, and a session kept from
        // the last round could be found again instead of a newly shaped one.
        fake::UploadSessionRoutes &sessions = serveSessions(10);
        sessions.shapeNewSessions(offer);
        try {
            runTask(upload(path));
            ADD_FAILURE() << what;
        } catch (const AssetUploadError &error) {
            EXPECT_EQ(error.errorCase(), AssetUploadError::Case::unusableSession) << what;
        }
        // The single request is the opening; the session is judged before the first report and the
        // first chunk.
        EXPECT_EQ(backend.requests().size(), 1) << what;
        EXPECT_TRUE(reports.isEmpty()) << what;
    }
}

TEST_F(AssetLargeFileUploadTest, PassesFailuresOnUnchanged)
{
    serveSessions(10);
    const QString path = writeFile(largeUploadBytes(35));
    // Only the first chunk request gets the 503. An upload that tried again would reach the
    // session routes and go through, so the error arriving here shows that it does not retry.
    backend.on("PUT", fake::UploadSessionRoutes::chunkPattern)
        .once(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("busy")}}, 503));
    const auto busy = apiErrorOf(upload(path));
    ASSERT_TRUE(busy && busy->caseAs<apierror::HTTPError>());
    EXPECT_EQ(busy->caseAs<apierror::HTTPError>()->statusCode, 503);
    EXPECT_EQ(requestsTo("/complete"), 0);

    // Bound to its user: nothing goes out for another.
    backend.clearRequests();
    // The upload is still bound to uid-1, so with another user signed in it fails before opening a
    // session.
    signedIn = QStringLiteral("uid-2");
    const auto someoneElse = apiErrorOf(upload(path));
    ASSERT_TRUE(someoneElse && someoneElse->caseAs<apierror::NoAuthToken>());
    EXPECT_TRUE(backend.requests().isEmpty());

    // The right user is back, which leaves the missing file as the only cause. It fails while the
    // file is being read, ahead of any request.
    signedIn = largeUploadUser;
    EXPECT_THROW(runTask(upload(folder.filePath(QStringLiteral("missing.key")))), ProtectedFileError);
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(AssetLargeFileUploadTest, AbortEndsTheSession)
{
    serveSessions(10);
    CancellationSource cancel;
    // Cancels at the first report, which leaves an open session to abort and a report that carries
    // its id.
    onProgress = [&cancel](const AssetUploadProgress &) { cancel.cancel(); };
    EXPECT_TRUE(endsCancelled(upload(writeFile(largeUploadBytes(35)), cancel.token())));
    ASSERT_EQ(routes->sessions().size(), 1);
    const QString sessionId = reports.last().sessionId;

    // A write: without the account key it does not go out.
    backend.clearRequests();
    // First the key is missing with the right user, then the key is back with the wrong one, so
    // each error has a single cause. Neither attempt may reach the backend.
    keyFailure = std::make_exception_ptr(KeyNotFound());
    const auto keyless =
        apiErrorOf(AssetsAPI::abortUploadSession(largeUploadAssetId, sessionId, largeUploadUser, *client));
    ASSERT_TRUE(keyless && keyless->caseAs<apierror::EncryptionKeyUnavailable>());
    signedIn = QStringLiteral("uid-2");
    keyFailure = nullptr;
    const auto someoneElse =
        apiErrorOf(AssetsAPI::abortUploadSession(largeUploadAssetId, sessionId, largeUploadUser, *client));
    ASSERT_TRUE(someoneElse && someoneElse->caseAs<apierror::NoAuthToken>());
    EXPECT_TRUE(backend.requests().isEmpty());

    // An empty reply ends it.
    signedIn = largeUploadUser;
    runTask(AssetsAPI::abortUploadSession(largeUploadAssetId, sessionId, largeUploadUser, *client));
    EXPECT_EQ(sent().method, "POST");
    EXPECT_EQ(sent().target, "/api/v1/assets/a%2Fb/files/upload-sessions/upload%2F1/abort");
    EXPECT_EQ(sent().bodySize, 0);
    EXPECT_EQ(sent().header("X-Wyrle-Key"), key.toLatin1());
    // The fake backend has dropped the session, so the abort took effect there and was not just
    // sent.
    EXPECT_TRUE(routes->sessions().isEmpty());
}

TEST(AssetUploadSessionEndpoints, SessionIdsAreOneSegmentKeepingLettersOfAnyScript)
{
    // The accented letter stays as it is, while the slash, space and question mark become %2F, %20
    // and %3F. Left bare, the slash would start a new segment and the question mark a query.
    EXPECT_EQ(AssetsAPI::uploadSessionPath(QStringLiteral("a1"), u8("s\u00e9/1 ?")),
        u8("/assets/a1/files/upload-sessions/s\u00e9%2F1%20%3F"));
    EXPECT_EQ(
        AssetsAPI::uploadSessionChunkSpec(QStringLiteral("a1"), QStringLiteral("s1"), 12, QStringLiteral("ab")).path,
        u"/assets/a1/files/upload-sessions/s1/chunks/12");
    // Two dots cannot be made harmless by escaping, since a dot counts the same escaped or not,
    // and as a segment they would climb to the parent path. The id is refused instead.
    EXPECT_THROW(AssetsAPI::uploadSessionPath(QStringLiteral("a1"), QStringLiteral("..")), APIError);
}

TEST(AssetFileChecksum, HashesTheWholeFileFromItsStart)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The flag tells the checksum whether to stop: false lets it run to the end, true makes it
    // throw Cancelled.
    const std::atomic<bool> running{false};
    // Empty, one byte, exactly 1 MiB and one byte over, so that reading in blocks can lose neither
    // a full last block nor a short one.
    for (const qint64 size : {qint64(0), qint64(1), qint64(1024 * 1024), qint64(1024 * 1024 + 1)}) {
        QFile file(folder.filePath(QStringLiteral("f.bin")));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
        const QByteArray contents = largeUploadBytes(size);
        // Leaves the handle at the end of the file, so the first checksum has to go back to the
        // start. The second begins wherever the first one stopped.
        file.write(contents);
        // Wherever the handle stands, the checksum starts at byte 0.
        EXPECT_EQ(AssetsAPI::fileChecksum(file, running), QString::fromLatin1(largeUploadSha256(contents))) << size;
        EXPECT_EQ(AssetsAPI::fileChecksum(file, running), QString::fromLatin1(largeUploadSha256(contents))) << size;
    }

    QFile file(folder.filePath(QStringLiteral("f.bin")));
    // The flag is set before the call, so even a readable file yields no checksum.
    const std::atomic<bool> cancelled{true};
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_THROW(AssetsAPI::fileChecksum(file, cancelled), Cancelled);
    file.close();
    // The flag is false here, so the closed file is what makes it throw.
    EXPECT_THROW(AssetsAPI::fileChecksum(file, running), ProtectedFileError);
}
