#pragma once

#include "base/notify/FieldNotifier.h"
#include "models/chat/MessageDetails.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QUuid>

#include <optional>

namespace quorell {

// Drops from `attachments` every one whose id is among the sent ones, keeping
// the rest in order; how many went.
qsizetype removeSentAttachments(QList<FileAttachmentDetail> &attachments, const QList<FileAttachmentDetail> &sent);

// The attachments of a composer's next message and the state of its upload
// batch. The composer owns one; uploads append to it and a successful send
// takes the sent ones out.
class ComposerAttachments final : public QObject
{
    Q_OBJECT

public:
    explicit ComposerAttachments(QObject *parent = nullptr);

    const QList<FileAttachmentDetail> &attachments() const { return m_attachments; }
    void setAttachments(QList<FileAttachmentDetail> attachments);
    void append(const FileAttachmentDetail &attachment);
    void remove(const QString &attachmentId);
    // Drops every attachment whose id is among the sent ones, keeping the
    // rest (those added while the send was in flight) in order.
    void removeSent(const QList<FileAttachmentDetail> &sent);

    bool isUploading() const { return m_isUploading; }
    const std::optional<QUuid> &activeUploadTaskId() const { return m_activeUploadTaskId; }
    // A new batch becomes the running one.
    void beginUpload(const QUuid &batchId);
    // A new batch with a fresh id when none is running, else nothing: one
    // batch at a time, never queued.
    std::optional<QUuid> beginUpload();
    // Ends the batch when it is still the running one.
    void endUpload(const QUuid &batchId);
    // Forgets the running batch, whose results then no longer count.
    void resetUploads();

    // The list, or the running batch (its id and the uploading flag).
    enum class Field { attachments, upload };

Q_SIGNALS:
    void changed(ComposerAttachments::Field field);

private:
    void setUpload(std::optional<QUuid> batchId);

    FieldNotifier<ComposerAttachments, Field> m_notifier{*this, &ComposerAttachments::changed};
    QList<FileAttachmentDetail> m_attachments;
    bool m_isUploading = false;
    std::optional<QUuid> m_activeUploadTaskId;
};

} // namespace quorell
