/*
 * These rules decide how a message's link is treated and turn that decision, with the message
 * text, into the key a link task runs on. Because the key holds both, a change of the text or of
 * the signed-in person can yield a different key.
 */
#include "viewmodels/message/MessageLinks.h"

#include "models/timeline/MessageBubbleViewModel.h"
#include "services/linkpreview/LinkPreviewLoader.h"

namespace quorell {

MessageLinkWork messageLinkWork(const MessageBubbleViewModel &message, const std::optional<QString> &currentUserId)
{
    if (message.isIntermediate)
        return MessageLinkWork::none;
    const MessageOrigin &origin = *message.origin;
    const bool byAgent =
        origin.authorType && origin.authorType->compare(QLatin1String("agent"), Qt::CaseInsensitive) == 0;
    // Every condition must hold, and a missing or empty id counts as not own: role "user" with
    // author "AB1" and person "ab1" fetches, while the same message with author type "Agent" only
    // offers a prompt.
    const bool ownMessage = message.role == QLatin1String("user") && !byAgent && origin.authorId && currentUserId
        && !currentUserId->isEmpty() && origin.authorId->compare(*currentUserId, Qt::CaseInsensitive) == 0;
    return ownMessage ? MessageLinkWork::fetchPreview : MessageLinkWork::offerPrompt;
}

std::optional<MessageLinkKey> messageLinkKey(const MessageBubbleViewModel &message,
    const std::optional<QString> &currentUserId)
{
    const MessageLinkWork work = messageLinkWork(message, currentUserId);
    if (work == MessageLinkWork::none)
        return std::nullopt;
    return MessageLinkKey{.content = message.content, .work = work};
}

MessageLinkSource liveMessageLinkSource(LinkPreviewLoader &loader)
{
    // The preview callable keeps a reference to the loader, so the loader must outlive every copy
    // of this source.
    return {
        .firstWebURL = [](const QString &text) { return LinkPreview::firstWebURL(text); },
        .preview = [&loader](QString text,
                       CancellationToken token) { return loader.preview(std::move(text), std::move(token)); },
    };
}

} // namespace quorell
