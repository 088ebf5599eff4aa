/*
 * Keeps the last-visit line and picks which on-screen agent replies to report. refreshLastHere()
 * shows a line first and completes it after an await, while reportRenderedReplies() runs without a
 * pause, matching the loaded messages against the set stored by setRepliesInViewport().
 */
#include "viewmodels/chat/ChatAttention.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "services/analytics/AnalyticsService.h"
#include "viewmodels/chat/ChatLog.h"
#include "viewmodels/chat/ChatMessageList.h"

#include <QtCore/QPointer>

namespace quorell {

void ChatAttention::setLastHere(std::optional<ChatViewModel::LastHereLine> line)
{
    m_notifier.assign(m_lastHere, std::move(line), ChatViewModel::Field::lastHere);
}

QCoro::Task<void> ChatAttention::refreshLastHere(QDateTime lastVisit)
{
    const QPointer<ChatViewModel> self(&m_chat.facade());
    setLastHere(ChatViewModel::LastHereLine{.lastVisit = std::move(lastVisit), .whereItStands = std::nullopt});

    std::optional<QString> summary;
    try {
        summary = co_await guarded(self, m_chat.dependencies().loadThreadSummary(m_chat.thread().id));
    } catch (...) {
        // A cancelled load stays out of the log; either way the line remains, without a summary.
        if (!isCancellationError(std::current_exception()))
            qCInfo(lcChat).noquote() << QStringLiteral("⚠️ Thread summary unavailable for the last-here line");
        co_return;
    }
    if (!m_lastHere)
        co_return;
    // Edited as a copy, so that the field itself changes only through setLastHere() and its
    // notifier.
    ChatViewModel::LastHereLine line = *m_lastHere;
    line.whereItStands = std::move(summary);
    setLastHere(std::move(line));
}

void ChatAttention::reportRenderedReplies(bool isVisible)
{
    if (!isVisible || m_repliesInViewport.isEmpty())
        return;
    if (!m_chat.accountFirebaseUserID())
        return;

    QStringList ids;
    // Read at each reply that comes into sight, over every loaded message:
    // the cheapest test first.
    for (const ChatMessage &message : m_chat.messageList().messages()) {
        if (message.role != QLatin1String("assistant") || !m_repliesInViewport.contains(message.id)
            || message.isIntermediate())
            continue;
        if (const std::optional<QString> turnId = message.metadataText(QStringLiteral("turn_id")))
            ids << *turnId;
        if (const std::optional<QString> runId = message.metadataText(QStringLiteral("agent_run_id")))
            ids << *runId;
    }
    // One reply may add both its ids, and two replies of one turn add the turn id twice; replies
    // without ids add nothing, so the list can be empty.
    m_chat.analytics().trackTurnsRendered(ids);
}

} // namespace quorell
