/*
 * Reads pasted, chosen and picked files, uploads them one after another and appends the resulting
 * records to the composer's attachments. The entry points queue a coroutine in m_tasks, which
 * claims a batch with beginUpload, notes the current thread and passes each item to uploadItem. A
 * batch counts only while both its id and its thread are the current ones; stillCurrent checks
 * this between the awaits and ends a batch that has gone stale. An item that fails is skipped and
 * the rest go on. Photo batches also clear the picker's selection when they finish or are refused.
 */
#include "viewmodels/composer/ComposerUploads.h"

#include "base/async/BackgroundWork.h"
#include "base/async/GuardedAwait.h"
#include "base/text/StandardOutput.h"
#include "platform/files/BoundedFileRead.h"
#include "services/imaging/BoundedImageDecoding.h"
#include "services/imaging/ImageDecodingPool.h"
#include "viewmodels/composer/ComposerAttachments.h"
#include "viewmodels/composer/ComposerUploadSources.h"

#include <QtCore/QPointer>

#include <utility>

namespace quorell {

namespace {

const QString composerUploadsFileFailed = QStringLiteral("File upload failed.");
const QString composerUploadsImageFailed = QStringLiteral("Image upload failed.");
const QString composerUploadsPhotoFailed = QStringLiteral("Photo upload failed.");

// A chosen file's or a picked photo's bytes; none when it cannot be read.
QCoro::Task<std::optional<QByteArray>> composerUploadsReadOrNone(
    std::function<QCoro::Task<QByteArray>(QString path)> readFile, QString path)
{
    // Both parameters are taken by value, so the coroutine frame owns them for as long as the read
    // is suspended.
    try {
        co_return co_await readFile(std::move(path));
    } catch (...) {
        // The failure becomes an empty result, so one unreadable file costs its own item and does
        // not end the batch.
        co_return std::nullopt;
    }
}

} // namespace

QCoro::Task<QByteArray> ComposerUploads::readFileInBackground(QString path)
{
    // A picked link is the person's choice; a FIFO or device is no file.
    FutureResult<QByteArray> reading =
        runInBackground([path] { return readBoundedFile(path, maxFileBytes, FinalLink::followed); });
    co_return co_await reading;
}

ComposerUploads::ComposerUploads(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    // Filled in once here, so later code can call printLine without testing it.
    if (!m_deps.printLine)
        m_deps.printLine = printToStandardOutput;
}

ComposerUploads::~ComposerUploads() = default;

bool ComposerUploads::canAttach() const
{
    return !m_deps.accountId.isEmpty();
}

void ComposerUploads::attachPastedItems(QList<QUrl> fileUrls, QList<QByteArray> pngImages, QList<QUrl> imageFiles)
{
    if (!canAttach())
        return;
    startAttachments(
        Items{.fileUrls = std::move(fileUrls), .imageFiles = std::move(imageFiles), .pngImages = std::move(pngImages)});
}

void ComposerUploads::attachChosenFiles(QList<QUrl> fileUrls)
{
    startAttachments(Items{.fileUrls = std::move(fileUrls), .imageFiles = {}, .pngImages = {}});
}

void ComposerUploads::startAttachments(Items items)
{
    // uploadAttachments takes the items by value: its frame holds its own copy and does not depend
    // on this lambda staying alive.
    m_tasks.startLater([this, items = std::move(items)](CancellationToken token) {
        return uploadAttachments(items, std::move(token));
    });
}

void ComposerUploads::setSelectedPhotoItems(QStringList paths)
{
    // Trimmed before it is stored, so the selection shown and the paths uploaded are the same
    // list.
    if (paths.size() > photoPickerLimit)
        paths.resize(photoPickerLimit);
    if (!m_notifier.assign(m_selectedPhotoItems, std::move(paths), Field::selectedPhotoItems))
        return;
    // Clearing the selection stops here. The photo coroutine relies on that when it clears the
    // selection at its end, which would otherwise start another batch.
    if (m_selectedPhotoItems.isEmpty())
        return;
    m_tasks.startLater([this, items = m_selectedPhotoItems](CancellationToken token) {
        return uploadPhotos(items, std::move(token));
    });
}

bool ComposerUploads::isUploadCurrent(const std::optional<QString> &threadId, const QUuid &batchId) const
{
    // The thread is compared as an optional: a batch begun with no thread stays current while
    // there is none, and goes stale once the composer gets a thread id.
    return m_deps.threadId() == threadId && m_deps.attachments.activeUploadTaskId() == batchId;
}

bool ComposerUploads::stillCurrent(const Batch &batch)
{
    if (isUploadCurrent(batch.threadId, batch.id))
        return true;
    // A stale batch is ended here, so callers that get false have only to return. Calling this is
    // therefore more than a test.
    m_deps.attachments.endUpload(batch.id);
    return false;
}

void ComposerUploads::clearSelectedPhotoItems()
{
    setSelectedPhotoItems({});
}

QCoro::Task<std::optional<QByteArray>> ComposerUploads::reencodedImageFile(QString path)
{
    const QPointer<ComposerUploads> self(this);
    std::optional<QByteArray> data =
        co_await guarded(self, composerUploadsReadOrNone(m_deps.readFile, std::move(path)));
    if (!data)
        co_return std::nullopt;
    // Decoding and encoding run on the image decoding pool, and the bytes are moved into the job
    // since they are not needed here again.
    FutureResult<std::optional<QByteArray>> encoding =
        runInBackground([bytes = std::move(*data)] { return pngFromImageData(bytes); }, imageDecodingPool());
    co_return co_await encoding;
}

QCoro::Task<void> ComposerUploads::uploadAttachments(Items items, CancellationToken token)
{
    const std::optional<QUuid> batchId = m_deps.attachments.beginUpload();
    // No batch was granted, so there is none to end on this path.
    if (!batchId) {
        m_deps.beep();
        co_return;
    }
    // No await lies between beginUpload and this line, so the id and the thread belong to the same
    // moment.
    const Batch batch{.id = *batchId, .threadId = m_deps.threadId()};

    for (const QUrl &url : std::as_const(items.fileUrls)) {
        // Checked anew for each item, since the thread may have changed while the one before was
        // read or uploaded.
        if (!stillCurrent(batch))
            co_return;
        const QString path = url.toLocalFile();
        std::optional<QByteArray> data = co_await guarded(this, composerUploadsReadOrNone(m_deps.readFile, path));
        // An empty file still has data and is uploaded; only a failed read is skipped.
        if (!data) {
            m_deps.printLine(composerUploadsFileFailed);
            continue;
        }
        const QString fileName = uploadFileName(url);
        const QString mimeType = uploadMimeType(url);
        const ItemResult result =
            co_await uploadItem(batch, std::move(*data), fileName, mimeType, composerUploadsFileFailed, token);
        // Stale and gone both end the loop without endUpload: a stale batch was already ended by
        // stillCurrent, and after gone this object may no longer exist.
        if (result != ItemResult::next)
            co_return;
    }
    for (const QUrl &url : std::as_const(items.imageFiles)) {
        if (!stillCurrent(batch))
            co_return;
        std::optional<QByteArray> png = co_await guarded(this, reencodedImageFile(url.toLocalFile()));
        // Covers both a file that could not be read and bytes that could not be turned into PNG;
        // neither prints a line.
        if (!png)
            continue;
        const ItemResult result = co_await uploadItem(batch, std::move(*png), pastedImageFileName(QUuid::createUuid()),
            QStringLiteral("image/png"), composerUploadsImageFailed, token);
        if (result != ItemResult::next)
            co_return;
    }
    // The list is walked by mutable reference so that each image can be moved into its upload
    // instead of copied.
    for (QByteArray &image : items.pngImages) {
        if (!stillCurrent(batch))
            co_return;
        const QString fileName = pastedImageFileName(QUuid::createUuid());
        const QString mimeType = QStringLiteral("image/png");
        const ItemResult result =
            co_await uploadItem(batch, std::move(image), fileName, mimeType, composerUploadsImageFailed, token);
        if (result != ItemResult::next)
            co_return;
    }
    // Also reached when some or all items failed, so the batch does not stay open.
    m_deps.attachments.endUpload(batch.id);
}

QCoro::Task<void> ComposerUploads::uploadPhotos(QStringList paths, CancellationToken token)
{
    const std::optional<QUuid> batchId = m_deps.attachments.beginUpload();
    if (!batchId) {
        // A refused selection is dropped, so picking the same photos again counts as a change.
        clearSelectedPhotoItems();
        co_return;
    }
    if (!canAttach()) {
        // The batch was claimed before the account was checked, so it has to be given back here.
        m_deps.attachments.endUpload(*batchId);
        clearSelectedPhotoItems();
        co_return;
    }
    const Batch batch{.id = *batchId, .threadId = m_deps.threadId()};

    for (const QString &path : paths) {
        std::optional<QByteArray> data = co_await guarded(this, composerUploadsReadOrNone(m_deps.readFile, path));
        if (!data) {
            m_deps.printLine(composerUploadsPhotoFailed);
            continue;
        }
        const std::optional<PhotoType> type = photoTypeOf(*data);
        // Bytes that are empty or no recognizable image are skipped without a line; only a failed
        // read or upload prints one.
        if (data->isEmpty() || !type)
            continue;
        // Checked after the read, so a thread change during it keeps the photo from being uploaded
        // at all.
        if (!stillCurrent(batch)) {
            clearSelectedPhotoItems();
            co_return;
        }
        const QString fileName = photoFileName(QUuid::createUuid(), type->fileExtension);
        const ItemResult result =
            co_await uploadItem(batch, std::move(*data), fileName, type->mimeType, composerUploadsPhotoFailed, token);
        // Must be tested before anything else: the composer may be destroyed, and clearing the
        // selection would touch its members.
        if (result == ItemResult::gone)
            co_return;
        if (result == ItemResult::stale) {
            clearSelectedPhotoItems();
            co_return;
        }
    }
    m_deps.attachments.endUpload(batch.id);
    clearSelectedPhotoItems();
}

QCoro::Task<ComposerUploads::ItemResult> ComposerUploads::uploadItem(Batch batch, QByteArray data, QString fileName,
    QString mimeType, QString failureLine, CancellationToken token)
{
    // The upload can resume after the composer is destroyed, so self has to be tested before a
    // member is used again.
    const QPointer<ComposerUploads> self(this);
    std::optional<FileAttachmentDetail> record;
    try {
        record = co_await m_deps.uploadFile(std::move(data), std::move(fileName), std::move(mimeType), m_deps.accountId,
            token);
    } catch (...) {
        // A thrown error takes the same path as an upload that returned no record.
        record.reset();
    }
    // Our own end of the batch (the composer went) is no failure.
    if (!self || token.isCancelled())
        co_return ItemResult::gone;
    if (!record) {
        m_deps.printLine(failureLine);
        // The batch goes on after a failed upload; whether it is still current is left to the
        // caller's next check.
        co_return ItemResult::next;
    }
    // A record of a batch that outlived its thread or batch is dropped: it
    // must not join another thread's message.
    if (!stillCurrent(batch))
        co_return ItemResult::stale;
    m_deps.attachments.append(*record);
    co_return ItemResult::next;
}

} // namespace quorell
