/*
 * Drives APIDownloader against a fake backend that cuts, lengthens or refuses its replies, then
 * checks the file, the requests sent and what is left on disk. resumableDownload works in a folder
 * of its own below QuorellAssetFiles and continues after a drop with Range requests, while
 * download writes one file straight into the temporary folder and makes a single attempt. The
 * fixture's callbacks read the test's own state, so a reply handler can switch the user or cancel
 * in the middle of a download. Replies have to be queued on the backend before the task is run.
 */
#include "api/client/downloads/APIDownloader.h"

#include "api/client/APIError.h"
#include "api/client/downloads/AssetDownloadError.h"
#include "base/async/Cancelled.h"
#include "base/async/SharedCompletion.h"
#include "platform/files/ProtectedFileError.h"
#include "platform/files/TemporaryAssetFiles.h"
#include "platform/net/HTTPRequest.h"
#include "platform/net/TransportError.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tools/fakebackend/Reply.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>

#include <csignal>
#include <memory>
#include <optional>
#include <utility>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// A file of 25 units with a chunk of 4 units, as the server would cut it.
constexpr qint64 kDownloadUnit = 4096;
// 102400 bytes, with chunks of 16384: six whole chunks and one unit over. The literal offsets in
// the tests follow from this, 16384 being one chunk and 32768 two.
constexpr qint64 kDownloadTotal = 25 * kDownloadUnit;
constexpr qint64 kDownloadChunk = 4 * kDownloadUnit;
const QByteArray kDownloadRoute = "/api/v1/assets/{asset_id}/file";

QByteArray downloadBlob()
{
    QByteArray blob(kDownloadTotal, Qt::Uninitialized);
    // The second term keeps the pattern from repeating every 256 bytes. Without it, data written
    // one chunk off would look right, as 16384 * 7 is a multiple of 256; with it, bytes one chunk
    // apart differ by 65 or 66 modulo 256.
    for (qint64 i = 0; i < blob.size(); ++i)
        blob[i] = char((i * 7 + i / 251) % 256);
    return blob;
}

// lstat looks at a link itself and not at its target. A path that cannot be read gives 0, which
// matches none of the expected modes, and the mask keeps the special bits so that 0700 means
// exactly that.
mode_t downloadFileMode(const QString &path)
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode & 07777;
}

// The blob by ranges, announcing the chunk size, cut after dropAfter bytes.
fake::Handler rangesDropping(const QByteArray &blob, std::optional<qint64> dropAfter,
    QByteArray chunkHeader = QByteArray::number(kDownloadChunk))
{
    // Captures by value, so the handler stays usable after this call returns. A null chunkHeader
    // leaves the header out altogether; dropAfter counts bytes of this one reply, not an offset in
    // the file.
    return [=](const fake::Request &request) {
        fake::Reply reply = fake::rangeReply(blob, request);
        if (!chunkHeader.isNull())
            reply.withHeader("X-Quorell-Chunk-Size", chunkHeader);
        if (dropAfter)
            reply.droppingAfter(*dropAfter);
        return reply;
    };
}

// A request that is ready only once ready ends, the way a request waits on
// the keyring for its account key.
QCoro::Task<net::HTTPRequest> requestOnceReady(SharedCompletion<> ready, QUrl url)
{
    // The parameters are held by value in the coroutine, so they outlive the caller while it
    // waits. When ready fails, the exception comes out here and the request fails with it.
    co_await ready.wait();
    net::HTTPRequest request;
    request.url = std::move(url);
    co_return request;
}

