/*
 * Streams reply bodies into files under the temporary folder and returns the path, either in one
 * transfer or in several attempts that continue a partial file. Both ways settle the user first,
 * then obtain an authorized request, and remove the file before passing on a failure of the
 * transfer. Two tokens run through the coroutines: the caller's, handed to the transfer, and one
 * that the destructor cancels, which must be checked after a wait before members are touched.
 */
#include "api/client/downloads/APIDownloader.h"

#include "api/client/APIClient.h"
#include "api/client/APIError.h"
#include "api/client/ServerErrorMessage.h"
#include "api/client/downloads/AssetDownloadError.h"
#include "api/client/downloads/DownloadHeaders.h"
#include "api/client/downloads/PartialFile.h"
#include "base/text/UUID.h"
#include "platform/files/ProtectedFileError.h"
#include "platform/files/ProtectedFiles.h"
#include "platform/files/TemporaryAssetFiles.h"
#include "platform/net/HTTPRequest.h"

#include <QtCore/QFile>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>

namespace quorell {

namespace {

// Counts the first try too, so a download resumes at most twice.
constexpr int kMaxDownloadAttempts = 3;
// Bodies stream to disk, not memory: the limit of the largest asset file,
// far above the transport's default for replies held whole.
constexpr qint64 kMaxDownloadBodyBytes = qint64(64) * 1024 * 1024 * 1024;
const QString kPartialFileName = QStringLiteral("download.partial");
const QString kFinalFileName = QStringLiteral("download");

// Bytes as they are stored, so that counts and ranges are true, and as many
// as an asset file holds.
void askForStoredBytes(net::HTTPRequest &request)
{
    request.headers.set(QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("identity"));
    request.maxBodyBytes = kMaxDownloadBodyBytes;
}

// What every attempt of a call shares: generous timeouts for large files,
// and bytes as they are stored, so that counts and ranges are true.
void applyDownloadSessionSettings(net::HTTPRequest &request)
{
    // Only resumable downloads get these limits; download() calls askForStoredBytes alone and
    // keeps the timeouts its request came with.
    request.transferTimeout = std::chrono::seconds(120);
    request.deadline = std::chrono::seconds(86'400);
    askForStoredBytes(request);
}

void moveDownloadInFolder(const QString &from, const QString &to)
{
    // Both names lie in one folder, so the rename stays on one file system and the final name
    // appears with the whole content.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw ProtectedFileError(ProtectedFileError::Kind::writeFailed, kFinalFileName,
            QString::fromLocal8Bit(std::strerror(errno)));
}

AssetDownloadError incompleteDownload()
{
    return AssetDownloadError(AssetDownloadError::Kind::incomplete);
}

} // namespace

APIDownloader::APIDownloader(Dependencies dependencies)
    : m_deps(std::move(dependencies))
{
    // These are used later without another check, so they must be set; builds with QT_NO_DEBUG
    // leave the assertion out.
    Q_ASSERT(m_deps.currentFirebaseUserID && m_deps.authorizedRequest && !m_deps.temporaryFolder.isEmpty());
}

APIDownloader::~APIDownloader()
{
    // A suspended download holds this token and stops at its next alive check instead of reading
    // members that are gone.
    m_lifetime.cancel();
}

QCoro::Task<QString> APIDownloader::download(APIRequestSpec spec, CancellationToken token)
{
    // Without requiresAuth the uid stays empty, which also skips the user check after the
    // transfer.
    const std::optional<QString> uid = spec.policy.requiresAuth ? m_deps.currentFirebaseUserID() : std::nullopt;
    if (spec.policy.requiresAuth && !uid)
        throw APIError(apierror::NoAuthToken{});
    // Everything read of us after a wait is read before it, or after alive
    // was checked: we may be gone by then.
    const CancellationToken alive = m_lifetime.token();
    const QString assetFiles = TemporaryAssetFiles::assetFilesFolder(m_deps.temporaryFolder);
    const QString path = ProtectedFiles::childPath(m_deps.temporaryFolder, text::newUuid(text::LetterCase::upper));
    net::HTTPRequest request = co_await m_deps.authorizedRequest(spec, uid);
    alive.throwIfCancelled();
    askForStoredBytes(request);
    // Cancelling up to this point leaves nothing to clean up, since the file is not created yet.
    token.throwIfCancelled();

    std::exception_ptr failure;
    try {
        TemporaryAssetFiles::createProtectedFile(path);
        PartialFile file(path);
        const Transfer::Outcome outcome =
            co_await Transfer::run(m_deps.transport, std::move(request), file, 0, {}, token);
        file.close();
        alive.throwIfCancelled();
        // A transfer's failure comes back inside the outcome. Here it is final, while runAttempts
        // may resume after it.
        if (outcome.error)
            std::rethrow_exception(outcome.error);
        if (uid) {
            const std::optional<QString> current = m_deps.currentFirebaseUserID();
            // The user can sign out or change while bytes arrive; a file fetched for the earlier
            // one is then dropped, whatever the status.
            if (!current || current != uid)
                throw APIError(apierror::NoAuthToken{});
        }
        if (outcome.response.status == 401)
            throw APIError(apierror::Unauthorized{});
        if (outcome.response.status < 200 || outcome.response.status > 299)
            throw APIError(apierror::HTTPError{outcome.response.status, serverErrorMessage(outcome.errorBody, false)});
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Uses locals only, so the file is removed even when the downloader itself is gone.
        TemporaryAssetFiles::removeDownloadedFile(path, assetFiles);
        std::rethrow_exception(failure);
    }
    co_return path;
}

QCoro::Task<QString> APIDownloader::resumableDownload(APIRequestSpec spec, Transfer::Progress progress,
    CancellationToken token)
{
    // Unlike download(), this needs a signed-in user whatever spec.policy says, and the same uid
    // serves every attempt.
    const std::optional<QString> uid = m_deps.currentFirebaseUserID();
    if (!uid)
        throw APIError(apierror::NoAuthToken{});

    // Read before the first wait: we may be gone when a wait ends.
    const CancellationToken alive = m_lifetime.token();
    const QString assetFiles = TemporaryAssetFiles::assetFilesFolder(m_deps.temporaryFolder);
    const QString folder = TemporaryAssetFiles::makeDownloadDirectory(m_deps.temporaryFolder);
    const QString partialPath = ProtectedFiles::childPath(folder, kPartialFileName);
    const QString finalPath = ProtectedFiles::childPath(folder, kFinalFileName);

    std::exception_ptr failure;
    try {
        TemporaryAssetFiles::createProtectedFile(partialPath);
        co_await runAttempts(spec, *uid, partialPath, progress, token, alive);
        // Reached only when runAttempts returned normally, so the final name never stands for a
        // partial file.
        moveDownloadInFolder(partialPath, finalPath);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A failed rename leaves the file under its partial name, so this path is right for that
        // case too.
        TemporaryAssetFiles::removeDownloadedFile(partialPath, assetFiles);
        std::rethrow_exception(failure);
    }
    co_return finalPath;
}

// Returns only once the file holds the announced total; every other way out throws. The references
// point into the caller's frame, so the task must be awaited there and not outlive it.
QCoro::Task<void> APIDownloader::runAttempts(const APIRequestSpec &spec, const QString &uid, const QString &partialPath,
    const Transfer::Progress &progress, const CancellationToken &token, const CancellationToken &alive)
{
    qint64 offset = 0;
    for (int attempt = 1;; ++attempt) {
        token.throwIfCancelled();
        // Each attempt needs a new request, because the last one was moved into its transfer.
        net::HTTPRequest request = co_await m_deps.authorizedRequest(spec, uid);
        alive.throwIfCancelled();
        applyDownloadSessionSettings(request);
        // The range is open-ended: an offset of 8192 sends "bytes=8192-".
        if (offset > 0)
            request.headers.set(QByteArrayLiteral("Range"), "bytes=" + QByteArray::number(offset) + '-');

        Transfer::Outcome outcome;
        {
            // The scope ends this file object before a second one opens the same path for
            // truncation.
            PartialFile file(partialPath);
            file.seek(offset);
            outcome = co_await Transfer::run(m_deps.transport, std::move(request), file, offset, progress, token);
        }
        alive.throwIfCancelled();

        // The client validates a plain response, so one is put together with the error text as its
        // body.
        net::HTTPResponse checked = outcome.response;
        checked.body = outcome.errorBody;
        m_deps.client.validateTransferResponse(checked, uid);
        // A resumed request must get 206: a 200 carries the file from its first byte and cannot
        // continue at offset.
        if (outcome.response.status != (offset > 0 ? 206 : 200))
            throw incompleteDownload();
        const std::optional<qint64> total = downloadheaders::totalLength(outcome.response.headers, offset);
        if (!total)
            throw incompleteDownload();

        const qint64 done = offset + outcome.written;
        // A matching count is not enough: if the transfer also reported an error, the check below
        // throws.
        if (!outcome.error && done == *total)
            co_return;
        const std::optional<qint64> chunk = downloadheaders::chunkSize(outcome.response.headers);
        // Without a chunk size there is no boundary to resume from, and at or past the total there
        // is nothing left to ask for. The caller sees incomplete, not the transfer's own error.
        if (attempt >= kMaxDownloadAttempts || !chunk || done >= *total)
            throw incompleteDownload();

        // The server can serve from a chunk boundary only: what came after the
        // last one is fetched again.
        const qint64 resumeOffset = done / *chunk * *chunk;
        // With 10,000 bytes done and chunks of 4,096, the integer division gives 2 and
        // resumeOffset 8,192, so 1,808 bytes are cut off. Below one whole chunk it is 0, and the
        // next attempt sends no Range and expects 200.
        PartialFile file(partialPath);
        file.truncate(resumeOffset);
        file.close();
        // Moves only after the truncation, so the next seek lands exactly at the file's end.
        offset = resumeOffset;
    }
}

} // namespace quorell
