#include "ui/message/MessageAttachmentsView.h"

#include "ui/composer/FileAttachmentText.h"
#include "ui/composer/FileAttachmentView.h"
#include "ui/message/AttachmentThumbnail.h"

#include <QtWidgets/QVBoxLayout>

namespace quorell {

MessageAttachmentsView::MessageAttachmentsView(QList<FileAttachmentDetail> attachments, Qt::Alignment alignment,
    MessageMediaServices services, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MessageAttachmentsView"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (FileAttachmentDetail &attachment : attachments) {
        const bool thumbnail = showsThumbnail(attachment);
        QWidget *row = thumbnail ? static_cast<QWidget *>(new AttachmentThumbnail(std::move(attachment), services, this))
                                 : new FileAttachmentView(std::move(attachment), true, this);
        // A file row takes the width it is offered; a thumbnail keeps its own.
        column->addWidget(row, 0, thumbnail ? alignment : Qt::Alignment());
    }
}

bool MessageAttachmentsView::showsThumbnail(const FileAttachmentDetail &attachment)
{
    return !attachment.mimeType || hasImageMimeType(attachment.mimeType);
}

} // namespace quorell
