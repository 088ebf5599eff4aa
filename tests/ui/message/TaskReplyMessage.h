/*
 * Supplies the one message that the task creation tests feed to the presentation.
 */
#pragma once

#include "models/timeline/MessageBubbleViewModel.h"

namespace quorell::test {

// A trusted agent's final reply whose list items can become tasks.
inline MessageBubbleViewModel taskReplyMessage()
{
    MessageBubbleViewModel message;
    message.messageId = QStringLiteral("6f1c2a9e-3b4d-4c5e-8f70-112233445566");
    // The create test expects this id in its notification and refresh.
    message.threadId = QStringLiteral("thread-7");
    message.role = QStringLiteral("assistant");
    // Two list items give two drafts, the first titled "Book the venue"; the "Plan:" line gives
    // none.
    message.content = QStringLiteral("Plan:\n\n- Book the venue\n- Send the invites\n");
    message.origin.edit().authorId = QStringLiteral("0a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2d3");
    message.origin.edit().authorType = QStringLiteral("agent");
    message.origin.edit().isTrustedTaskSource = true;
    return message;
}

} // namespace quorell::test