class APIDownloaderTest : public APIClientFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        ASSERT_TRUE(temporary.isValid());
        // The callbacks capture the fixture and look at signedIn and tokens on each call, so a
        // change made by a test in mid-download is seen by the next check.
        downloader = std::make_unique<APIDownloader>(APIDownloader::Dependencies{
            .transport = transport,
            .client = *client,
            .currentFirebaseUserID = [this] { return signedIn; },
            .authorizedRequest = [this](const APIRequestSpec &spec,
                                     const std::optional<QString> &uid) -> QCoro::Task<net::HTTPRequest> {
                net::HTTPRequest request;
                request.url = QUrl(backend.apiUrl().toString() + spec.path);
                // Without a user ID the request goes out with no Authorization header, which is
                // how a test can tell that the policy asked for none.
                if (uid)
                    request.headers.set("Authorization", "Bearer " + tokens.value(*uid).toUtf8());
                co_return request;
            },
            .temporaryFolder = temporary.path(),
        });
    }

    QCoro::Task<QString> download(CancellationToken token = {})
    {
        return downloader->resumableDownload(
            {.path = QStringLiteral("/assets/a1/file"), .policy = {.requiresAuth = true}},
            [this](qint64 received, qint64 expected) {
                // All attempts of a download append to the same list, and nothing clears it, so a
                // resumption shows up as a step back in the received count.
                progress.append({received, expected});
            },
            token);
    }

    static APIRequestSpec thumbnailSpec()
    {
        return {.path = QStringLiteral("/assets/a1/file"), .policy = {.requiresAuth = true}};
    }
    QStringList temporaryFiles() const
    {
        // Hidden entries are listed too, so a leftover whose name starts with a dot is not missed.
        return QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QString assetFiles() const { return temporary.filePath(QStringLiteral("QuorellAssetFiles")); }
    QStringList callFolders() const
    {
        // A missing QuorellAssetFiles folder gives an empty list as well, so emptiness here does
        // not show that the folder exists.
        return QDir(assetFiles()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // The download ends with this AssetDownloadError, leaving no folder behind.
    void expectIncomplete(int requests)
    {
        // Only AssetDownloadError is caught; an exception of another type leaves this method and
        // fails the test. The request count covers everything since the backend's list was last
        // cleared.
        try {
            runTask(download());
            ADD_FAILURE() << "the download succeeded";
        } catch (const AssetDownloadError &error) {
            EXPECT_EQ(error, AssetDownloadError(AssetDownloadError::Kind::incomplete));
        }
        EXPECT_EQ(backend.requests().size(), requests);
        EXPECT_TRUE(callFolders().isEmpty());
    }

    // Declared before the downloader, so it is destroyed after it and the folder outlives the
    // object that writes there.
    QTemporaryDir temporary;
    std::unique_ptr<APIDownloader> downloader;
    QList<std::pair<qint64, qint64>> progress;
    const QByteArray blob = downloadBlob();
};

} // namespace

TEST_F(APIDownloaderTest, DroppedConnectionResumesFromTheLastChunkBoundary)
{
    // The drop comes after 40960 bytes, which is two and a half chunks. The download goes back to
    // the last whole chunk, 32768, and fetches the 8192 bytes above it again.
    backend.on("GET", kDownloadRoute)
        .once(rangesDropping(blob, 10 * kDownloadUnit))
        .once(rangesDropping(blob, std::nullopt));

    const QString path = runTask(download());

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == blob);
    const QFileInfo info(path);
    EXPECT_EQ(info.fileName(), QStringLiteral("download"));
    EXPECT_EQ(info.dir().dirName().size(), 36);
    // The layout is QuorellAssetFiles, then one folder for the call, then the file named download.
    EXPECT_EQ(QFileInfo(info.dir().absolutePath()).dir().absolutePath(), QFileInfo(assetFiles()).absoluteFilePath());
    // The bytes are gathered under the partial name, which must not remain beside the finished
    // file.
    EXPECT_FALSE(QFileInfo::exists(info.dir().filePath(QStringLiteral("download.partial"))));
    EXPECT_EQ(downloadFileMode(info.dir().absolutePath()), 0700);
    EXPECT_EQ(downloadFileMode(assetFiles()), 0700);
    EXPECT_EQ(downloadFileMode(path), 0600);

    const QList<fake::Request> &requests = backend.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_FALSE(requests[0].hasHeader("Range"));
    EXPECT_EQ(requests[1].header("Range"), "bytes=32768-");
    // Ranges count bytes of the encoded representation, so a compressed reply would make the
    // offsets disagree with the file; both attempts therefore have to ask for identity.
    for (const fake::Request &request : requests) {
        EXPECT_EQ(request.header("Accept-Encoding"), "identity");
        EXPECT_EQ(request.header("Authorization"), "Bearer id-token-1");
    }

    // Up to the drop, then again from just above the boundary to the end,
    // always against the whole file.
    const qsizetype drop = progress.indexOf(std::pair<qint64, qint64>(10 * kDownloadUnit, kDownloadTotal));
    ASSERT_GE(drop, 0);
    ASSERT_LT(drop + 1, progress.size());
    // Strict growth is checked only up to the drop, because the count may fall afterwards: the
    // first report of the second attempt can lie anywhere above 32768, even below the 40960
    // already reported.
    for (qsizetype i = 1; i <= drop; ++i)
        EXPECT_GT(progress[i].first, progress[i - 1].first);
    EXPECT_GT(progress[drop + 1].first, 2 * kDownloadChunk);
    EXPECT_EQ(progress.last().first, kDownloadTotal);
    for (const auto &[received, expected] : progress)
        EXPECT_EQ(expected, kDownloadTotal);
}

