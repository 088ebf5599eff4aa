#pragma once

#include "models/chat/ChatMessage.h"
#include "models/workspace/Members.h"
#include "models/workspace/Wyrle.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// The small values the thread's bottom bar derives for its composer and its
// steer prompt; pure, worked out at each change.
namespace ThreadBottomBarValues {

// The replied-to message as one line: its text without agent markup, line
// breaks as spaces, trimmed, cut to 100 characters and "…"; "message" when
// nothing is left. None without a reply.
std::optional<QString> replyPreview(const std::optional<ChatMessage> &replyingTo);

// Only a shared wyrle's other members can be mentioned.
QList<WyrleMember> mentionableMembers(const Wyrle &wyrle, const QList<WyrleMember> &otherMembers);

// The stopped turn the steer prompt offers to steer from, while it is shown.
std::optional<QString> steerPromptTurnId(bool showSteerPrompt, const std::optional<QString> &pendingTurnId);

// "thread:" and the thread id.
QString draftKey(const QString &threadId);

} // namespace ThreadBottomBarValues

} // namespace quorell
