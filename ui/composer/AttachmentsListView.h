#pragma once

#include "models/chat/MessageDetails.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <functional>

namespace quorell {

// A column of attachment cards, 8 apart, in list order; with showRemove each
// card has a remove button at its trailing edge that hands the attachment's
// id to onRemove (nothing happens without one). The list never changes its
// own contents: the owner passes a new list.
class AttachmentsListView final : public QWidget
{
    Q_OBJECT

public:
    using RemoveAction = std::function<void(const QString &attachmentId)>;

    AttachmentsListView(QList<FileAttachmentDetail> attachments, bool compact, RemoveAction onRemove, bool showRemove,
        QWidget *parent = nullptr);
};

} // namespace quorell
