#include "viewmodels/chat/ChatClaude.h"

namespace quorell {

void ChatClaude::chooseClaude(const ThreadClaude &settings)
{
}

QCoro::Task<bool> ChatClaude::saveClaudePick(ThreadClaude settings, int pick)
{
    co_return {};
}

QCoro::Task<void> ChatClaude::reloadClaudeAfterSaves()
{
    co_return;
}

void ChatClaude::adoptClaude(const std::optional<ThreadClaude> &claude, const std::optional<QDateTime> &asOf)
{
}

void ChatClaude::adoptClaudeContext(const std::optional<ClaudeContext> &context, const std::optional<QDateTime> &asOf)
{
}

} // namespace quorell
