/*
 * Builds a column of child widgets, one per attachment in list order, once in the constructor, so
 * a changed list needs a new view. A static test picks a thumbnail or a file row.
 */
#include "ui/message/MessageAttachmentsView.h"

#include "ui/composer/FileAttachmentText.h"
#include "ui/composer/FileAttachmentView.h"
#include "ui/message/AttachmentThumbnail.h"

#include <QtWidgets/QVBoxLayout>

namespace quorell {

MessageAttachmentsView::MessageAttachmentsView(QList<FileAttachmentDetail> attachments, Qt::Alignment alignment,
    MessageMedia media, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MessageAttachmentsView"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (FileAttachmentDetail &attachment : attachments) {
        // The kind is decided while the attachment is still whole: either branch moves it out of
        // the list, the constructor's own copy, so nothing may read it afterwards.
        if (showsThumbnail(attachment)) {
            auto *thumbnail = new AttachmentThumbnail(std::move(attachment), media, this);
            thumbnail->setPictureAlignment(alignment);
            column->addWidget(thumbnail);
        } else {
            column->addWidget(new FileAttachmentView(std::move(attachment), true, this));
        }
    }
}

bool MessageAttachmentsView::showsThumbnail(const FileAttachmentDetail &attachment)
{
    return !attachment.mimeType || hasImageMimeType(attachment.mimeType);
}

} // namespace quorell
