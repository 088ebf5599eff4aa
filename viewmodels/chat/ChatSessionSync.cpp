#include "viewmodels/chat/ChatSessionSync.h"

namespace quorell {

ChatSessionSync::ChatSessionSync(ChatViewModel &vm, RunLoopObservers &runLoop)
    : ChatPart(vm), m_streamingSyncCoalescer(runLoop)
{
}

void ChatSessionSync::scheduleStreamingSync()
{
}

void ChatSessionSync::syncStreamingSession()
{
}

void ChatSessionSync::adoptCompletedStreamMessage()
{
}

std::optional<QString> ChatSessionSync::agentDisplayName(const StreamingSession &session) const
{
    return {};
}

QCoro::Task<void> ChatSessionSync::settleStreamingSession()
{
    co_return;
}

void ChatSessionSync::resetStreamingDisplay()
{
}

std::optional<ChatTimelineTurnInput> ChatSessionSync::liveTurnInput() const
{
    return {};
}

QString ChatSessionSync::idleReasoningText()
{
    return QStringLiteral("Thinking through your request…");
}

} // namespace quorell
