#include "viewmodels/composer/ComposerAttachments.h"

#include <algorithm>

namespace quorell {

qsizetype removeSentAttachments(QList<FileAttachmentDetail> &attachments, const QList<FileAttachmentDetail> &sent)
{
    return attachments.removeIf([&](const FileAttachmentDetail &a) {
        return std::any_of(sent.cbegin(), sent.cend(), [&](const FileAttachmentDetail &s) { return s.id == a.id; });
    });
}

ComposerAttachments::ComposerAttachments(QObject *parent) : QObject(parent) {}

void ComposerAttachments::setAttachments(QList<FileAttachmentDetail> attachments)
{
    if (attachments == m_attachments)
        return;
    m_attachments = std::move(attachments);
    Q_EMIT changed();
}

void ComposerAttachments::append(const FileAttachmentDetail &attachment)
{
    m_attachments.append(attachment);
    Q_EMIT changed();
}

void ComposerAttachments::remove(const QString &attachmentId)
{
    if (m_attachments.removeIf([&](const FileAttachmentDetail &a) { return a.id == attachmentId; }) > 0)
        Q_EMIT changed();
}

void ComposerAttachments::removeSent(const QList<FileAttachmentDetail> &sent)
{
    if (removeSentAttachments(m_attachments, sent) > 0)
        Q_EMIT changed();
}

void ComposerAttachments::beginUpload(const QUuid &batchId)
{
    m_activeUploadTaskId = batchId;
    m_isUploading = true;
    Q_EMIT changed();
}

std::optional<QUuid> ComposerAttachments::beginUpload()
{
    if (m_activeUploadTaskId)
        return std::nullopt;
    const QUuid batchId = QUuid::createUuid();
    beginUpload(batchId);
    return batchId;
}

void ComposerAttachments::endUpload(const QUuid &batchId)
{
    if (m_activeUploadTaskId != batchId)
        return;
    m_activeUploadTaskId.reset();
    m_isUploading = false;
    Q_EMIT changed();
}

void ComposerAttachments::resetUploads()
{
    if (!m_activeUploadTaskId && !m_isUploading)
        return;
    m_activeUploadTaskId.reset();
    m_isUploading = false;
    Q_EMIT changed();
}

} // namespace quorell
