#pragma once

#include "viewmodels/chat/ChatViewModel.h"

#include <QCoro/QCoroTask>

#include <QtCore/QDateTime>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// What the user has seen, as a screen reads and reports it: the line on
// what happened since their last visit, and the agent replies on screen.
// lastHere is the chat view model's field, told through its changed(field).
class ChatAttending
{
public:
    virtual const std::optional<ChatViewModel::LastHereLine> &lastHere() const = 0;
    // The screen's own change of the line (dismissing it).
    virtual void setLastHere(std::optional<ChatViewModel::LastHereLine> line) = 0;
    // Shows the line at once; the thread's summary joins it when it arrives,
    // unless the line was cleared meanwhile.
    virtual QCoro::Task<void> refreshLastHere(QDateTime lastVisit) = 0;
    virtual const QSet<QString> &repliesInViewport() const = 0;
    virtual void setRepliesInViewport(QSet<QString> messageIds) = 0;
    // Hands the turn and run ids of the agent replies on screen to
    // analytics, only while the screen is visible and its account signed in.
    virtual void reportRenderedReplies(bool isVisible) = 0;

protected:
    ~ChatAttending() = default;
};

} // namespace quorell