TEST_F(APIDownloaderTest, TwoResumptionsAtMost)
{
    // The first reply ends at 20480, so the second starts at 16384. That one also brings 20480
    // bytes and ends at 36864, so the third starts at 32768.
    backend.on("GET", kDownloadRoute)
        .once(rangesDropping(blob, 5 * kDownloadUnit))
        .once(rangesDropping(blob, 5 * kDownloadUnit))
        .once(rangesDropping(blob, std::nullopt));
    const QString path = runTask(download());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == blob);
    ASSERT_EQ(backend.requests().size(), 3);
    EXPECT_EQ(backend.requests()[1].header("Range"), "bytes=16384-");
    EXPECT_EQ(backend.requests()[2].header("Range"), "bytes=32768-");
}

TEST_F(APIDownloaderTest, ThirdInterruptionIsIncomplete)
{
    // Each attempt gains ground, and the third reaches 53248, yet the limit counts interruptions
    // and not progress. The handler would answer a fourth request too, so the count of three shows
    // that none was made.
    backend.on("GET", kDownloadRoute).always(rangesDropping(blob, 5 * kDownloadUnit));
    expectIncomplete(3);
    const QList<fake::Request> &requests = backend.requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_FALSE(requests[0].hasHeader("Range"));
    EXPECT_EQ(requests[1].header("Range"), "bytes=16384-");
    EXPECT_EQ(requests[2].header("Range"), "bytes=32768-");
}

TEST_F(APIDownloaderTest, DropWithoutAUsableChunkSizeIsIncomplete)
{
    // Absent, zero, negative and not a number: none of these gives a boundary to go back to, so
    // the first drop is final even though 40960 bytes had arrived.
    for (const QByteArray &header : {QByteArray(), QByteArray("0"), QByteArray("-16384"), QByteArray("lots")}) {
        SCOPED_TRACE(header.isNull() ? "no header" : header.toStdString());
        // expectIncomplete compares the total count, so the requests of the previous header must
        // be gone.
        backend.clearRequests();
        backend.on("GET", kDownloadRoute).once(rangesDropping(blob, 10 * kDownloadUnit, header));
        expectIncomplete(1);
    }
}

TEST_F(APIDownloaderTest, ServerIgnoringTheRangeEndsTheDownload)
{
    // The second reply starts again at byte 0 although the request asked for 32768 onwards.
    // Appending it would put the start of the file in its middle, so the download ends without a
    // third request.
    backend.on("GET", kDownloadRoute)
        .once(rangesDropping(blob, 10 * kDownloadUnit))
        .once(fake::Reply::text(blob, "application/octet-stream").withHeader("X-Quorell-Chunk-Size", "16384"));
    expectIncomplete(2);
}

TEST_F(APIDownloaderTest, FirstReplyWithoutLengthIsIncompleteEvenWhenWhole)
{
    fake::Reply whole = fake::Reply::text(blob, "application/octet-stream");
    // The body ends when the connection closes and no length is announced, so a complete reply
    // cannot be told from one that was cut.
    whole.framing = fake::Reply::Framing::closeDelimited;
    backend.on("GET", kDownloadRoute).once(whole);
    expectIncomplete(1);
}

TEST_F(APIDownloaderTest, MoreBytesThanTheTotalIsIncompleteWithoutResuming)
{
    // After the drop at 36864 the second request starts at 32768. This reply announces 8192 bytes
    // up to a total of 40960 but carries the remaining 69632. It would also answer a third
    // request, so the count of two proves that the excess is not treated as an interruption.
    fake::Reply tooLong = fake::Reply::text(blob.mid(2 * kDownloadChunk), "application/octet-stream", 206);
    tooLong.withHeader("Content-Range", "bytes 32768-40959/40960").withHeader("X-Quorell-Chunk-Size", "16384");
    backend.on("GET", kDownloadRoute).once(rangesDropping(blob, 9 * kDownloadUnit)).always(tooLong);
    expectIncomplete(2);
}

