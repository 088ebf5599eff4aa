#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

class QDateTime;

namespace quorell {

class Clipboard;
class MessageSelectionCopier;
struct MessageBubbleViewModel;

// One action of a message bubble, shown in both of its menus. Identified by
// its title.
struct MessageAction
{
    QString title{};
    // The symbol drawn beside the title; an unknown name draws none.
    QString systemImage{};
    // A separator goes before it.
    bool startsGroup{false};
    std::function<void()> run{};
};

// What the bubble offers to run; an empty callable offers nothing.
struct MessageActionHandlers
{
    std::function<void()> onReply{};
    std::function<void()> copyMessage{};
    // Given only while the bubble's host can create tasks.
    std::function<void()> startCreatingTasks{};
};

// Reply needs a callback, a final message and an id that is a UUID: a
// message with any other id offers no Reply anywhere.
bool canReply(const MessageBubbleViewModel &message, bool hasOnReply);

// Reply (when canReply), Copy (always), then Create as Tasks after a
// separator (when the message can become tasks and the handler is given).
// Worked out again at every call, so it follows the message and callbacks.
QList<MessageAction> messageActions(const MessageBubbleViewModel &message, const MessageActionHandlers &handlers);

// Copy: the selection inside the bubble when the copier took it, else the
// whole message as normalised Markdown on a cleared clipboard.
void copyMessage(const QString &content, const MessageSelectionCopier &copier, Clipboard &clipboard);

// The message time as menus and the hover row show it: hours and minutes in
// the user's locale, local time.
QString messageTimeText(const QDateTime &createdAt);

} // namespace quorell
