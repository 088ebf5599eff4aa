#pragma once

#include <QtCore/QString>

#include <functional>
#include <optional>

class QWidget;

namespace quorell {

// Gives the bubble the accessibility action "Reply" that runs onReply; an
// empty callable (no Reply allowed) removes it. Copy and Create as Tasks stay
// in the menus. Call it from the bubble's constructor, before anything asks
// for its accessible interface, and again at every update.
void setMessageReplyAccessibilityAction(QWidget &bubble, std::function<void()> onReply);

// The bubble's accessibility hint, read verbatim; absent, the bubble has none.
void applyMessageBubbleAccessibilityHint(QWidget &bubble, const std::optional<QString> &hint);

} // namespace quorell