TEST_F(APIDownloaderTest, ErrorStatusesMapAndRemoveTheFolder)
{
    backend.on("GET", kDownloadRoute)
        .once(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("Asset is not yours")}}, 403));
    const std::optional<APIError> forbidden = apiErrorOf(download());
    ASSERT_TRUE(forbidden);
    const auto *http = forbidden->caseAs<apierror::HTTPError>();
    ASSERT_TRUE(http);
    EXPECT_EQ(http->statusCode, 403);
    EXPECT_EQ(http->message, QStringLiteral("Asset is not yours"));
    // Only the folder of the call has to go; QuorellAssetFiles itself may stay.
    EXPECT_TRUE(callFolders().isEmpty());

    backend.on("GET", kDownloadRoute)
        .once(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("expired")}}, 401));
    const std::optional<APIError> unauthorized = apiErrorOf(download());
    ASSERT_TRUE(unauthorized);
    EXPECT_TRUE(unauthorized->caseAs<apierror::Unauthorized>());
    EXPECT_TRUE(callFolders().isEmpty());
}

TEST_F(APIDownloaderTest, NeedsASignedInUserBeforeAndAfterEachAttempt)
{
    signedIn.reset();
    std::optional<APIError> error = apiErrorOf(download());
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->caseAs<apierror::NoAuthToken>());
    EXPECT_TRUE(backend.requests().isEmpty());
    // The user is checked before anything is created, so not even the outer folder appears.
    EXPECT_FALSE(QFileInfo::exists(assetFiles()));

    signedIn = QStringLiteral("uid-1");
    // The user changes while the reply is under way. Someone is still signed in and the whole file
    // arrives, but it was fetched for uid-1, so it is not handed to uid-2.
    backend.on("GET", kDownloadRoute).once([this](const fake::Request &request) {
        signedIn = QStringLiteral("uid-2");
        return fake::rangeReply(blob, request);
    });
    error = apiErrorOf(download());
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->caseAs<apierror::NoAuthToken>());
    EXPECT_TRUE(callFolders().isEmpty());
}

TEST_F(APIDownloaderTest, CancellingDuringAnAttemptRemovesTheFolder)
{
    CancellationSource source;
    // Cancelling from the handler guarantees that the request has already reached the backend,
    // which the count of one confirms.
    backend.on("GET", kDownloadRoute).once([&](const fake::Request &request) {
        source.cancel();
        return fake::rangeReply(blob, request);
    });
    EXPECT_THROW(runTask(download(source.token())), Cancelled);
    EXPECT_EQ(backend.requests().size(), 1);
    EXPECT_TRUE(callFolders().isEmpty());
}

