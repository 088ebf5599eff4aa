#include "viewmodels/chat/ChatClaude.h"

#include "api/client/APIError.h"
#include "base/async/CancellationError.h"
#include "base/async/TaskGroup.h"
#include "viewmodels/chat/ChatComposer.h"

#include <QtCore/QPointer>

#include <exception>

namespace quorell {

namespace {

const QString kClaudeSaveFailed = QStringLiteral("Couldn't change this thread's Claude settings. Try again.");

// The server refused the settings themselves, which the screen counts.
bool isClaudeRejection(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const APIError &apiError) {
        const auto *http = apiError.caseAs<apierror::HTTPError>();
        return http && http->statusCode == 400;
    } catch (...) {
    }
    return false;
}

// A copy dated before the one adopted is stale; one without a date never is.
bool isOlderClaudeCopy(const std::optional<QDateTime> &asOf, const std::optional<QDateTime> &adoptedAsOf)
{
    return asOf && adoptedAsOf && *asOf < *adoptedAsOf;
}

} // namespace

void ChatClaude::chooseClaude(const ThreadClaude &settings)
{
    const int pick = ++m_claudePicks;
    ++m_claudeSaving;
    publish(m_claude, std::optional<ThreadClaude>(settings), ChatViewModel::Field::claude);
    m_chat.tasks().startLater([this, settings, pick](CancellationToken) -> QCoro::Task<void> {
        const QPointer<ChatViewModel> self(&m_chat.facade());
        const bool reload = co_await saveClaudePick(settings, pick);
        if (!self)
            co_return;
        // Lowered before the reload, so that the record it reads may show.
        --m_claudeSaving;
        if (reload)
            co_await reloadClaudeAfterSaves();
    });
}

QCoro::Task<bool> ChatClaude::saveClaudePick(ThreadClaude settings, int pick)
{
    const QPointer<ChatViewModel> self(&m_chat.facade());
    std::optional<ClaudeSaveResult> result;
    std::exception_ptr failure;
    try {
        result = co_await m_chat.dependencies().saveThreadClaude(m_chat.thread().id, settings);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;

    // Only the latest choice may touch what the screen shows.
    const bool isCurrent = m_claudePicks == pick;
    if (result && result->kind == ClaudeSaveResult::Kind::saved) {
        m_savedClaude = result->claude ? result->claude : std::optional<ThreadClaude>(std::move(settings));
        if (isCurrent)
            publish(m_claude, m_savedClaude, ChatViewModel::Field::claude);
        co_return false;
    }
    if (failure && isClaudeRejection(failure))
        publish(m_claudeRejections, m_claudeRejections + 1, ChatViewModel::Field::claudeRejections);
    if (!isCurrent)
        co_return false;
    publish(m_claude, m_savedClaude, ChatViewModel::Field::claude);
    // A wait cut short was superseded, not refused: it reloads like a
    // skipped save and shows nothing.
    if (failure && !isCancellationError(failure))
        m_chat.composer().setWorkspaceEventError(kClaudeSaveFailed);
    co_return true;
}

QCoro::Task<void> ChatClaude::reloadClaudeAfterSaves()
{
    const QPointer<ChatViewModel> self(&m_chat.facade());
    std::optional<Thread> thread;
    try {
        thread = co_await m_chat.dependencies().loadThreadAfterClaudeSaves(m_chat.thread().id);
    } catch (...) {
        // The next thread record that reaches the screen brings the settings.
        co_return;
    }
    if (!self)
        co_return;
    adoptClaude(thread->claude, thread->updatedAt);
}

void ChatClaude::adoptClaude(const std::optional<ThreadClaude> &claude, const std::optional<QDateTime> &asOf)
{
    if (isOlderClaudeCopy(asOf, m_claudeAsOf))
        return;
    if (asOf)
        m_claudeAsOf = asOf;
    m_savedClaude = claude;
    // A save in flight publishes its own outcome.
    if (m_claudeSaving == 0)
        publish(m_claude, claude, ChatViewModel::Field::claude);
}

void ChatClaude::adoptClaudeContext(const std::optional<ClaudeContext> &context, const std::optional<QDateTime> &asOf)
{
    if (isOlderClaudeCopy(asOf, m_claudeContextAsOf))
        return;
    if (asOf)
        m_claudeContextAsOf = asOf;
    publish(m_claudeContext, context, ChatViewModel::Field::claudeContext);
}

} // namespace quorell
