#pragma once

#include "models/chat/MessageDetails.h"
#include "ui/message/MessageMedia.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

namespace quorell {

// A message's attachments, one row each, 8 apart, aligned to the message's
// side: an attachment without a MIME type or with one starting "image/"
// (exactly so) is an AttachmentThumbnail, any other a compact file row.
// The only place that makes thumbnails.
class MessageAttachmentsView final : public QWidget
{
    Q_OBJECT

public:
    MessageAttachmentsView(QList<FileAttachmentDetail> attachments, Qt::Alignment alignment, MessageMedia media,
        QWidget *parent = nullptr);

    // Whether the attachment is shown as a thumbnail.
    static bool showsThumbnail(const FileAttachmentDetail &attachment);
};

} // namespace quorell