// At teardown a download may still wait for its request when the downloader
// goes: it then ends with Cancelled, whether the request comes or fails, and
// leaves no file behind, without reaching into the downloader.
TEST_F(APIDownloaderTest, ADownloaderGoneWhileItsRequestIsBuiltEndsItsDownloadsCancelled)
{
    backend.on("GET", kDownloadRoute).always(rangesDropping(blob, std::nullopt));
    const struct
    {
        const char *name;
        bool resumable;
        bool requestFails;
    } cases[] = {
        {"asset file, request comes", true, false},
        {"asset file, request fails", true, true},
        {"one file, request comes", false, false},
        {"one file, request fails", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Copies share one state: the lambda and the coroutine hold their own, yet finishing this
        // one wakes them and waiters() counts them.
        SharedCompletion<> ready;
        const QUrl url(backend.apiUrl().toString() + QStringLiteral("/assets/a1/file"));
        auto gated = std::make_unique<APIDownloader>(APIDownloader::Dependencies{
            .transport = transport,
            .client = *client,
            .currentFirebaseUserID = [this] { return signedIn; },
            .authorizedRequest = [ready, url](const APIRequestSpec &,
                                     const std::optional<QString> &) { return requestOnceReady(ready, url); },
            .temporaryFolder = temporary.path(),
        });
        QCoro::Task<QString> task =
            c.resumable ? gated->resumableDownload(thumbnailSpec()) : gated->download(thumbnailSpec());
        // Proves that the task has started and is suspended inside authorizedRequest. The
        // downloader must go after this point and before ready ends, or the test would not cover
        // the wait.
        ASSERT_EQ(ready.waiters(), 1);
        gated.reset();
        if (c.requestFails)
            ready.fail(std::make_exception_ptr(Cancelled()));
        else
            ready.finish();
        EXPECT_THROW(runTask(std::move(task)), Cancelled);
        EXPECT_TRUE(callFolders().isEmpty());
        // A resumable case may leave the outer folder, which then stays for the cases after it, so
        // both states are accepted.
        EXPECT_TRUE(temporaryFiles().isEmpty() || temporaryFiles() == QStringList{QStringLiteral("QuorellAssetFiles")});
    }
    // The backend would have answered, so an empty list shows that a request arriving after the
    // downloader is gone is not sent.
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(APIDownloaderTest, ALinkedAssetFilesFolderIsRefusedAndPurgedAsALink)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    QFile kept(elsewhere.filePath(QStringLiteral("kept")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    // Puts a link where the downloader expects its own folder. Following it would write downloads
    // into a folder that belongs to someone else.
    ASSERT_TRUE(QFile::link(elsewhere.path(), assetFiles()));
    backend.on("GET", kDownloadRoute).always(rangesDropping(blob, std::nullopt));
    EXPECT_THROW(runTask(download()), ProtectedFileError);
    // Still just the kept file, so nothing was written through the link before the refusal.
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);

    TemporaryAssetFiles::purgeTemporaryFolders(temporary.path());

    // Both checks are needed: exists follows links and is false for a dangling one, while
    // isSymLink looks at the entry itself. The kept file shows that the purge removed the link and
    // not its target.
    EXPECT_FALSE(QFileInfo(assetFiles()).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(assetFiles()));
    EXPECT_TRUE(QFileInfo::exists(kept.fileName()));

    // With the link gone the same name works again, and this time the purge has a real folder with
    // a download in it to remove.
    runTask(download());
    ASSERT_EQ(callFolders().size(), 1);
    TemporaryAssetFiles::purgeTemporaryFolders(temporary.path());
    EXPECT_FALSE(QFileInfo::exists(assetFiles()));
}

TEST_F(APIDownloaderTest, DownloadGivesAFileOfTheWholeBody)
{
    backend.on("GET", kDownloadRoute).once(fake::Reply::text(blob, "application/octet-stream"));
    const QString path = runTask(downloader->download(thumbnailSpec()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == blob);
    EXPECT_EQ(downloadFileMode(path), 0600);
    // The file lies directly in the temporary folder, with no folder of its own as
    // resumableDownload has.
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(temporary.path()).absoluteFilePath());
    EXPECT_EQ(sent().header("Accept-Encoding"), "identity");
    EXPECT_EQ(sent().header("Authorization"), "Bearer id-token-1");
}

TEST_F(APIDownloaderTest, DownloadFailuresDeleteTheFile)
{
    // Longer than 64 KiB, or 65536 bytes, so the part that is read ends inside the string. That is
    // no valid JSON, and the error carries no message although the full body has a detail.
    const QByteArray longDetail = "{\"detail\": \"" + QByteArray(70'000, 'x') + "\"}";
    const struct
    {
        const char *name;
        fake::Reply reply;
        int status; // 0: unauthorized
        std::optional<QString> message;
    } cases[] = {
        {"404 with a detail",
            fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("No such file")}}, 404), 404,
            QStringLiteral("No such file")},
        {"401 whatever the body", fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("x")}}, 401),
            0, std::nullopt},
        {"500 cut at 64 KiB", fake::Reply::text(longDetail, "application/json", 500), 500, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        backend.on("GET", kDownloadRoute).once(c.reply);
        const std::optional<APIError> error = apiErrorOf(downloader->download(thumbnailSpec()));
        ASSERT_TRUE(error);
        if (c.status == 0) {
            EXPECT_TRUE(error->caseAs<apierror::Unauthorized>());
        } else {
            const auto *http = error->caseAs<apierror::HTTPError>();
            ASSERT_TRUE(http);
            EXPECT_EQ(http->statusCode, c.status);
            EXPECT_EQ(http->message, c.message);
        }
        // Also the starting condition of the next case, which relies on an empty folder.
        EXPECT_TRUE(temporaryFiles().isEmpty());
    }
}

