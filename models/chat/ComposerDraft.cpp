/*
 * Merges two drafts by value, filtering the texts before joining them while attachments are kept
 * in full.
 */
#include "models/chat/ComposerDraft.h"

#include "base/text/Whitespace.h"

#include <QtCore/QStringList>

namespace quorell {

ComposerDraft mergeComposerDraft(const QString &firstText, const QList<FileAttachmentDetail> &firstAttachments,
    const QString &secondText, const QList<FileAttachmentDetail> &secondAttachments)
{
    QStringList kept;
    for (const QString &text : {firstText, secondText}) {
        // A blank side leaves no stray separator: an empty first text and "b" give just "b".
        if (!text::isBlank(text))
            kept.append(text);
    }
    return ComposerDraft{.text = kept.join(QStringLiteral("\n\n")),
        .attachments = firstAttachments + secondAttachments};
}

} // namespace quorell
