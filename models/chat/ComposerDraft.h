#pragma once

#include "models/chat/MessageDetails.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace quorell {

// Text and attachments waiting in a composer, or handed back to one.
struct ComposerDraft
{
    QString text{};
    QList<FileAttachmentDetail> attachments{};

    bool operator==(const ComposerDraft &) const = default;
};

// The two drafts as one: each text that is not blank, first before second,
// untrimmed and joined by a blank line; the first's attachments, then the
// second's.
ComposerDraft mergeComposerDraft(const QString &firstText, const QList<FileAttachmentDetail> &firstAttachments,
    const QString &secondText, const QList<FileAttachmentDetail> &secondAttachments);

} // namespace quorell