TEST_F(APIDownloaderTest, DownloadChecksTheUserOnlyWhenThePolicyAsks)
{
    // The request already carried a token and the reply is complete, but the user is gone when it
    // ends, so the file is deleted.
    backend.on("GET", kDownloadRoute).once([this](const fake::Request &request) {
        signedIn.reset();
        return fake::rangeReply(blob, request);
    });
    const std::optional<APIError> error = apiErrorOf(downloader->download(thumbnailSpec()));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->caseAs<apierror::NoAuthToken>());
    EXPECT_TRUE(temporaryFiles().isEmpty());

    backend.on("GET", kDownloadRoute).once(fake::Reply::text("open", "text/plain"));
    // The default policy asks for no user, and signedIn is still empty from above, so this
    // succeeds only if no check is made before or after.
    const QString path = runTask(downloader->download({.path = QStringLiteral("/assets/a1/file")}));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_FALSE(backend.requests().last().hasHeader("Authorization"));
}

TEST_F(APIDownloaderTest, DownloadCutShortFailsInTransport)
{
    // Unlike resumableDownload, download neither resumes nor turns the drop into an
    // AssetDownloadError: the transport's own error reaches the caller.
    backend.on("GET", kDownloadRoute).once(fake::Reply::text(blob, "application/octet-stream").droppingAfter(1000));
    EXPECT_THROW(runTask(downloader->download(thumbnailSpec())), net::TransportError);
    EXPECT_EQ(backend.requests().size(), 1);
    EXPECT_TRUE(temporaryFiles().isEmpty());
}

TEST_F(APIDownloaderTest, CancelledBeforeSendingSendsNothing)
{
    CancellationSource source;
    source.cancel();
    EXPECT_THROW(runTask(downloader->download(thumbnailSpec(), source.token())), Cancelled);
    EXPECT_THROW(runTask(download(source.token())), Cancelled);
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_TRUE(callFolders().isEmpty());
    // resumableDownload creates the outer folder before it notices the cancellation, and that one
    // stays; download leaves nothing.
    EXPECT_EQ(temporaryFiles(), QStringList{QStringLiteral("QuorellAssetFiles")});
}

TEST_F(APIDownloaderTest, WriteFailureEndsTheDownloadWithoutResuming)
{
    // Files of this process may not grow past 5 units meanwhile.
    struct FileSizeLimit
    {
        rlimit saved{};
        void (*savedHandler)(int) = nullptr;
        FileSizeLimit()
        {
            ::getrlimit(RLIMIT_FSIZE, &saved);
            // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail
            // with an ordinary error that the downloader can report.
            savedHandler = ::signal(SIGXFSZ, SIG_IGN);
            // Only the soft limit is lowered. An unprivileged process cannot raise its hard limit
            // again, so lowering that would make the restoration fail.
            const rlimit small{rlim_t(5 * kDownloadUnit), saved.rlim_max};
            ::setrlimit(RLIMIT_FSIZE, &small);
        }
        // The limit is lifted before the handler returns, so no write can meet the default action
        // of the signal in between.
        ~FileSizeLimit()
        {
            ::setrlimit(RLIMIT_FSIZE, &saved);
            ::signal(SIGXFSZ, savedHandler);
        }
    };
    backend.on("GET", kDownloadRoute).always(rangesDropping(blob, std::nullopt));
    {
        // The limit holds for the whole process, so it is confined to this block and gone before
        // the checks below. The blob has 25 units, so writing must fail past the fifth.
        const FileSizeLimit limit;
        try {
            runTask(download());
            ADD_FAILURE() << "the download succeeded";
        } catch (const ProtectedFileError &error) {
            EXPECT_EQ(error.kind(), ProtectedFileError::Kind::writeFailed);
            EXPECT_EQ(error.fileName(), QStringLiteral("download.partial"));
        }
    }
    // A failed write is no interruption of the connection: the backend would serve a resumption,
    // but none is asked for.
    EXPECT_EQ(backend.requests().size(), 1);
    EXPECT_TRUE(callFolders().isEmpty());
}

TEST(AssetDownloadErrorTest, SentencesOfBothCases)
{
    EXPECT_EQ(AssetDownloadError(AssetDownloadError::Kind::incomplete).message(),
        QStringLiteral("The file didn't download completely. Try again."));
    EXPECT_EQ(AssetDownloadError(AssetDownloadError::Kind::notEnoughSpace).message(),
        QStringLiteral("There isn't enough free space on this device for this file."));
    // expectIncomplete relies on this comparison to tell the two kinds apart.
    EXPECT_FALSE(AssetDownloadError(AssetDownloadError::Kind::incomplete)
        == AssetDownloadError(AssetDownloadError::Kind::notEnoughSpace));
}
