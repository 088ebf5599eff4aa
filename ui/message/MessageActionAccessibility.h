#pragma once

#include <QtCore/QString>

#include <functional>
#include <optional>

class QWidget;

namespace quorell {

struct MessageBubbleViewModel;

// Gives the bubble the accessibility action "Reply" that runs onReply; an
// empty callable (no Reply allowed) removes it. Copy and Create as Tasks stay
// in the menus. Call it from the bubble's constructor, before anything asks
// for its accessible interface, and again at every update.
void setMessageReplyAccessibilityAction(QWidget &bubble, std::function<void()> onReply);

// Names the bubble for screen readers by message's accessibility label, its
// content read as shown (markdownSpokenText), made only when one asks for it and then once a change: a streaming answer's
// label reads the whole answer, and a render must not. True when a screen
// reader is told the name changed: once until it has read the name again.
bool setMessageBubbleAccessibleName(QWidget &bubble, const MessageBubbleViewModel &message);

// The message as a screen reader reads its bubble: its accessibility label
// with the content's words, not the markdown around them.
QString messageSpokenLabel(MessageBubbleViewModel message);

// The bubble's accessibility hint, read verbatim; absent, the bubble has none.
void applyMessageBubbleAccessibilityHint(QWidget &bubble, const std::optional<QString> &hint);

} // namespace quorell
