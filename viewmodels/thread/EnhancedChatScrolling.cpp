#include "viewmodels/thread/EnhancedChatScrolling.h"

#include "base/async/TaskGroup.h"
#include "viewmodels/chat/ChatAttending.h"
#include "viewmodels/chat/ChatContext.h"
#include "viewmodels/chat/ChatPaging.h"
#include "viewmodels/chat/ChatViewModel.h"

#include <QtCore/QPointer>
#include <QtCore/QRectF>
#include <QtCore/QTimer>

#include <utility>

namespace quorell {

namespace timelineScrollIds {

QString bottom()
{
    return QStringLiteral("timeline-bottom");
}

QString loadMoreSentinel(const std::optional<QString> &oldestMessageId)
{
    return QStringLiteral("load-more-sentinel-") + oldestMessageId.value_or(QStringLiteral("none"));
}

QString message(const QString &messageId)
{
    return QStringLiteral("message:") + messageId;
}

} // namespace timelineScrollIds

EnhancedChatScrolling::EnhancedChatScrolling(ChatViewModel &chat, QObject *parent)
    : QObject(parent)
    , m_chat(chat)
    , m_messageCount(chat.messages().size())
{
    connect(&chat, &ChatViewModel::changed, this, [this](ChatViewModel::Field field) {
        if (field == ChatViewModel::Field::messages)
            messagesChanged();
        else if (field == ChatViewModel::Field::lastHere)
            lastHereChanged();
    });
}

void EnhancedChatScrolling::setViewportHeight(double height)
{
    if (height == m_state.viewportHeight)
        return;
    m_state.viewportHeight = height;
    // A taller window that brings the bottom near turns following back on; a
    // shorter one never turns it off.
    if (m_state.previousContentFrame && m_state.previousContentFrame->bottom() <= height + bottomTolerance + 1.0)
        m_state.followsBottom = true;
}

void EnhancedChatScrolling::setContentFrame(const QRectF &frame)
{
    if (m_state.previousContentFrame == frame)
        return;
    if (m_state.update(frame, bottomTolerance) && m_chat.isSending() && !isKeepingPrependPosition())
        queueFollowJump();
}

void EnhancedChatScrolling::rendered(const Rendering &rendering)
{
    const std::optional<Rendering> previous = std::exchange(m_lastRendering, rendering);
    if (!previous)
        return;
    if (rendering.showsSendingRow != previous->showsSendingRow && rendering.showsSendingRow)
        queueJump({timelineScrollIds::bottom(), ScrollAnchor::bottom});
    if (rendering.lastMessageEntryId != previous->lastMessageEntryId && rendering.lastMessageEntryId
        && m_state.followsBottom)
        queueJump({timelineScrollIds::bottom(), ScrollAnchor::bottom});
    // A new card comes into view even for a reader who scrolled up. While
    // the timeline follows its bottom the end stays in view: a card that
    // arrives above newer messages (an older one loaded late) must not pull
    // the conversation out of sight.
    if (rendering.lastCardEntryId != previous->lastCardEntryId && rendering.lastCardEntryId) {
        queueJump(m_state.followsBottom ? ScrollTarget{timelineScrollIds::bottom(), ScrollAnchor::bottom}
                                        : ScrollTarget{*rendering.lastCardEntryId, ScrollAnchor::bottom});
    }
}

void EnhancedChatScrolling::cameOnScreen(const Rendering &rendering)
{
    m_lastRendering = rendering;
    if (rendering.lastMessageEntryId)
        queueJump({timelineScrollIds::bottom(), ScrollAnchor::bottom});
}

void EnhancedChatScrolling::loadOlderMessages()
{
    if (m_chat.pages().isLoadingMore())
        return;
    const QPointer<ChatViewModel> chat(&m_chat);
    ChatContext::get(m_chat).tasks().startLater([chat](CancellationToken) -> QCoro::Task<void> {
        if (chat)
            co_await chat->pages().loadMoreMessagesIfNeeded();
    });
}

void EnhancedChatScrolling::queueJump(ScrollTarget target)
{
    QTimer::singleShot(0, this, [this, target = std::move(target)] { Q_EMIT scrollRequested(target); });
}

void EnhancedChatScrolling::queueFollowJump()
{
    QTimer::singleShot(0, this, [this] {
        // The reader may have scrolled away, or a page come in front, meanwhile.
        if (m_state.followsBottom && !isKeepingPrependPosition())
            Q_EMIT scrollRequested({timelineScrollIds::bottom(), ScrollAnchor::bottom});
    });
}

void EnhancedChatScrolling::messagesChanged()
{
    const qsizetype count = m_chat.messages().size();
    if (std::exchange(m_messageCount, count) == count)
        return;
    const std::optional<QString> anchor = m_chat.pages().pendingScrollAnchorId();
    if (!m_chat.pages().isPrependingMessages() || !anchor)
        return;
    m_prependJumpQueued = true;
    QTimer::singleShot(0, this, [this, target = ScrollTarget{timelineScrollIds::message(*anchor), ScrollAnchor::top}] {
        // The layout the jump settles first must not start a follow jump.
        Q_EMIT scrollRequested(target);
        m_prependJumpQueued = false;
    });
    m_chat.pages().clearPendingScrollAnchor();
}

void EnhancedChatScrolling::lastHereChanged()
{
    if (m_chat.attention().lastHere() && m_state.followsBottom)
        queueJump({timelineScrollIds::bottom(), ScrollAnchor::bottom});
}

bool EnhancedChatScrolling::isKeepingPrependPosition() const
{
    return m_chat.pages().isPrependingMessages() || m_prependJumpQueued;
}

} // namespace quorell
