/*
 * Decides what a message bubble offers and carries out copying. messageActions() pairs titles and
 * symbols with the host's callbacks, leaving out those that do not apply, and nothing is kept
 * between calls.
 */
#include "ui/message/MessageAction.h"

#include "base/text/UUID.h"
#include "base/time/LocaleDateFormat.h"
#include "models/timeline/MessageBubbleViewModel.h"
#include "platform/clipboard/Clipboard.h"
#include "ui/markdown/MarkdownBlockParser.h"
#include "ui/markdown/MarkdownCopyText.h"
#include "ui/message/MessageSelectionCopier.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>

namespace quorell {

bool canReply(const MessageBubbleViewModel &message, bool hasOnReply)
{
    // An intermediate message offers no Reply even when its id is a UUID.
    return hasOnReply && !message.isIntermediate && text::isUuid(message.messageId);
}

QList<MessageAction> messageActions(const MessageBubbleViewModel &message, const MessageActionHandlers &handlers)
{
    QList<MessageAction> actions;
    if (canReply(message, bool(handlers.onReply))) {
        actions.append(MessageAction{.title = QStringLiteral("Reply"),
            .systemImage = QStringLiteral("arrowshape.turn.up.left"),
            .run = handlers.onReply});
    }
    // Added without testing the handler, so run is empty if copyMessage is.
    actions.append(MessageAction{.title = QStringLiteral("Copy"),
        .systemImage = QStringLiteral("doc.on.doc"),
        .run = handlers.copyMessage});
    if (handlers.startCreatingTasks && message.canCreateTasks()) {
        actions.append(MessageAction{.title = QStringLiteral("Create as Tasks"),
            .systemImage = QStringLiteral("checklist"),
            .startsGroup = true,
            .run = handlers.startCreatingTasks});
    }
    return actions;
}

void copyMessage(const QString &content, const MessageSelectionCopier &copier, Clipboard &clipboard)
{
    // The copier has dealt with the selection; going on would replace it with the whole message.
    if (copier.copySelection())
        return;
    const QString text = markdownCopyText(MarkdownBlockParser::parse(content));
    clipboard.clear();
    clipboard.setText(text, false);
}

QString messageTimeText(const QDateTime &createdAt)
{
    const QLocale locale;
    // Converted before the date is dropped: 22:30 UTC reads as 00:30 for a user two hours ahead,
    // with nothing to show the day changed.
    return locale.toString(createdAt.toLocalTime().time(), shortTimeFormat(locale));
}

} // namespace quorell
