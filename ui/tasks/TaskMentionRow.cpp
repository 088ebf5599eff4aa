/*
 * Turns one mention and the current moment into a single plain value holding the row's object
 * names, texts, address and accessible label. It builds no widgets itself.
 */
#include "ui/tasks/TaskMentionRow.h"

#include "viewmodels/tasks/MentionRowTexts.h"

namespace quorell {

MentionRowLook mentionRowLook(const TaskMentionRowFields &fields, const QDateTime &now)
{
    const TaskMention &mention = fields.mention;
    const QString id = mentionRowKey(mention);
    // The three object names share the row key as their ending, so the key "app:7" gives
    // "task-mention:app:7" and "task-mention-mine:app:7". A title, link text or failure that does
    // not apply is nullopt, not an empty string.
    return {.objectName = QStringLiteral("task-mention:") + id,
        .mineName = QStringLiteral("task-mention-mine:") + id,
        .notMineName = QStringLiteral("task-mention-not-mine:") + id,
        .shown = {.caption = mentiontexts::taskMentionCaption(mention, fields.wyrleName, now),
            .title = mentiontexts::showsTitle(mention) ? std::optional<QString>(mention.title) : std::nullopt,
            .text = mention.text,
            .linkText = mentiontexts::opensAsLink(mention.url)
                ? std::optional<QString>(mentiontexts::openInApp(mention))
                : std::nullopt,
            .failure = fields.answerFailed ? std::optional<QString>(QStringLiteral("Couldn't answer that. Try again."))
                                           : std::nullopt},
        .address = mention.url,
        .accessibleName = mentiontexts::taskMentionAccessibleLabel(mention, fields.wyrleName)};
}

} // namespace quorell
