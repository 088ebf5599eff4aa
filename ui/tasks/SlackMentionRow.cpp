/*
 * Turns a Slack mention and the state of its answer into the texts, names and address that a
 * generic mention row displays. It keeps nothing, so the same fields and time lead through the
 * same choices at each redraw.
 */
#include "ui/tasks/SlackMentionRow.h"

#include "viewmodels/tasks/MentionRowTexts.h"

namespace quorell {

MentionRowLook mentionRowLook(const SlackMentionRowFields &fields, const QDateTime &now)
{
    const SlackMention &mention = fields.mention;
    // The link text needs both a permalink and its acceptance by opensAsLink. The address is
    // passed on either way, but without a link text the button that opens it stays hidden.
    const bool links = mention.permalink && mentiontexts::opensAsLink(*mention.permalink);
    return {.objectName = QStringLiteral("slack-mention:") + mentionRowKey(mention),
        .shown = {.caption = mentiontexts::slackCaption(mention, fields.wyrleName, now),
            .title = std::nullopt,
            .text = mention.text,
            .linkText = links ? std::optional<QString>(QStringLiteral("Open in Slack")) : std::nullopt,
            .failure = fields.answerFailed
                ? std::optional<QString>(QStringLiteral("Couldn't answer that mention. Try again."))
                : std::nullopt},
        .address = mention.permalink,
        .accessibleName = mentiontexts::slackAccessibleLabel(mention)};
}

} // namespace quorell
