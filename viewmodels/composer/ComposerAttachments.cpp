/*
 * Holds the list for the next message beside the id of the one running upload batch, and tells
 * listeners which of the two moved. An upload begins with a batch id and ends with that same id,
 * so a late finish of a replaced batch changes nothing. The list itself is never tied to a batch:
 * adding or removing an entry leaves the upload state alone.
 */
#include "viewmodels/composer/ComposerAttachments.h"

#include <algorithm>

namespace quorell {

qsizetype removeSentAttachments(QList<FileAttachmentDetail> &attachments, const QList<FileAttachmentDetail> &sent)
{
    return attachments.removeIf([&](const FileAttachmentDetail &a) {
        return std::any_of(sent.cbegin(), sent.cend(), [&](const FileAttachmentDetail &s) { return s.id == a.id; });
    });
}

ComposerAttachments::ComposerAttachments(QObject *parent)
    : QObject(parent)
{
}

void ComposerAttachments::setAttachments(QList<FileAttachmentDetail> attachments)
{
    m_notifier.assign(m_attachments, std::move(attachments), Field::attachments);
}

void ComposerAttachments::append(const FileAttachmentDetail &attachment)
{
    m_attachments.append(attachment);
    m_notifier.notify(Field::attachments);
}

void ComposerAttachments::remove(const QString &attachmentId)
{
    // An id that is not in the list changes nothing and sends no signal.
    if (m_attachments.removeIf([&](const FileAttachmentDetail &a) { return a.id == attachmentId; }) > 0)
        m_notifier.notify(Field::attachments);
}

void ComposerAttachments::removeSent(const QList<FileAttachmentDetail> &sent)
{
    if (removeSentAttachments(m_attachments, sent) > 0)
        m_notifier.notify(Field::attachments);
}

void ComposerAttachments::beginUpload(const QUuid &batchId)
{
    // Takes over even while another batch runs; the overload without an id is the one that
    // refuses.
    setUpload(batchId);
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
    // With batch A replaced by B, ending A stops here and B stays running. With no batch running,
    // no id matches either.
    if (m_activeUploadTaskId != batchId)
        return;
    setUpload(std::nullopt);
}

void ComposerAttachments::resetUploads()
{
    if (!m_activeUploadTaskId && !m_isUploading)
        return;
    setUpload(std::nullopt);
}

void ComposerAttachments::setUpload(std::optional<QUuid> batchId)
{
    // The flag and the id move together and are told as one change.
    m_isUploading = batchId.has_value();
    m_activeUploadTaskId = batchId;
    m_notifier.notify(Field::upload);
}

} // namespace quorell
