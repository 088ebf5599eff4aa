#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskGroup.h"
#include "base/notify/FieldNotifier.h"
#include "models/chat/MessageDetails.h"

#include <QCoro/QCoroTask>

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtCore/QUuid>

#include <functional>
#include <optional>

namespace quorell {

class ComposerAttachments;

// The composer's uploads: chosen files, pasted or dropped files and images,
// and picked photos, one batch at a time. Each item is read (off the main
// thread, at most maxFileBytes of it), uploaded and its record appended to
// the composer's attachments in order. A batch whose thread or batch id
// changed stops at its next check and drops the record in hand; a request
// arriving while a batch runs is refused (with the system beep, a photo
// selection silently). A failed item writes one console line and the batch
// goes on. Main thread only; the attachments outlive this object, whose end
// cancels its batch.
class ComposerUploads final : public QObject
{
    Q_OBJECT

public:
    // The most photos one pick takes, in selection order.
    static constexpr int photoPickerLimit = 10;
    // The largest file that is read for an upload: it is held in memory
    // whole, with the request that carries it.
    static constexpr qint64 maxFileBytes = 100 * 1024 * 1024;

    // Reads a whole local file of at most maxFileBytes away from the main
    // thread; throws ProtectedFileError when it cannot, or when it is larger.
    static QCoro::Task<QByteArray> readFileInBackground(QString path);

    // UploadService::uploadFile.
    using UploadFile = std::function<QCoro::Task<FileAttachmentDetail>(QByteArray data, QString fileName,
        QString mimeType, QString expectedUserId, CancellationToken token)>;

    struct Dependencies
    {
        ComposerAttachments &attachments;
        // The composer's thread id now; none for a thread not created yet.
        std::function<std::optional<QString>()> threadId;
        // The identity-service user whose content the composer is in; empty
        // while nobody is signed in. The composer goes with that content, so
        // an upload never outlives its account.
        QString accountId;
        UploadFile uploadFile;
        // The system beep of a refused request.
        std::function<void()> beep;
        // Reads a chosen file or a picked photo; throws when it cannot.
        std::function<QCoro::Task<QByteArray>(QString path)> readFile = readFileInBackground;
        // The console; standard output by default.
        std::function<void(const QString &line)> printLine{};
    };

    explicit ComposerUploads(Dependencies dependencies, QObject *parent = nullptr);
    ~ComposerUploads() override;

    // The composer has a user to upload for; without one nothing may be
    // attached (the file panel is not even opened).
    bool canAttach() const;

    // Pasted or dropped items: silently nothing while signed out, else their
    // upload starts after this call. Files go as they are, then imageFiles
    // (pictures of a type that does not go as it is), each read and
    // re-encoded as PNG off the main thread and skipped without a word when
    // that fails, then the PNG data.
    void attachPastedItems(QList<QUrl> fileUrls, QList<QByteArray> pngImages, QList<QUrl> imageFiles = {});
    // Files chosen in the open panel.
    void attachChosenFiles(QList<QUrl> fileUrls);

    // The photo picker's selection, local files in selection order. A new
    // non-empty selection starts its upload after this call; the batch
    // empties it when it ends.
    const QStringList &selectedPhotoItems() const { return m_selectedPhotoItems; }
    void setSelectedPhotoItems(QStringList paths);

    // The batch of that thread and id is still the composer's.
    bool isUploadCurrent(const std::optional<QString> &threadId, const QUuid &batchId) const;

    enum class Field { selectedPhotoItems };

Q_SIGNALS:
    void changed(ComposerUploads::Field field);

private:
    struct Batch
    {
        QUuid id;
        std::optional<QString> threadId;
    };
    enum class ItemResult { next, stale, gone };

    struct Items
    {
        QList<QUrl> fileUrls;
        QList<QUrl> imageFiles;
        QList<QByteArray> pngImages;
    };

    void startAttachments(Items items);
    QCoro::Task<void> uploadAttachments(Items items, CancellationToken token);
    // The picture in the file as PNG, or none.
    QCoro::Task<std::optional<QByteArray>> reencodedImageFile(QString path);
    QCoro::Task<void> uploadPhotos(QStringList paths, CancellationToken token);
    QCoro::Task<ItemResult> uploadItem(Batch batch, QByteArray data, QString fileName, QString mimeType,
        QString failureLine, CancellationToken token);
    // Ends a batch that is no longer current; false then.
    bool stillCurrent(const Batch &batch);
    void clearSelectedPhotoItems();

    FieldNotifier<ComposerUploads, Field> m_notifier{*this, &ComposerUploads::changed};
    Dependencies m_deps;
    QStringList m_selectedPhotoItems;
    TaskGroup m_tasks;
};

} // namespace quorell
