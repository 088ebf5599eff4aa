#pragma once

#include "viewmodels/chat/ChatPart.h"

namespace quorell {

// The thread's Claude settings as shown, as last saved and as the server has
// them: a choice shows at once and saves in the background; copies of the
// thread record apply only when newer and never undo a choice being saved.
class ChatClaude final : public ChatPart
{
public:
    using ChatPart::ChatPart;

    const std::optional<ThreadClaude> &claude() const { return m_claude; }
    const std::optional<ThreadClaude> &savedClaude() const { return m_savedClaude; }
    int claudeRejections() const { return m_claudeRejections; }
    const std::optional<ClaudeContext> &claudeContext() const { return m_claudeContext; }

    void chooseClaude(const ThreadClaude &settings);
    QCoro::Task<bool> saveClaudePick(ThreadClaude settings, int pick);
    QCoro::Task<void> reloadClaudeAfterSaves();
    void adoptClaude(const std::optional<ThreadClaude> &claude, const std::optional<QDateTime> &asOf);
    void adoptClaudeContext(const std::optional<ClaudeContext> &context, const std::optional<QDateTime> &asOf);

private:
    std::optional<ThreadClaude> m_claude;
    std::optional<ThreadClaude> m_savedClaude;
    int m_claudePicks{0};
    int m_claudeRejections{0};
    int m_claudeSaving{0};
    std::optional<QDateTime> m_claudeAsOf;
    std::optional<ClaudeContext> m_claudeContext;
    std::optional<QDateTime> m_claudeContextAsOf;
};

} // namespace quorell
