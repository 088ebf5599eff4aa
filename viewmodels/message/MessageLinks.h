#pragma once

#include "base/async/Cancellation.h"
#include "services/linkpreview/LinkPreview.h"

#include <QCoro/QCoroTask>

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <functional>
#include <optional>

namespace quorell {

class LinkPreviewLoader;
struct MessageBubbleViewModel;

// Where a bubble's link task finds links and previews. Either callable may be
// missing: then no link is found and no preview loaded.
struct MessageLinkSource
{
    // The text's first http or https link.
    std::function<std::optional<QUrl>(const QString &text)> firstWebURL;
    // The preview of the text's first web link; none when there is none or
    // it cannot be loaded. Never fails.
    std::function<QCoro::Task<SharedLinkPreview>(QString text, CancellationToken token)> preview;
};

// LinkPreview::firstWebURL and the loader's preview.
MessageLinkSource liveMessageLinkSource(LinkPreviewLoader &loader);

// What the link slot of a bubble shows: a loaded preview, else a prompt for
// a link, else nothing.
struct MessageLinkState
{
    SharedLinkPreview preview;
    std::optional<QUrl> promptURL;

    bool operator==(const MessageLinkState &other) const
    {
        return preview == other.preview && promptURL == other.promptURL;
    }
};

// What the link task does for a message.
enum class MessageLinkWork {
    none,         // an intermediate message: no link work at all
    fetchPreview, // the signed-in person's own message: its preview loads by itself
    offerPrompt,  // any other message: its first web link is offered, fetched only on request
};

// Only the signed-in person's own messages fetch a preview by themselves, so
// a link someone else posted is never fetched without the reader asking.
MessageLinkWork messageLinkWork(const MessageBubbleViewModel &message, const std::optional<QString> &currentUserId);

// The key the link task runs again on: nothing for an intermediate message,
// which never changes.
struct MessageLinkKey
{
    QString content;
    MessageLinkWork work{MessageLinkWork::none};

    bool operator==(const MessageLinkKey &) const = default;
};
std::optional<MessageLinkKey> messageLinkKey(const MessageBubbleViewModel &message,
    const std::optional<QString> &currentUserId);

} // namespace quorell
