/*
 * Uploads a local file in chunks through a backend session that can be resumed. uploadLargeFile
 * hashes the whole file first, because the session request carries its size and checksum, then
 * cuts it as the session says, sends the chunks the server lacks and completes the session.
 * Blocking reads and hashes run as background jobs that share one open file with the coroutine;
 * each job is awaited before the next starts, so the file position needs no lock.
 */
#include "api/assets/AssetLargeFileUpload.h"

#include "api/assets/AssetUploadChunkLayout.h"
#include "api/assets/AssetUploadError.h"
#include "api/assets/AssetUploadSessionEndpoints.h"
#include "api/assets/AssetUploadSessionRecords.h"
#include "api/client/APIClient.h"
#include "api/client/EmptyResponse.h"
#include "base/async/BackgroundWork.h"
#include "base/async/Cancelled.h"
#include "models/assets/AssetFile.h"
#include "platform/crypto/CryptoThreadState.h"
#include "platform/crypto/SHA256Stream.h"
#include "platform/files/ProtectedFileError.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>

#include <memory>
#include <utility>

namespace quorell::AssetsAPI {

namespace {

constexpr qint64 largeUploadReadBytes = 1024 * 1024;

// The open file the worker jobs read, one job at a time, and the flag through
// which a cancelled task stops the checksum between two reads. Closed when
// the upload and its last job let go of it.
struct LargeUploadSource
{
    explicit LargeUploadSource(const QString &path)
        : file(path)
    {
    }

