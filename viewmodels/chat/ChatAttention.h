#pragma once

#include "viewmodels/chat/ChatPart.h"
#include "viewmodels/chat/ChatAttending.h"

namespace quorell {

// What the user has seen: the line on what happened since their last visit,
// and the agent replies on screen, reported to analytics.
class ChatAttention final : public ChatPart, public ChatAttending
{
public:
    using ChatPart::ChatPart;

    const std::optional<ChatViewModel::LastHereLine> &lastHere() const override { return m_lastHere; }
    void setLastHere(std::optional<ChatViewModel::LastHereLine> line) override;
    // Shows the line at once; the thread's summary joins it when it arrives,
    // unless the line was cleared meanwhile.
    QCoro::Task<void> refreshLastHere(QDateTime lastVisit) override;
    const QSet<QString> &repliesInViewport() const override { return m_repliesInViewport; }
    void setRepliesInViewport(QSet<QString> messageIds) override { m_repliesInViewport = std::move(messageIds); }
    // Hands the turn and run ids of the agent replies on screen to
    // analytics, only while the screen is visible and its account signed in.
    void reportRenderedReplies(bool isVisible) override;

private:
    std::optional<ChatViewModel::LastHereLine> m_lastHere;
    QSet<QString> m_repliesInViewport;
};

} // namespace quorell