    QFile file;
    // Atomic because the cancel callback may set it while a worker job reads it. Only the checksum
    // looks at it; the chunk loop asks the token instead.
    std::atomic<bool> cancelled{false};
};

// The file's read error names it by its name only.
[[noreturn]] void largeUploadReadFailed(const QFileDevice &file)
{
    throw ProtectedFileError(ProtectedFileError::Kind::readFailed, QFileInfo(file.fileName()).fileName(),
        file.errorString());
}

struct LargeUploadOpened
{
    qint64 sizeBytes = 0;
    QString checksum;
};

// The file's size, then the file opened and hashed whole.
LargeUploadOpened largeUploadOpen(LargeUploadSource &source)
{
    const QFileInfo info(source.file.fileName());
    // A missing path or a directory stops here, before the open.
    if (!info.isFile())
        throw ProtectedFileError(ProtectedFileError::Kind::readFailed, info.fileName());
    LargeUploadOpened opened;
    opened.sizeBytes = info.size();
    if (!source.file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        largeUploadReadFailed(source.file);
    opened.checksum = fileChecksum(source.file, source.cancelled);
    return opened;
}

struct LargeUploadChunk
{
    QByteArray bytes;
    QString sha256;
};

// The chunk at offset, exactly length bytes long, and its hash; a file that
// no longer has those bytes there has changed.
LargeUploadChunk largeUploadReadChunk(LargeUploadSource &source, qint64 offset, qint64 length)
{
    if (!source.file.seek(offset))
        largeUploadReadFailed(source.file);
    LargeUploadChunk chunk;
    chunk.bytes.resize(length);
    qint64 filled = 0;
    // One read may return less than asked, so the loop goes on from what is filled: for a length
    // of 10, a first read of 6 leaves 4 to read into position 6 of the buffer. Zero bytes before
    // the chunk is full means the file ended early.
    while (filled < length) {
        const qint64 read = source.file.read(chunk.bytes.data() + filled, length - filled);
        if (read < 0)
            largeUploadReadFailed(source.file);
        if (read == 0)
            throw AssetUploadError(AssetUploadError::Case::fileChanged);
        filled += read;
    }
    chunk.sha256 = SHA256Stream::hexDigest(chunk.bytes);
    return chunk;
}

void largeUploadReport(const AssetUploadProgressHandler &progress, const QString &sessionId, qint64 confirmed,
    qint64 total)
{
    // An empty handler is allowed; calling it unchecked would throw std::bad_function_call.
    if (progress)
        progress(AssetUploadProgress{.sessionId = sessionId, .confirmedBytes = confirmed, .totalBytes = total});
}

} // namespace

QString fileChecksum(QFileDevice &file, const std::atomic<bool> &cancelled)
{
    // Starts from the beginning whatever was read before. The file must already be open, or the
    // seek fails and is reported as a read error.
    if (!file.seek(0))
        largeUploadReadFailed(file);
    SHA256Stream hash;
    if (cancelled)
        throw Cancelled();
    QByteArray buffer(largeUploadReadBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 read = file.read(buffer.data(), buffer.size());
        if (read < 0)
            largeUploadReadFailed(file);
        if (read == 0)
            break;
        // Only the bytes just read are hashed, since the rest of the buffer is uninitialised or
        // left from an earlier read. A 2.5 MiB file read in full pieces adds 1, 1 and 0.5 MiB,
        // then a zero read ends the loop; an empty file gives the hash of no bytes.
        hash.add(QByteArrayView(buffer.constData(), read));
        if (cancelled)
            throw Cancelled();
    }
    return hash.finishHex();
}

QCoro::Task<AssetFile> uploadLargeFile(QString assetId, QString localFilePath, QString fileName, QString mimeType,
    QString idempotencyKey, QString userId, AssetUploadProgressHandler progress, APIClient &client,
    CancellationToken token)
{
    // Each job holds its own share of the source, so a job still running when this coroutine is
    // gone keeps a valid file and flag.
    const auto source = std::make_shared<LargeUploadSource>(localFilePath);
    std::function<void()> markCancelled = [source] { source->cancelled = true; };
    const CancellationRegistration cancelLink = token.onCancel(std::move(markCancelled));

    auto opening = [source] {
        // Declared first, so it is destroyed on the worker thread after the hashing is over.
        const CryptoThreadStateRelease cryptoRelease;
        return largeUploadOpen(*source);
    };
    FutureResult<LargeUploadOpened> openedFuture = runInBackground(std::move(opening));
    const LargeUploadOpened opened = co_await openedFuture;

    CreateUploadSessionRequest body;
    body.fileName = fileName;
    body.mimeType = mimeType;
    body.sizeBytes = opened.sizeBytes;
    body.checksum = opened.checksum;
    body.role = QStringLiteral("source");
    APIRequestSpec createSpec = uploadSessionCreationSpec(assetId, idempotencyKey);
    const UploadSession session = co_await client.request<UploadSession>(std::move(createSpec), body,
        APIClient::RequestOptions::boundTo(userId), token);
    // A session that already has its file needs no chunks and no completion; progress isn't called
    // on this path.
    if (session.file)
        co_return AssetFile(*session.file);

    // A session that does not fit the file would send the wrong bytes, or
    // bytes past its end; nothing is sent for it.
    const std::optional<AssetUploadChunkLayout> layout = AssetUploadChunkLayout::of(session, opened.sizeBytes);
    if (!layout)
        throw AssetUploadError(AssetUploadError::Case::unusableSession);
    qint64 confirmed = layout->confirmedBytes(session.receivedChunks);
    const QSet<qint64> received(session.receivedChunks.cbegin(), session.receivedChunks.cend());
    largeUploadReport(progress, session.id, confirmed, opened.sizeBytes);

    const QString contentType = QStringLiteral("application/octet-stream");
    for (qint64 index = 0; index < layout->chunkCount; ++index) {
        if (received.contains(index))
            continue;
        token.throwIfCancelled();
        const qint64 offset = layout->offset(index);
        const qint64 length = layout->length(index);
        auto reading = [source, offset, length] {
            const CryptoThreadStateRelease cryptoRelease;
            return largeUploadReadChunk(*source, offset, length);
        };
        FutureResult<LargeUploadChunk> chunkFuture = runInBackground(std::move(reading));
        LargeUploadChunk chunk = co_await chunkFuture;
        APIRequestSpec chunkSpec = uploadSessionChunkSpec(assetId, session.id, index, chunk.sha256);
        co_await client.uploadData<UploadedChunk>(std::move(chunkSpec), std::move(chunk.bytes), contentType, userId,
            token);
        // Counts the chunk's own length once the upload call has succeeded, without looking into
        // the reply: with lengths 4, 4 and 2 and the first chunk already confirmed, the handler
        // hears 4, 8 and 10.
        confirmed += length;
        largeUploadReport(progress, session.id, confirmed, opened.sizeBytes);
    }

    // When the server already holds every chunk, the loop never reaches its own check, so this one
    // keeps a cancelled upload from being completed.
    token.throwIfCancelled();
    APIRequestSpec completeSpec = uploadSessionCompletionSpec(assetId, session.id);
    co_return co_await client.request<AssetFile>(std::move(completeSpec), APIClient::RequestOptions::boundTo(userId),
        token);
}

QCoro::Task<void> abortUploadSession(QString assetId, QString uploadSessionId, QString userId, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = uploadSessionAbortSpec(assetId, uploadSessionId);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(userId));
    co_await client.request<EmptyResponse>(std::move(spec), std::move(options), std::move(token));
}

} // namespace quorell::AssetsAPI
